/*
 * Implements a remote logger servant that raises an exception only when asked to. Each of its
 * operations passes its text to raiseOnRequest first, then answers normally.
 */
#include "TestLogger.h"

#include <cstring>

// The members hold quotes, a newline, a tab, a lone space and a negative code, so they test how
// the transport copies exception text and numbers.
const TORVA::ETorvaUnknown TestLogger::kFailure(-7, "logger \"failed\"\n\tsee below", " ",
                                                "ILogger", "logMessage", "more information");

namespace {
// Only an exact, case-sensitive "raise" raises. Texts such as "raise " or "Raise" pass through.
void raiseOnRequest(const char* p_szText) {
  if (std::strcmp(p_szText, "raise") == 0) throw TestLogger::kFailure;
}
}  // namespace

void TestLogger::logMessage(TORVA::LogType, const char* message) { raiseOnRequest(message); }

void TestLogger::popUpMessage(const char* message) { raiseOnRequest(message); }

TORVA::AnswerType TestLogger::popUpYesNoQuestion(const char* question) {
  raiseOnRequest(question);
  // Once raiseOnRequest lets the question through, the answer is always yes.
  return TORVA::ANSWER_YES;
}

TORVA::AnswerType TestLogger::popUpOkCancelQuestion(const char* question) {
  raiseOnRequest(question);
  // Once raiseOnRequest lets the question through, the answer is always cancel.
  return TORVA::ANSWER_CANCEL;
}
