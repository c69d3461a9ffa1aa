/*
 * Serves the co-simulation unit's operations by turning each into a Scheme or text-interface
 * command for the scheme controller the unit owns, and reading back the solver's answer.
 * Text-interface answers begin with an echo of the command, so afterEcho, readCount,
 * readNameByIndex and the value query skip that echo before reading a number or a token list. Any
 * name that lands inside a nested string literal passes requireLiteralSafe before the command is
 * built. Construction links the unit's log queue and the controller's so that a failed logger is
 * dropped from both. terminate gives both queues one shared deadline before it stops the ORB.
 */
#include "CCorbaCoKirvenUnit.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCorbaSchemeController.h"
#include "CLocaleScope.h"
#include "CTorvaCorbaManager.h"
#include "CoSimErrors.h"
#include "LogPrefixName.h"
#include "Mirvak.h"

namespace {

// The strlen of each query is the echo length that readCount and readNameByIndex skip; for example
// "(get-Nr-of-Input-Parameters)" is 28 characters.
const char kNrInputParameters[] = "(get-Nr-of-Input-Parameters)";
const char kNrOutputParameters[] = "(get-Nr-of-Output-Parameters)";
const char kInputParameterList[] = "(get-list-of-Input-Parameters)";
const char kOutputParameterList[] = "(get-list-of-Output-Parameters)";
// The text interface echoes the inner get-parameter-data expression: the
// command less its wrapper and its six escape backslashes.
const std::size_t kValueQueryEchoShortfall = 30;

// A std::string must not be built from a null pointer, so a null client text becomes "".
const char* orEmpty(const char* p_szText) { return p_szText ? p_szText : ""; }

// The answer after the echo of the command, or null when the answer is
// shorter than the echo.
const char* afterEcho(const char* p_szAnswer, std::size_t p_nEcho) {
  // With the answer "abc" and an echo of 5, the length check returns null rather than a pointer
  // past the terminator.
  if (std::strlen(p_szAnswer) < p_nEcho) return nullptr;
  return p_szAnswer + p_nEcho;
}

// The value as the solver reads it back: "%f" where that gives the same
// float (2.5 stays "2.500000"), otherwise the shortest text that does, so
// that a small value such as 1.25e-7 does not become 0.
std::string inputValueText(float p_fValue) {
  // The comparison parses in the C locale, so a process locale with a comma decimal separator
  // cannot change the result.
  const auto readsBack = [p_fValue](const std::string& p_stringText) {
    return strtof_l(p_stringText.c_str(), nullptr, CLocaleScope::cLocale()) == p_fValue;
  };
  const std::string fixed = Mirvak::format("%f", static_cast<double>(p_fValue));
  if (readsBack(fixed)) return fixed;
  // This tries 1 to 8 significant digits and keeps the first text that parses back to the same
  // float. For 1.25e-7, "%f" gives "0.000000", which reads back as 0, so the loop takes over.
  for (int digits = 1; digits < 9; ++digits) {
    const std::string text = Mirvak::format("%.*g", digits, static_cast<double>(p_fValue));
    if (readsBack(text)) return text;
  }
  // Nine significant digits always give a float back exactly.
  return Mirvak::format("%.9g", static_cast<double>(p_fValue));
}

// As atoi reads it, without its overflow.
CORBA::Long readLong(const char* p_szText) {
  // strtol skips leading whitespace and gives 0 for text with no number, as atoi does. Where long
  // is wider than int, "3000000000" clamps to INT_MAX.
  const long value = strtol_l(p_szText, nullptr, 10, CLocaleScope::cLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<CORBA::Long>(value);
}

// As atof reads it, held in a float without an undefined narrowing.
CORBA::Float readFloat(const char* p_szText) {
  // The bound is the largest finite float. Converting a double outside the float range is
  // undefined, so "1e39" becomes HUGE_VALF. NaN fails both comparisons and is cast as it is.
  const double value = strtod_l(p_szText, nullptr, CLocaleScope::cLocale());
  if (value > 3.4028234663852886e38) return HUGE_VALF;
  if (value < -3.4028234663852886e38) return -HUGE_VALF;
  return static_cast<CORBA::Float>(value);
}

// Parentheses and whitespace only separate tokens, and runs of them give no empty tokens. "(a
// b)(c)" gives a, b, c, and empty input gives an empty vector. Quote characters are not separators
// and stay in the token.
std::vector<std::string> tokens(const char* p_szText) {
  std::vector<std::string> result;
  std::string current;
  for (const char* p = p_szText; *p; ++p) {
    if (std::strchr("() \t\n\r", *p)) {
      if (!current.empty()) result.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) result.push_back(current);
  return result;
}

}  // namespace

// Members are initialized in their declaration order. That order builds the name before the prefix
// made from it, and the controller before m_reports, which takes it by reference. A new unit
// iterates 10 times per calculate.
CCorbaCoKirvenUnit::CCorbaCoKirvenUnit()
    : m_stringComponentName("noname"),
      m_stringLogPrefix(logPrefix(m_stringComponentName)),
      m_pSchemeController(new CCorbaSchemeController()),
      m_logQueue(manager->getLoggerCallTimeoutMs()),
      m_lNrIterations(10),
      m_reports(*m_pSchemeController) {
  // The client may hand one logger to both servants: a failure in either
  // drops it from both.
  m_logQueue.setFailureHook(
      [this](TORVA::ICoLogger_ptr p_pFailed) { m_pSchemeController->dropLoggerIfSame(p_pFailed); });
  // Both hooks capture this. The controller's hook is cleared before the unit lets go of the
  // controller, both on a failed construction and in the destructor.
  m_pSchemeController->setLoggerFailureHook(
      [this](TORVA::ICoLogger_ptr p_pFailed) { m_logQueue.dropLoggerIfSame(p_pFailed); });
  log(10, "ICorbaKirven incarnated");
  // No destructor runs when a constructor throws, so this block undoes what it can itself before
  // rethrowing.
  try {
    CORBA::String_var ior = getIORString();
    m_stringIOR = ior.in();
    publishIOR();
  } catch (...) {
    // The object map must not keep a servant that is never completed.
    try {
      PortableServer::POA_var poa = _default_POA();
      PortableServer::ObjectId_var id = poa->servant_to_id(this);
      poa->deactivate_object(id.in());
    } catch (...) {
    }
    // The hook is cleared first, so a controller that other references still keep alive never
    // calls into this unit.
    m_pSchemeController->setLoggerFailureHook(nullptr);
    // This drops the reference that new gave the unit at construction.
    m_pSchemeController->_remove_ref();
    throw;
  }
}

CCorbaCoKirvenUnit::~CCorbaCoKirvenUnit() {
  try {
    log(10, "ICorbaKirven servant destroyed");
  } catch (...) {
    // Nothing may stop the destruction.
  }
  // The controller may outlive the unit.
  m_pSchemeController->setLoggerFailureHook(nullptr);
  // This releases the unit's reference from construction; the controller lives on only if other
  // references hold it.
  m_pSchemeController->_remove_ref();
}

// string_dup hands the caller a copy that the caller owns, as the CORBA mapping requires for a
// returned string.
char* CCorbaCoKirvenUnit::getComponentName() {
  log(10, "KIRVEN name is " + m_stringComponentName);
  return CORBA::string_dup(m_stringComponentName.c_str());
}

// The announcement still carries the old prefix, because the prefix is rebuilt only after the name
// changes.
void CCorbaCoKirvenUnit::setComponentName(const char* componentName) {
  log(10, std::string("KIRVEN name has been set to ") + orEmpty(componentName));
  m_stringComponentName = orEmpty(componentName);
  m_stringLogPrefix = logPrefix(m_stringComponentName);
}

char* CCorbaCoKirvenUnit::getComponentDescription() {
  log(10, "KIRVEN description is " + m_stringComponentDescription);
  return CORBA::string_dup(m_stringComponentDescription.c_str());
}

void CCorbaCoKirvenUnit::setComponentDescription(const char* componentDescription) {
  log(10, std::string("KIRVEN description has been set to ") + orEmpty(componentDescription));
  m_stringComponentDescription = orEmpty(componentDescription);
}

void CCorbaCoKirvenUnit::calculate() {
  const std::string count = Mirvak::format("%d", static_cast<int>(m_lNrIterations));
  log(10, "ICoKirvenUnit::calculate invoked. Solving for " + count + " iterations");
  // For the default 10 iterations, this sends "solve iterate 10", which doMenuCommand wraps in a
  // ti-menu-load-string call.
  m_pSchemeController->doMenuCommand(("solve iterate " + count).c_str());
}

void CCorbaCoKirvenUnit::setNrIterations(CORBA::Long nrIterations) {
  log(10, "ICoKirvenUnit::setNrIterations has been called.");
  // The count takes effect at the next calculate.
  m_lNrIterations = nrIterations;
}

void CCorbaCoKirvenUnit::loadCase(const char* fileName) {
  log(10, std::string("Loading case file ") + orEmpty(fileName));
  sendFileCommand("rc", fileName);
}

void CCorbaCoKirvenUnit::loadData(const char* fileName) {
  log(10, std::string("Loading data file ") + orEmpty(fileName));
  sendFileCommand("rd", fileName);
}

void CCorbaCoKirvenUnit::saveCase(const char* fileName) {
  log(10, std::string("Saving case file ") + orEmpty(fileName));
  sendFileCommand("wc", fileName);
}

void CCorbaCoKirvenUnit::saveData(const char* fileName) {
  log(10, std::string("Saving data file ") + orEmpty(fileName));
  sendFileCommand("wd", fileName);
}

void CCorbaCoKirvenUnit::sendFileCommand(const char* p_szCommand, const char* p_szFileName) {
  // A null name also fails this check, since isLiteralSafe refuses null.
  CoSimErrors::requireLiteralSafe(p_szFileName);
  // With "rc" and a.cas, this sends (ti-menu-load-string "rc \"a.cas\""), so the file name sits in
  // a literal inside a literal.
  const std::string command = std::string("(ti-menu-load-string \"") + p_szCommand + " \\\"" +
                              p_szFileName + "\\\"\")";
  m_pSchemeController->execScheme(command.c_str());
}

CORBA::Long CCorbaCoKirvenUnit::getNrInputParameters() {
  log(10, "Request for number of input parameters received");
  return readCount(kNrInputParameters);
}

char* CCorbaCoKirvenUnit::getInputParameterNameByIndex(CORBA::Long index) {
  log(10, "Request for input parameter name received");
  return CORBA::string_dup(readNameByIndex(kInputParameterList, index).c_str());
}

void CCorbaCoKirvenUnit::setInputParameterValueByIndex(CORBA::Long index, CORBA::Float value) {
  // Its lines and those of the operations it calls share one request's
  // logger time.
  const CCoLogQueue::Request request(m_logQueue);
  log(10, "Request to set input parameter value received");
  // An empty name means the index is negative or past the list, or the answer was shorter than its
  // echo.
  CORBA::String_var name = getInputParameterNameByIndex(index);
  if (name.in()[0] == '\0') {
    throw CORBA::BAD_PARAM(CoSimErrors::NO_SUCH_PARAMETER, CORBA::COMPLETED_NO);
  }
  setInputParameterValueByName(name.in(), value);
}

void CCorbaCoKirvenUnit::setInputParameterValueByName(const char* parameterName,
                                                      CORBA::Float value) {
  log(10, "Request to set input parameter value received");
  CoSimErrors::requireLiteralSafe(parameterName);
  // A non-finite value is refused before any command reaches the solver.
  if (!std::isfinite(value)) throw CORBA::BAD_PARAM(CoSimErrors::NOT_FINITE, CORBA::COMPLETED_NO);
  // For T and 2.5 this builds (set-parameter-data \"T\" \"parameter-value\" \"value\" 2.500000).
  // doMenuCommand's wrapper turns the escaped quotes into plain quotes inside its literal.
  const std::string command = std::string("(set-parameter-data \\\"") + parameterName +
                              "\\\" \\\"parameter-value\\\" \\\"value\\\" " +
                              inputValueText(value) + ")";
  m_pSchemeController->doMenuCommand(command.c_str());
}

CORBA::Long CCorbaCoKirvenUnit::getNrOutputParameters() {
  log(10, "Request for number of output parameters received");
  return readCount(kNrOutputParameters);
}

char* CCorbaCoKirvenUnit::getOutputParameterNameByIndex(CORBA::Long index) {
  log(10, "Request for output parameter name received");
  return CORBA::string_dup(readNameByIndex(kOutputParameterList, index).c_str());
}

CORBA::Float CCorbaCoKirvenUnit::getOutputParameterValueByIndex(CORBA::Long index) {
  // As in setInputParameterValueByIndex.
  const CCoLogQueue::Request request(m_logQueue);
  log(10, "Request for output parameter value received");
  CORBA::String_var name = getOutputParameterNameByIndex(index);
  if (name.in()[0] == '\0') {
    throw CORBA::BAD_PARAM(CoSimErrors::NO_SUCH_PARAMETER, CORBA::COMPLETED_NO);
  }
  return getOutputParameterValueByName(name.in());
}

CORBA::Float CCorbaCoKirvenUnit::getOutputParameterValueByName(const char* parameterName) {
  log(10, "Request for output parameter value received");
  CoSimErrors::requireLiteralSafe(parameterName);
  const std::string command = std::string("(ti-menu-load-string \"(get-parameter-data \\\"") +
                              parameterName +
                              "\\\" \\\"parameter-value\\\" \\\"value\\\")\")";
  CORBA::String_var answer = m_pSchemeController->execSchemeToString(command.c_str());
  // The echo is the inner get-parameter-data expression, which is shorter than the sent command by
  // the fixed shortfall.
  const char* value = afterEcho(answer.in(), command.size() - kValueQueryEchoShortfall);
  // An answer shorter than its echo gives 0 rather than an exception.
  return value ? readFloat(value) : 0.0f;
}

CORBA::Long CCorbaCoKirvenUnit::readCount(const char* p_szCommand) {
  CORBA::String_var answer = m_pSchemeController->doMenuCommandToString(p_szCommand);
  const char* count = afterEcho(answer.in(), std::strlen(p_szCommand));
  // An answer shorter than the echo, or text with no number after it, gives 0.
  return count ? readLong(count) : 0;
}

std::string CCorbaCoKirvenUnit::readNameByIndex(const char* p_szCommand, CORBA::Long p_lIndex) {
  CORBA::String_var answer = m_pSchemeController->doMenuCommandToString(p_szCommand);
  const char* list = afterEcho(answer.in(), std::strlen(p_szCommand));
  // The list query runs even for a negative index; only then is the index checked.
  if (!list || p_lIndex < 0) return "";
  const std::vector<std::string> names = tokens(list);
  if (static_cast<std::size_t>(p_lIndex) >= names.size()) return "";
  // With the list "(a b c)", index 1 gives "b".
  return names[static_cast<std::size_t>(p_lIndex)];
}

CORBA::Long CCorbaCoKirvenUnit::getNrReports() {
  log(10, "Request for the number of reports  received");
  // The count is whatever m_reports.rebuild returns. Name and description lookups go to the same
  // m_reports object.
  return m_reports.rebuild();
}

char* CCorbaCoKirvenUnit::getReportNameByIndex(CORBA::Long index) {
  log(10, "Request for report name received");
  return CORBA::string_dup(m_reports.getName(index).c_str());
}

char* CCorbaCoKirvenUnit::getReportDescription(const char* reportName) {
  return CORBA::string_dup(m_reports.getDescription(reportName).c_str());
}

TORVA::CoOctetBuffer* CCorbaCoKirvenUnit::getReportBuffer(const char* reportName,
                                                          const char* reportPath) {
  log(10, "Request for report content received");
  // The returned sequence passes to the caller under the CORBA return mapping.
  return m_reports.produce(reportName, reportPath);
}

void CCorbaCoKirvenUnit::terminate() {
  // The lines still waiting get one logger time, both servants' together;
  // what is left then is counted on the standard error stream.
  const CORBA::ULong loggerTimeMs = manager->getLoggerCallTimeoutMs();
  // The deadline is taken once, so whatever the unit's queue uses leaves that much less for the
  // controller's queue.
  const CCoLogSender::Clock::time_point deadline =
      CCoLogSender::Clock::now() + std::chrono::milliseconds(loggerTimeMs);
  // This line is logged before the queue finishes, so it is among the lines still sent.
  log(10, "ICoKirvenUnit::terminate invoked.");
  m_logQueue.finish(m_stringLogPrefix, deadline);
  m_pSchemeController->finishLogging(deadline);
  // The servant's own manager reference: getInstance would take one more.
  manager->getOrb()->shutdown(false);
}

CORBA::Object_ptr CCorbaCoKirvenUnit::getSchemeControllerInstance() {
  log(10, "Request for the Scheme Controller received");
  if (!m_pSchemeController) return CORBA::Object::_nil();
  return m_pSchemeController->_this();
}

CORBA::Object_ptr CCorbaCoKirvenUnit::getCapeUnitControllerInstance() {
  log(10, "Request for CAPE-OPEN Controller received");
  // This always returns nil.
  return CORBA::Object::_nil();
}

// The verbosity is ignored.
void CCorbaCoKirvenUnit::setMaximumVerbosity(CORBA::Long) {}

void CCorbaCoKirvenUnit::setLoggingObject(TORVA::ICoLogger_ptr logger) {
  manager->limitLoggerCalls(logger);
  m_logQueue.setLogger(logger);
  log(2, "Logging Object has been retrieved in KIRVEN");
}

void CCorbaCoKirvenUnit::log(CORBA::Long p_lLevel, const std::string& p_stringText) {
  // Each line carries the prefix that is current when it is logged.
  m_logQueue.log(p_lLevel, m_stringLogPrefix, p_stringText);
}

std::string CCorbaCoKirvenUnit::logPrefix(const std::string& p_stringName) {
  return "KIRVEN(" + LogPrefixName::of(p_stringName) + "):";
}

void CCorbaCoKirvenUnit::publishIOR() {
  // The variable is defined as a string variable, with default none, only when rp-var-object finds
  // none. That way the rpsetvar that follows always finds it.
  m_pSchemeController->doMenuCommand(
      "(if (not (rp-var-object 'co-simulation/ior_ICoKirvenUnit))  "
      "(rp-var-define 'co-simulation/ior_ICoKirvenUnit 'none 'string #f))");
  m_pSchemeController->doMenuCommand(
      ("(rpsetvar 'co-simulation/ior_ICoKirvenUnit '" + m_stringIOR + ")").c_str());
}
