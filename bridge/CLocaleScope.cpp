/*
 * Construction sets the calling thread to one shared "C" locale; destruction restores the previous
 * one.
 */
#include "CLocaleScope.h"

CLocaleScope::CLocaleScope() : m_previous(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(m_previous); }

locale_t CLocaleScope::cLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}
