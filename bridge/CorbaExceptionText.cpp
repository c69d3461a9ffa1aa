/*
 * Turns a CORBA exception into one line: the repository id alone, or, for a system exception, also
 * its minor code in hex, omniORB's name for that code when it has one, and its completion status,
 * all in parentheses.
 */
#include "CorbaExceptionText.h"

#include <cstdio>

std::string CorbaExceptionText::describe(const CORBA::Exception& p_exception) {
  std::string text = p_exception._rep_id();
  const CORBA::SystemException* system = CORBA::SystemException::_downcast(&p_exception);
  if (!system) return text;
  char minor[32];
  std::snprintf(minor, sizeof minor, " (minor 0x%lx", static_cast<unsigned long>(system->minor()));
  text += minor;
  if (const char* name = system->NP_minorString()) text += std::string(" ") + name;
  static const char* const kCompletion[] = {"COMPLETED_YES", "COMPLETED_NO", "COMPLETED_MAYBE"};
  const int completed = static_cast<int>(system->completed());
  if (completed >= 0 && completed <= 2) text += std::string(", ") + kCompletion[completed];
  return text + ")";
}
