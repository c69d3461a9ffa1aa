#ifndef TORVA_C_LOCALE_SCOPE_H
#define TORVA_C_LOCALE_SCOPE_H

#include <clocale>
#include <locale.h>

// Switches the calling thread to the "C" locale for its lifetime, so that
// numbers are written and read with a decimal point whatever locale the
// host process has set.
class CLocaleScope {
public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

  // The process-wide "C" locale object, for the *_l conversion functions.
  static locale_t cLocale();

private:
  locale_t m_previous;
};

#endif
