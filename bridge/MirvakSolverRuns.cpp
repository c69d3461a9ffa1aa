// Steady and time-stepped solver runs and the solver's state.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "CommandText.h"
#include "Mirvak.h"

namespace {

// Text that fail logs and raises, with ECapeSolvingError 12, when any step of calculateUnsteady
// throws.
const char kUnsteadyError[] = "ERROR:  An unknown exception was caught in Mirvak::calculateUnsteady.\n";

// A null answer counts as no match, so solver answers can be passed in without a null check first.
bool isExactly(const char* answer, const char* expected) {
  return answer != nullptr && std::strcmp(answer, expected) == 0;
}

// Deleter for HeapText: solver-allocated text goes back through Mirvak::freeString on every exit
// path, including when requireNumeric throws.
struct FreeString {
  void operator()(char* text) const { Mirvak::freeString(text); }
};
using HeapText = std::unique_ptr<char, FreeString>;

// The case shows the solver's progress on its console: then the solver's
// output is not captured.
bool isProgressDisplayOn() {
  const char kDisplay[] = "display-kirven-iteration-progress";
  char** names = Mirvak::getParameters(4);
  bool defined = false;
  // The scan stops at the first null entry and also copes with a null array; the name list is
  // released before any value is read.
  for (char** name = names; name && *name; ++name) {
    if (std::strcmp(*name, kDisplay) == 0) defined = true;
  }
  Mirvak::deleteStringArray(names);
  if (!defined) return false;
  HeapText value(Mirvak::getParameterValue(kDisplay));
  // Only an exact "1" turns the display on; "0", "#f", other text or a null answer leave the
  // output captured.
  return isExactly(value.get(), "1");
}

// A case parameter's value that goes into a text command: it must be a
// number, never "#f" or any other text.
void requireNumeric(const char* p_szName, const HeapText& p_value) {
  // For example "#f" fails here, before it could be formatted into "solve set timestep %s"; the
  // runtime_error is turned into ECapeSolvingError 12 by the caller's catch.
  if (CommandText::isNumber(p_value.get())) return;
  Mirvak::logError(
      Mirvak::format("ERROR:  The case parameter %s has no numeric value:  ", p_szName).c_str(),
      p_value.get());
  throw std::runtime_error("case parameter without a numeric value");
}

bool isTimeAveraged() {
  HeapText exists(
      Mirvak::doMenuCommandToString("(co-rpvar-exist? 'cape-open/param-spec/time-average-outputs)"));
  // An answer of exactly "#f" means the parameter is missing, and then no averaging is done; any
  // other answer goes on to read the value.
  if (isExactly(exists.get(), "#f")) {
    Mirvak::logMessage("time-average-outputs parameter does not exist", nullptr);
    return false;
  }
  HeapText value(Mirvak::getParameterValue("time-average-outputs"));
  // Any nonzero leading integer counts as true: "1" gives true, "0" gives false.
  if (CommandText::leadingInt(value.get()) != 0) {
    Mirvak::logMessage("time-average-outputs parameter exists and is equal to TRUE", nullptr);
    return true;
  }
  Mirvak::logMessage("time-average-outputs parameter exists and is equal to FALSE", nullptr);
  return false;
}

// The equation names are the solver's own answer: a quote or a line break
// in one would end the menu string or start another command.
void switchEquation(const char* p_szEquation, const char* p_szState) {
  // A name that requireSymbol refuses sends nothing and returns here without raising. p_szState
  // carries its own leading space, so the name k with " yes" gives "solve set equations k yes".
  if (!CommandText::requireSymbol(p_szEquation)) return;
  const std::string command = std::string("solve set equations ") + p_szEquation + p_szState;
  Mirvak::logMessage("Issuing the command:  ", command.c_str());
  Mirvak::doMenuCommand((command + "\n").c_str());
}

}  // namespace

// ---- Solver runs -----------------------------------------------------------------

char* Mirvak::calculate() {
  logMessage("Entering Mirvak::calculate", nullptr);
  // Read outside the try, so an exception from this lookup leaves calculate as it is, without
  // conversion.
  const bool display = isProgressDisplayOn();
  char* output = nullptr;
  try {
    // With the display on, the solver shows its own progress and nothing is captured; otherwise
    // the captured answer is copied for the caller.
    if (display) {
      execScheme("(co-calculate)");
    } else {
      output = copyString(execSchemeToString("(co-calculate)"));
    }
  } catch (...) {
    freeString(output);
    // Any exception, from the scheme call or from the copy, is logged and then raised as
    // ECapeSolvingError 12.
    logError("ERROR:  An exception was thrown in Mirvak::calculate.", nullptr);
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeSolvingError>(
        12, "An exception was caught in Mirvak::calculate.\n", "ICapeUnit", "Calculate");
  }
  // When nothing was captured, the caller gets a fresh empty copy instead of null.
  return output ? output : copyString("");
}

char* Mirvak::calculateUnsteady() {
  logMessage("Entering Mirvak::calculateUnsteady", nullptr);
  const bool display = isProgressDisplayOn();
  HeapText output;
  try {
    // All three values are read before any command. Timestep and iterations are checked first, so
    // a bad value sends no command at all.
    const HeapText timestep(getParameterValue("timestep"));
    const HeapText maximumTimesteps(getParameterValue("maximum-timesteps"));
    const HeapText maximumIterations(getParameterValue("maximum-iterations"));
    requireNumeric("timestep", timestep);
    requireNumeric("maximum-iterations", maximumIterations);
    doMenuCommand(format("solve set timestep %s\n", timestep.get()).c_str());
    std::string command;
    // With timestep "0.01", maximum-timesteps "50" and maximum-iterations "20": averaged gives
    // "solve dual-time-iterate 1 20", otherwise "solve dual-time-iterate 50 20".
    if (isTimeAveraged()) {
      // One time step; the caller averages the outputs between calls.
      command = format("solve dual-time-iterate 1 %s\n", maximumIterations.get());
    } else {
      requireNumeric("maximum-timesteps", maximumTimesteps);
      command = format("solve dual-time-iterate %s %s\n", maximumTimesteps.get(),
                       maximumIterations.get());
    }
    if (display) {
      doMenuCommand(command.c_str());
    } else {
      // The iterate command's own answer is discarded; the returned text is the answer to the
      // following "solve iterate 20".
      freeString(doMenuCommandToString(command.c_str()));
      output.reset(doMenuCommandToString("solve iterate 20"));
    }
  } catch (...) {
    // Every exception, the runtime_error from requireNumeric included, becomes ECapeSolvingError
    // 12; HeapText frees any captured text as the stack unwinds.
    fail<CAPEOPEN100::Common::Error::ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                                        kUnsteadyError);
  }
  // release passes ownership of the captured text to the caller.
  return output ? output.release() : copyString("");
}

// ---- Solver state ----------------------------------------------------------------

char* Mirvak::getResidualStatus() {
  logMessage("Entering Mirvak::getResidualStatus", nullptr);
  return copyString(execSchemeToString("(co-exec co-get-convergence-status)"));
}

bool Mirvak::hasError() {
  logMessage("Entering Mirvak::hasError", nullptr);
  // Only an exact "#t" means an error; "#f", other text or a null answer give false.
  return isExactly(execSchemeToString("(co-exec co-error?)"), "#t");
}

char* Mirvak::getErrorMessage() {
  logMessage("Entering Mirvak::getErrorMessage", nullptr);
  return copyString(execSchemeToString("(co-exec co-get-error-msg)"));
}

char** Mirvak::getActiveTransportEquations() {
  logMessage("Entering Mirvak::getActiveTransportEquations", nullptr);
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-active-equations)"));
}

void Mirvak::enableTransportEquation(const char* p_szEquation) {
  logMessage("Entering Mirvak::enableTransportEquation", nullptr);
  switchEquation(p_szEquation, " yes");
}

void Mirvak::disableTransportEquation(const char* p_szEquation) {
  logMessage("Entering Mirvak::enableTransportEquation", nullptr);
  switchEquation(p_szEquation, " no");
}

void Mirvak::enableDataSampling() {
  logMessage("Entering Mirvak::enableDataSampling", nullptr);
  // The command and its follow-up answers travel in one menu string, one per line.
  doMenuCommand("solve set data-sampling\nyes\n1\nyes\nyes\nyes\n");
}

void Mirvak::resetDataSamplingStatistics() {
  logMessage("Entering Mirvak::resetDataSamplingStatistics", nullptr);
  doMenuCommand("solve initialize init-flow-statistics\n");
}

int Mirvak::getIterationsPerDPMTracking() {
  logMessage("Entering Mirvak::getIterationsPerDPMTracking", nullptr);
  const char* answer = execSchemeToString("(co-exec co-get-dpm-iterations)");
  logMessage("Iterations per DPM tracking = ", answer);
  // Reads the leading integer of the answer, so "10" gives 10.
  return CommandText::leadingInt(answer);
}

void Mirvak::setIterationsPerDPMTracking(int p_iIterations) {
  logMessage("Entering Mirvak::setIterationsPerDPMTracking", nullptr);
  // The int is written as given with %d; this method checks no range.
  doMenuCommand(
      format("define models dpm interaction no.-of-cont-phase-iters-per-dpm-iter %d\n", p_iIterations)
          .c_str());
}
