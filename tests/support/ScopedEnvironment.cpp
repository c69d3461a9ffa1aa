/*
 * Saves whether the variable existed and its value before setting or removing it; the destructor
 * puts back that value or that absence.
 */
#include "ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const std::string& name, const char* value) : m_name(name) {
  const char* previous = std::getenv(name.c_str());
  m_bHadValue = previous != nullptr;
  if (previous) m_previous = previous;
  if (value) {
    setenv(name.c_str(), value, 1);
  } else {
    unsetenv(name.c_str());
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_bHadValue) {
    setenv(m_name.c_str(), m_previous.c_str(), 1);
  } else {
    unsetenv(m_name.c_str());
  }
}
