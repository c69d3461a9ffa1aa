// Calculate: the order of a calculation and the solver runs.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CScopeGuard.h"
#include "CSolverRetryWait.h"
#include "CapeErrors.h"
#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Common::Parameter::CAPE_INT;
using CAPEOPEN100::Common::Parameter::CAPE_OPTION;
using CAPEOPEN100::Common::Parameter::CAPE_REAL;
using CAPEOPEN100::Common::Parameter::CapeParamType;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Parameter::ICapeParameterSpec_var;

namespace {

// This text is searched for anywhere in a solver answer; it does not have to be the whole answer.
const char kBusy[] = "The application is busy";
// Counts every call, the first included, so a busy solver is called at most five times.
const int kSteadyAttempts = 5;

// The solver's last answer; released however Calculate ends.
class SolverAnswer {
public:
  // Owns the heap text of the latest answer. Every answer replaced through `text()` is freed,
  // whether `Calculate` returns or throws.
  SolverAnswer() = default;
  ~SolverAnswer() { Mirvak::freeString(m_szText); }
  // Copying is deleted so that the text is freed exactly once.
  SolverAnswer(const SolverAnswer&) = delete;
  SolverAnswer& operator=(const SolverAnswer&) = delete;
  char*& text() { return m_szText; }

private:
  char* m_szText = nullptr;
};

void replaceAnswer(char*& p_szAnswer, char* p_szNew) {
  // The old answer is freed before the new one is taken, so the caller must hand over text it
  // owns.
  Mirvak::freeString(p_szAnswer);
  p_szAnswer = p_szNew;
}

bool isBusy(const char* p_szAnswer) {
  // A null answer counts as not busy.
  return p_szAnswer != nullptr && std::strstr(p_szAnswer, kBusy) != nullptr;
}

// A case parameter's value ("#f" when the case lacks it).
std::string valueOf(const char* p_szName) {
  return CHostAnswer::takeText(Mirvak::getParameterValue(p_szName));
}

// Only the exact text "1" counts as on, so a missing parameter ("#f") and "true" are both off.
bool isOne(const char* p_szName) { return valueOf(p_szName) == "1"; }

// `atoi` gives 0 for text that is not a number, so a missing parameter ("#f") reads as 0.
int intValueOf(const char* p_szName) { return std::atoi(valueOf(p_szName).c_str()); }

// Sets a case parameter for the calculation. A value the bridge refused is
// not in the case: the calculation fails rather than run or report without it.
void setCaseParameter(ICapeUnitImpl& p_unit, const std::string& p_stringName,
                      const std::string& p_stringValue) {
  // A true answer means the case took the value.
  if (Mirvak::setParameterValue(p_stringName.c_str(), p_stringValue.c_str())) return;
  const std::string message = "ERROR:  KIRVEN cannot take the value " + p_stringValue +
                              " of the parameter " + p_stringName + ".";
  p_unit.log(0, message.c_str());
  throw CapeErrors::make<ECapeSolvingError>(1, message.c_str(), "ICapeUnit", "Calculate");
}

}  // namespace

// The order is fixed: set-up, inlets, properties, case update, optional remesh and journals,
// solve, outlets, then the verdict. Outlets and the verdict read what the solve left behind.
void ICapeUnitImpl::Calculate() {
  log(3, " \n");
  log(3, "Entering ICapeUnitImpl::Calculate");
  // Declared before the guards, so it outlives them and frees the last answer on every exit.
  SolverAnswer answer;
  if (!m_bLoggerConnected) {
    log(3, "Calling attemptTorvaLoggerConnection in ICapeUnitImpl::Calculate");
    m_bLoggerConnected = attemptTorvaLoggerConnection();
  }
  // This check runs before the guards exist, so a refusal here changes no state and no verdict.
  requireCompleteRestore("Calculate");
  // However this call ends, the next one starts as on a freshly restored
  // case: set-up read again, no flows, samples or verdicts of this one.
  CScopeGuard freshStart("the calculation state", [this] { resetCalculationState(); },
                         settingFailureLog());
  // A calculation that does not complete has converged nothing: no verdict
  // of an earlier one may stand for it.
  CScopeGuard noVerdict("the verdict of an incomplete calculation", [this] { withdrawVerdict(); },
                        [this](const std::string& p_stringWhat) {
                          logQuietly(0, ("ERROR:  The unit could not set " + p_stringWhat + ".").c_str());
                        });

  try {
    // The guard below and the `Initialize` at the end both clear `m_bCalculateSetUp`, so in
    // practice each `Calculate` reads its set-up from the case.
    if (!m_bCalculateSetUp) setUpCalculation();
    // This must follow the set-up because it reads the flags and the unsteady mode the set-up
    // found.
    switchTimeAveraging();

    log(3, " \n");
    log(3, "Setting Inlet Boundary Conditions in ICapeUnitImpl::Calculate");
    setInletBoundaryConds();

    // A PDF model takes precedence over Eulerian multiphase; only one property transfer runs.
    if (Mirvak::isPDFModelEnabled()) {
      if (Mirvak::isSecondaryStreamEnabled()) {
        log(3, "Calling createPDFLookUpTableSecondaryStream in ICapeUnitImpl::Calculate");
        createPDFLookUpTableSecondaryStream();
      } else {
        log(3, "Calling createPDFLookUpTable in ICapeUnitImpl::Calculate");
        createPDFLookUpTable();
      }
    } else if (m_bEulerianMultiphase) {
      log(3, "Calling transferMultiphaseMaterialProperties in ICapeUnitImpl::Calculate");
      transferMultiphaseMaterialProperties();
    } else {
      log(3, "Calling transferMaterialProperties in ICapeUnitImpl::Calculate");
      transferMaterialProperties();
    }

    log(3, "Calling Mirvak::updateCase() in ICapeUnitImpl::Calculate");
    // This pushes the inlet conditions and properties set above into the case before the mesh or
    // the solver uses them.
    Mirvak::updateCase();

    // `remeshGeometry` has already set the request to "0". If any step up to `readNewMesh` throws,
    // the guard writes "1" back, and the dismiss after `readNewMesh` keeps the request spent.
    if (m_bGeometryParameterization && remeshGeometry()) {
      // The request is spent only by a remesh that happened: a failed one
      // stays requested for the next calculation.
      CScopeGuard request("the geometry-parameterization request",
                          [this] { setCaseParameter(*this, "geometry-parameterization", "1"); },
                          settingFailureLog());
      Mirvak::writeBoundaryFile();
      Mirvak::createParameterizatonFile();
      Mirvak::buildNewMesh();
      Mirvak::readNewMesh();
      request.dismiss();
      // The new mesh has zones and surfaces of its own: the report object
      // reads them at once, as it does after a Restore, so that whatever
      // fails later leaves it on the mesh the solver holds.
      refreshReportObject();
      if (m_bGeometryUserJournal && isOne("geometry-user-journal-activate")) {
        Mirvak::readUserJournalFile(valueOf("geometry-user-journal-name").c_str());
        // The user's journal may change the zones on the new mesh.
        refreshReportObject();
      }
    }

    if (m_bCalculateUserJournal && isOne("calculate-user-journal-activate")) {
      log(3, "Calling user journal file before Mirvak::calculate()");
      Mirvak::readUserJournalFile(valueOf("calculate-user-journal-name").c_str());
    }

    // Only the ordinary solve writes time averages back into the case.
    if (m_bPostProcessPollutants) {
      runPollutantSolve(answer.text());
    } else {
      runOrdinarySolve(answer.text(), true);
    }

    if (m_bEndUserJournal) {
      if (isOne("end-user-journal-activate")) {
        log(3, "Calling user journal file after Mirvak::calculate()");
        const std::string journal = valueOf("end-user-journal-name");
        logDetail(3, "The name of the user journal file is   ", journal.c_str());
        Mirvak::readUserJournalFile(journal.c_str());
      } else {
        log(3, "The parameter 'end-user-journal-activate' exists, but the value is FALSE");
      }
    }

    log(3, "Calling Mirvak::clearCache() in ICapeUnitImpl::Calculate");
    // The cache is cleared before the outlets are read.
    Mirvak::clearCache();

    log(3, " \n");
    log(3, "Setting Outlet Boundary Conditions in ICapeUnitImpl::Calculate");
    setOutletBoundaryConds();

    log(3, "Calling getConvergenceStatus() in ICapeUnitImpl::Calculate");
    // Worked case: the residuals say "#t", but five busy answers set `m_bSolverDidNotIterate`, so
    // "#f" is both stored and reported.
    std::string status = CHostAnswer::takeText(getConvergenceStatus());
    // A solver that never iterated has converged nothing, whatever its residuals say.
    if (m_bSolverDidNotIterate) status = "#f";
    setConvergedParameter(status);

    log(3, "Calling SetSelectedReport in ICapeUnitImpl::Calculate");
    if (!CORBA::is_nil(m_pCapeUnitReport)) m_pCapeUnitReport->SetSelectedReport(status.c_str());
    // From here on, a failure no longer withdraws the verdict just given.
    noVerdict.dismiss();

    log(3, "Calling Initialize() in ICapeUnitImpl::Calculate");
    // This clears the set-up and flags at once. The `freshStart` guard clears them again at scope
    // exit.
    Initialize();
    m_flowBalance.clear();
  } catch (const ECapeUnknown&) {
    throw;
  } catch (const ECapeBadInvOrder&) {
    throw;
  } catch (const ECapeOutOfResources&) {
    throw;
  } catch (const ECapeTimeOut&) {
    throw;
  } catch (const ECapeSolvingError&) {
    throw;
  } catch (const ECapeLicenceError&) {
    throw;
  } catch (...) {
    log(0, "ERROR:  An unkown exception was thrown in ICapeUnitImpl::Calculate.");
    throw CapeErrors::make<ECapeSolvingError>(1, "An unknown exception was caught in the KIRVEN Wrapper.\n",
                                              "ICapeUnit", "Calculate");
  }

  // On success the last answer is freed here, leaving null for the destructor of `answer`.
  replaceAnswer(answer.text(), nullptr);
  log(3, "Leaving ICapeUnitImpl::Calculate");
  log(3, " \n");
}

// ---- Set-up ---------------------------------------------------------------------

void ICapeUnitImpl::setUpCalculation() {
  // This starts from cleared flags, so only what this case lists turns them on.
  log(3, "Initializing in ICapeUnitImpl::Calculate");
  Initialize();

  log(3, "Initializing KIRVEN domains ICapeUnitImpl::Calculate");
  // `init` takes over the name array and frees it.
  m_flowBalance.init(Mirvak::getDomainNames());

  m_bUnsteady = Mirvak::isUnsteadySolverEnabled();
  if (m_bUnsteady) {
    log(3, "The unsteady solver is active in the KIRVEN case");
    m_timeAverageStore.reset();
  } else {
    log(3, "The unsteady solver is NOT active in the KIRVEN case");
  }

  // A single phase does not count as multiphase. DDPM is checked only once multiphase is found.
  if (Mirvak::countMultiphasePhases() < 2) {
    log(3, "There are no KIRVEN Eulerian multiphase models active in the case");
  } else {
    log(3, "A KIRVEN Eulerian multiphase model is active");
    m_bEulerianMultiphase = true;
    if (Mirvak::isDenseDiscretePhaseModelActive()) {
      log(3, "The KIRVEN Dense Discrete Phase Model (DDPM) is active");
      m_bDenseDiscretePhaseModel = true;
    }
  }

  log(3, "Calling SetMaterialNames in ICapeUnitImpl::Calculate");
  setMaterialNames();

  // Each branch tests one name. Most flags record only that the parameter exists; the activation
  // values are read at each use.
  for (const std::string& parameter : CHostAnswer::takeList(Mirvak::getParameters(4))) {
    const char* name = parameter.c_str();
    // The journal files are copied once per set-up whenever the parameter exists, whatever its
    // value.
    if (parameter == "geometry-parameterization") {
      m_bGeometryParameterization = true;
      log(3, "Copying TOLVAR journal files in ICapeUnitImpl::Calculate");
      Mirvak::copyTolvarJournalFiles();
    }
    if (parameter == "post-process-pollutant-models") {
      if (isOne(name)) {
        log(3, "Pollutant models will be run separate from the flow equations.");
        m_bPostProcessPollutants = true;
      } else {
        log(3, "The parameter 'post-process-pollutant-models' was found, but the value was FALSE.");
      }
    }
    if (parameter == "geometry-user-journal-activate") m_bGeometryUserJournal = true;
    if (parameter == "calculate-user-journal-activate") m_bCalculateUserJournal = true;
    if (parameter == "end-user-journal-activate") m_bEndUserJournal = true;
    if (parameter == "unsteady-calculate-user-journal-activate") m_bUnsteadyCalculateUserJournal = true;
    if (parameter == "unsteady-end-user-journal-activate") m_bUnsteadyEndUserJournal = true;
    if (parameter == "calculate-pressure-drop" && intValueOf(name) != 0) {
      log(3, "Setting m_bCalculatePressureDrop to TRUE");
      m_bCalculatePressureDrop = true;
    }
    // Unlike the other names, this one and "time-average-pca" match without regard to case.
    if (isEqualNoCase(name, "calculate-pvf-flash") && intValueOf(name) != 0) {
      log(3, "Setting m_bUsePVFFlash to TRUE");
      m_bUsePVFFlash = true;
    }
    // These parameters count only in unsteady mode. In steady mode they leave their flags false.
    if (m_bUnsteady) {
      if (parameter == "timestep") m_bTimestepDefined = true;
      if (parameter == "maximum-timesteps") m_bMaximumTimestepsDefined = true;
      if (parameter == "time-average-outputs") m_bTimeAverageOutputsDefined = true;
      if (parameter == "skip-initial-timesteps") m_bSkipInitialTimestepsDefined = true;
      if (isEqualNoCase(name, "time-average-pca")) m_bUseTimeAveragePCA = intValueOf(name) != 0;
    }
  }
  // This stays true until the next `Initialize` or the `freshStart` guard.
  m_bCalculateSetUp = true;
}

void ICapeUnitImpl::switchTimeAveraging() {
  // Without the parameter, averaging stays as the set-up left it, which is false.
  if (!m_bTimeAverageOutputsDefined) return;
  if (intValueOf("time-average-outputs") == 0) {
    m_bTimeAverageOutputs = false;
    return;
  }
  m_bTimeAverageOutputs = true;
  // The warning does not turn averaging off. The pollutant solve then averages only once, after
  // its last pass.
  if (m_bPostProcessPollutants) {
    log(0, "WARNING:  Outputs can not be time-averaged when KIRVEN pollutant models are run in "
           "post-processing mode");
  }
  if (m_bUseTimeAveragePCA) {
    log(3, "Enabling data sampling for time-averaged PCA Reports.");
    Mirvak::enableDataSampling();
  }
  // Averages come from time steps. A case that gives no step falls back to a
  // steady solve, whose outlets carry the solver's own values.
  if (m_bMaximumTimestepsDefined && intValueOf("maximum-timesteps") <= 0) {
    m_bMaximumTimestepsDefined = false;
  }
  if (!m_bUnsteady || !m_bTimestepDefined || !m_bMaximumTimestepsDefined) m_bTimeAverageOutputs = false;
}

void ICapeUnitImpl::setMaterialNames() {
  log(3, "Entering ICapeUnitImpl::setMaterialNames");
  const std::vector<std::string> names = CHostAnswer::takeList(Mirvak::getMaterialNames());
  int count = Mirvak::getNumberOfPublicSpecies();
  // A negative count from the solver is treated as no species.
  if (count < 0) count = 0;
  m_clNrComponents = count;
  // One entry per public species, so that every per-component list built
  // from it has the solver's length; a name the list lacks stays empty.
  m_astringMaterialNames.length(static_cast<CORBA::ULong>(count));
  for (int i = 0; i < count; ++i) {
    m_astringMaterialNames[i] =
        CORBA::string_dup(static_cast<std::size_t>(i) < names.size() ? names[i].c_str() : "");
  }
  if (names.size() < static_cast<std::size_t>(count)) {
    log(0, "ERROR:  The KIRVEN case lists fewer material names than public species.");
  }
}

bool ICapeUnitImpl::remeshGeometry() {
  log(3, "Entering ICapeUnitImpl::remeshGeometry");
  // The request counts only when the set-up saw the parameter and its value is exactly "1".
  if (!m_bGeometryParameterization || valueOf("geometry-parameterization") != "1") return false;
  log(3, "Enabling Geometry Parameterization");
  // The request is spent before the remesh, and the guard in `Calculate` restores it if the remesh
  // fails. A refused write raises ECapeSolvingError.
  setCaseParameter(*this, "geometry-parameterization", "0");
  return true;
}

// ---- Solver runs ----------------------------------------------------------------

void ICapeUnitImpl::runOrdinarySolve(char*& p_szAnswer, bool p_bWriteBackAverages) {
  runSolverCommands(p_szAnswer, "Calling Mirvak::calculate() in ICapeUnitImpl::Calculate",
                    AVERAGE_AFTER_SKIPPED_STEPS);
  // These are the same conditions under which `runSolverCommands` chose `runTimeAveragedSteps`, so
  // averages are written back only after a run that made them.
  const bool timeAveragedRun =
      m_bUnsteady && m_bTimestepDefined && m_bMaximumTimestepsDefined && m_bTimeAverageOutputs;
  if (timeAveragedRun && p_bWriteBackAverages) writeBackAveragedParameters();
}

void ICapeUnitImpl::runPollutantSolve(char*& p_szAnswer) {
  const std::vector<std::string> equations =
      CHostAnswer::takeList(Mirvak::getActiveTransportEquations());
  const std::vector<std::string> pollutants = CHostAnswer::takeList(Mirvak::getActivePollutantNames());
  // With no pollutants, there is one ordinary pass and no write-back of averages.
  if (pollutants.empty()) {
    log(0, "WARNING:  There are no active pollutants in the KIRVEN case.");
    log(3, "Running all active transport equations simultaneously.\n");
    runOrdinarySolve(p_szAnswer, false);
    return;
  }

  // Every listed equation is on for the case as it stands; the passes below
  // switch some off, and the case gets them all back however the passes end.
  CScopeGuard equationsBackOn(
      "the transport equations", [this, &equations] { switchTransportEquationsOn(equations); },
      settingFailureLog());

  // The flow without the pollutants.
  switchTransportEquations(equations, false);
  // The flow pass never averages, so only the pollutant pass feeds the time-average store.
  runSolverCommands(p_szAnswer, "Calling Mirvak::Calculate() in ICapeUnitImpl::Calculate", AVERAGE_NEVER);

  // The pollutants alone, on the solved flow, with the particle tracking stopped.
  switchTransportEquations(equations, true);
  // The tracking count is saved before it is zeroed. The guard restores it while DPM is still
  // enabled.
  int dpmIterations = 0;
  if (Mirvak::isDPMModelEnabled()) {
    dpmIterations = Mirvak::getIterationsPerDPMTracking();
    Mirvak::setIterationsPerDPMTracking(0);
  }
  CScopeGuard trackingBack(
      "the particle tracking",
      [dpmIterations] {
        if (Mirvak::isDPMModelEnabled()) Mirvak::setIterationsPerDPMTracking(dpmIterations);
      },
      settingFailureLog());
  runSolverCommands(p_szAnswer, "Calling Mirvak::calculate() in ICapeUnitImpl::Calculate",
                    AVERAGE_AFTER_RUN);
  // Settings come back in the reverse order of being changed: tracking first, then the equations.
  trackingBack.run();
  equationsBackOn.run();
}

void ICapeUnitImpl::switchTransportEquations(const std::vector<std::string>& p_astringEquations,
                                             bool p_bPollutantsOn) {
  for (const std::string& equation : p_astringEquations) {
    // An equation counts as a pollutant when its name contains "pollutant". Each pass enables its
    // own kind and disables the other.
    const bool pollutant = equation.find("pollutant") != std::string::npos;
    if (pollutant == p_bPollutantsOn) {
      logDetail(3, "Enabling transport equation:  ", equation.c_str());
      Mirvak::enableTransportEquation(equation.c_str());
    } else {
      logDetail(3, "Disabling transport equation:  ", equation.c_str());
      Mirvak::disableTransportEquation(equation.c_str());
    }
  }
}

void ICapeUnitImpl::switchTransportEquationsOn(const std::vector<std::string>& p_astringEquations) {
  for (const std::string& equation : p_astringEquations) {
    logDetail(3, "Enabling transport equation:  ", equation.c_str());
    Mirvak::enableTransportEquation(equation.c_str());
  }
}

CScopeGuard::FailureLog ICapeUnitImpl::settingFailureLog() {
  // Failures are logged quietly and nothing is raised, so a guard that fails during unwinding does
  // not replace the exception already in flight.
  return [this](const std::string& p_stringWhat) {
    logQuietly(0, ("ERROR:  KIRVEN could not be given back " + p_stringWhat + ".").c_str());
  };
}

void ICapeUnitImpl::runSolverCommands(char*& p_szAnswer, const char* p_szSteadyTrace,
                                      UnsteadyAveraging p_eAveraging) {
  // Routes the run. A steady case, or an unsteady one that lacks "timestep" or
  // "maximum-timesteps", solves steady with retries. Otherwise it runs averaged steps or a single
  // unsteady command.
  if (!m_bUnsteady) {
    log(3, p_szSteadyTrace);
    runSteadyWithRetry(p_szAnswer);
    return;
  }
  if (!m_bTimestepDefined || !m_bMaximumTimestepsDefined) {
    log(0, "ERROR:  Unsteady solver is enabled, but \"timestep\" or \"maximum-timesteps\" parameter not "
           "defined");
    runSteadyWithRetry(p_szAnswer);
    return;
  }
  log(3, "Calling Mirvak::calculateUnsteady() in ICapeUnitImpl::Calculate");
  if (m_bTimeAverageOutputs) {
    runTimeAveragedSteps(p_szAnswer, p_eAveraging);
  } else {
    runUnsteadyCommand(p_szAnswer);
  }
}

void ICapeUnitImpl::runSteadyWithRetry(char*& p_szAnswer) {
  replaceAnswer(p_szAnswer, Mirvak::calculate());
  int attempts = 1;
  // Worked case: answers busy, busy, fine make three calls. Five busy answers stop the loop with
  // `m_bSolverDidNotIterate` set.
  while (isBusy(p_szAnswer) && attempts < kSteadyAttempts) {
    log(0, "WARNING:  KIRVEN issued the message \"The application is busy.\" and returned control "
           "without iterating.  Trying again...");
    std::string refusal;
    // The pause length comes from `CSolverRetryWait`, and any refusal text it gives is logged
    // before waiting.
    const long pause = CSolverRetryWait::milliseconds(refusal);
    if (!refusal.empty()) log(0, refusal.c_str());
    CSolverRetryWait::wait(pause);
    // The busy answer is freed before the next call replaces it.
    replaceAnswer(p_szAnswer, nullptr);
    p_szAnswer = Mirvak::calculate();
    ++attempts;
    // This is reached only after the fifth call is still busy.
    if (attempts == kSteadyAttempts && isBusy(p_szAnswer)) {
      log(0, "ERROR:  Five attempts to execute KIRVEN failed.  Giving up...");
      m_bSolverDidNotIterate = true;
    }
  }
}

// The unsteady command has no retry. One busy answer marks the calculation as not iterated.
void ICapeUnitImpl::runUnsteadyCommand(char*& p_szAnswer) {
  if (m_bUnsteadyCalculateUserJournal && isOne("unsteady-calculate-user-journal-activate")) {
    log(3, "Calling user journal file before Mirvak::calculateUnsteady()");
    Mirvak::readUserJournalFile(valueOf("unsteady-calculate-user-journal-name").c_str());
  }
  // The previous answer is freed before the new one is stored.
  replaceAnswer(p_szAnswer, nullptr);
  p_szAnswer = Mirvak::calculateUnsteady();
  if (isBusy(p_szAnswer)) {
    log(0, "ERROR:  KIRVEN reported the application was busy and DID NOT ITERATE.");
    m_bSolverDidNotIterate = true;
  }
  if (m_bUnsteadyEndUserJournal && isOne("unsteady-end-user-journal-activate")) {
    log(3, "Calling user journal file after Mirvak::calculateUnsteady()");
    const std::string journal = valueOf("unsteady-end-user-journal-name");
    logDetail(3, "The name of the user journal file is   ", journal.c_str());
    Mirvak::readUserJournalFile(journal.c_str());
  }
}

void ICapeUnitImpl::runTimeAveragedSteps(char*& p_szAnswer, UnsteadyAveraging p_eAveraging) {
  // Sampling restarts before the run, so statistics from earlier runs do not enter the averages.
  if (m_bUseTimeAveragePCA) resetDataSampling();
  // A count of 0 or less runs no steps.
  const int steps = intValueOf("maximum-timesteps");
  // Each count runs one `runUnsteadyCommand`, with its journals, not a single solver time step.
  for (int step = 0; step < steps; ++step) {
    // The flow pass (`AVERAGE_NEVER`) and the pollutant pass (`AVERAGE_AFTER_RUN`) take no
    // per-step samples.
    if (p_eAveraging != AVERAGE_AFTER_SKIPPED_STEPS) {
      runUnsteadyCommand(p_szAnswer);
      continue;
    }
    int skipped = 0;
    bool skipping = false;
    if (m_bSkipInitialTimestepsDefined) {
      // This is read again at each step. Skipping applies only while fewer steps are skipped than
      // run.
      skipped = intValueOf("skip-initial-timesteps");
      skipping = skipped < steps;
    }
    runUnsteadyCommand(p_szAnswer);
    // Worked case: 10 steps with 3 skipped reset sampling at steps 0 to 2 and average steps 3 to
    // 9. With 12 skipped, all 10 steps are averaged.
    if (skipping && step < skipped) {
      if (m_bUseTimeAveragePCA) resetDataSampling();
    } else {
      timeAverageResults();
    }
  }
  // The pollutant pass averages once, on the state left by its last step.
  if (p_eAveraging == AVERAGE_AFTER_RUN) timeAverageResults();
}

void ICapeUnitImpl::resetDataSampling() {
  log(3, "Reseting data sampling for time-averaged results.");
  Mirvak::resetDataSamplingStatistics();
}

void ICapeUnitImpl::writeBackAveragedParameters() {
  // Averages are matched to names by position in the full list, so skipped names still use up
  // their index.
  const std::vector<std::string> names = CHostAnswer::takeList(Mirvak::getParameters(1));
  const std::vector<double>& averages = m_timeAverageStore.parameterValues;
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const char* name = names[i].c_str();
    if (names[i] == "defined-eulerian-phases") continue;
    if (CHostAnswer::property(name, "access-mode") == "write-only") continue;
    // A parameter added after the last sample has no average to write.
    if (i >= averages.size()) break;
    // "inf" or "nan" would reach the case as a symbol, which it would read
    // as a variable: no value is written unless all are numbers.
    if (!std::isfinite(averages[i])) {
      const std::string message = "ERROR:  The time-averaged value of the parameter " + names[i] +
                                  " is not a finite number; no value was written back to the "
                                  "KIRVEN case.";
      log(0, message.c_str());
      throw CapeErrors::make<ECapeSolvingError>(1, message.c_str(), "ICapeUnit", "Calculate");
    }
    // The shortest text that reads back as the same number: "%f" would turn
    // a time step of 1e-07 into 0.
    values.emplace_back(names[i], CNumberText::fromDouble(averages[i]));
  }
  // Values are written only after every one has been checked, so a non-finite average leaves the
  // case untouched. A refused value raises ECapeSolvingError partway through the list.
  for (const auto& value : values) setCaseParameter(*this, value.first, value.second);
}

void ICapeUnitImpl::withdrawVerdict() {
  // The stored value and the report object are both cleared, so neither one keeps an earlier
  // verdict.
  setConvergedParameter("#f");
  forgetReportVerdict();
}

void ICapeUnitImpl::setConvergedParameter(const std::string& p_stringStatus) {
  ICapeParameter_var parameter;
  if (m_pCapeCollectionParameters != nullptr) {
    // This looks up the "converged" parameter in the unit's collection, if the collection exists.
    CORBA::Object_var item = m_pCapeCollectionParameters->ItemByName("converged");
    parameter = ICapeParameter::_narrow(item.in());
  }
  // A missing parameter, or a status other than "#t" or "#f", changes nothing and is logged as not
  // converged.
  if (!CORBA::is_nil(parameter) && (p_stringStatus == "#t" || p_stringStatus == "#f")) {
    const bool converged = p_stringStatus == "#t";
    // In the type the case declares the parameter with.
    ICapeParameterSpec_var specification = parameter->GetSpecification();
    const CapeParamType type =
        CORBA::is_nil(specification.in()) ? CAPE_INT : specification->GetType();
    CORBA::Any value;
    if (type == CAPE_REAL) {
      value <<= static_cast<CORBA::Double>(converged ? 1.0 : 0.0);
    } else if (type == CAPE_OPTION) {
      // An option parameter takes the text "1" or "0".
      value <<= converged ? "1" : "0";
    } else {
      value <<= static_cast<CORBA::Long>(converged ? 1 : 0);
    }
    parameter->SetValue(value);
    log(3, converged ? "KIRVEN converged" : "KIRVEN did not converge");
  } else {
    log(3, "KIRVEN did not converge");
  }
}
