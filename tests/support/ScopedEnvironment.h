#ifndef TORVA_TEST_SCOPED_ENVIRONMENT_H
#define TORVA_TEST_SCOPED_ENVIRONMENT_H

#include <string>

// Sets (or, with a null value, removes) an environment variable for the
// object's lifetime, then restores it.
class ScopedEnvironment {
public:
  ScopedEnvironment(const std::string& name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string m_name;
  bool m_bHadValue;
  std::string m_previous;
};

#endif
