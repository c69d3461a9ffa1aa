/*
 * Passes client Scheme and text-interface commands to the solver through Mirvak and turns the
 * command channel's status into CORBA system exceptions. Menu commands are wrapped in a
 * ti-menu-load-string call and then go through execScheme or execSchemeToString, so the length
 * limit and status checks apply to the wrapped text. File transfers go to CCoOctetFile. Logging
 * goes to the controller's own queue, whose failure hook and final drain the unit drives.
 */
#include "CCorbaSchemeController.h"

#include <cstring>
#include <string>
#include <utility>

#include "CCoOctetFile.h"
#include "CoSimErrors.h"
#include "CommandChannel.h"
#include "Mirvak.h"

namespace {

const char kLogPrefix[] = "CoCorbaSchemeController:";
// With "abc", the wrapper gives (ti-menu-load-string "abc").
const char kMenuOpen[] = "(ti-menu-load-string \"";
const char kMenuClose[] = "\")";

const char* orEmpty(const char* p_szText) { return p_szText ? p_szText : ""; }

void refuseOversizedCommand(const char* p_szCommand) {
  // A command of kBufferSize characters or more is refused before anything is sent.
  if (std::strlen(p_szCommand) >= CommandChannel::kBufferSize) {
    throw CORBA::IMP_LIMIT(CoSimErrors::COMMAND_TOO_LONG, CORBA::COMPLETED_NO);
  }
}

// The channel refuses what does not fit it; the client learns of it.
void checkPosted() {
  switch (CommandChannel::instance().lastStatus()) {
    case CommandChannel::POST_COMMAND_TOO_LONG:
      throw CORBA::IMP_LIMIT(CoSimErrors::COMMAND_TOO_LONG, CORBA::COMPLETED_NO);
    case CommandChannel::POST_ANSWER_TOO_LONG:
      // COMPLETED_YES, because the command has already run and only its answer was lost.
      throw CORBA::IMP_LIMIT(CoSimErrors::ANSWER_TOO_LONG, CORBA::COMPLETED_YES);
    default:
      break;
  }
}

// The text is not escaped, and null gives an empty menu command.
std::string menuCommand(const char* p_szCommand) {
  return std::string(kMenuOpen) + orEmpty(p_szCommand) + kMenuClose;
}

}  // namespace

CCorbaSchemeController::CCorbaSchemeController()
    : m_logQueue(manager->getLoggerCallTimeoutMs()) {}

CCorbaSchemeController::~CCorbaSchemeController() = default;

void CCorbaSchemeController::execScheme(const char* command) {
  command = orEmpty(command);
  refuseOversizedCommand(command);
  Mirvak::execSchemeVerbatim(command);
  // The status is read right after the post, so it belongs to this command.
  checkPosted();
}

char* CCorbaSchemeController::execSchemeToString(const char* command) {
  command = orEmpty(command);
  refuseOversizedCommand(command);
  const char* answer = Mirvak::execSchemeVerbatimToString(command);
  checkPosted();
  // A host that answered nothing gives an empty text.
  if (CommandChannel::instance().lastStatus() == CommandChannel::POST_NULL_ANSWER) {
    return CORBA::string_dup("");
  }
  return CORBA::string_dup(orEmpty(answer));
}

void CCorbaSchemeController::doMenuCommand(const char* command) {
  execScheme(menuCommand(command).c_str());
}

char* CCorbaSchemeController::doMenuCommandToString(const char* command) {
  return execSchemeToString(menuCommand(command).c_str());
}

void CCorbaSchemeController::setRpVar(const char* variableName, const char* value) {
  // No literal check here, since the name and value stand in a plain Scheme expression: ("x", "3")
  // gives (rpsetvar 'x 3).
  const std::string command =
      std::string("(rpsetvar '") + orEmpty(variableName) + " " + orEmpty(value) + ")";
  execScheme(command.c_str());
}

char* CCorbaSchemeController::getRpVar(const char* variableName) {
  // The name stands inside the text command's string literal.
  CoSimErrors::requireLiteralSafe(variableName);
  const std::string inner = std::string("(rpgetvar '") + variableName + ")";
  CORBA::String_var answer = doMenuCommandToString(inner.c_str());
  // The answer begins with the echo of (rpgetvar 'name).
  const std::size_t echo = 12 + std::strlen(variableName);
  if (std::strlen(answer.in()) < echo) return CORBA::string_dup("");
  return CORBA::string_dup(answer.in() + echo);
}

void CCorbaSchemeController::uploadFile(const char* fileName, const TORVA::CoOctetBuffer& content) {
  // This follows CCoOctetFile::write's replace-or-write-in-place rules.
  CCoOctetFile::write(fileName, content);
}

TORVA::CoOctetBuffer* CCorbaSchemeController::downloadFile(const char* fileName) {
  return CCoOctetFile::read(fileName);
}

// The verbosity is ignored.
void CCorbaSchemeController::setMaximumVerbosity(CORBA::Long) {}

void CCorbaSchemeController::setLoggingObject(TORVA::ICoLogger_ptr logger) {
  manager->limitLoggerCalls(logger);
  m_logQueue.setLogger(logger);
  log(2, "Logging Object has been retrieved in KIRVEN");
}

void CCorbaSchemeController::dropLoggerIfSame(TORVA::ICoLogger_ptr p_pFailed) {
  m_logQueue.dropLoggerIfSame(p_pFailed);
}

void CCorbaSchemeController::setLoggerFailureHook(CCoLogQueue::FailureHook p_hook) {
  m_logQueue.setFailureHook(std::move(p_hook));
}

void CCorbaSchemeController::finishLogging(CCoLogSender::Clock::time_point p_deadline) {
  // The deadline is the unit's, shared with its own queue.
  m_logQueue.finish(kLogPrefix, p_deadline);
}

void CCorbaSchemeController::log(CORBA::Long p_lLevel, const char* p_szText) {
  m_logQueue.log(p_lLevel, kLogPrefix, orEmpty(p_szText));
}
