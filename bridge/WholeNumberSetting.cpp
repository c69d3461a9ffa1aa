/*
 * Reads the named environment variable on every call and turns it into an unsigned value between a
 * minimum and a maximum. When the text is not taken, it falls back to the default or to the
 * maximum and fills a refusal line.
 */
#include "WholeNumberSetting.h"

#include <cerrno>
#include <cstdlib>

WholeNumberSetting::WholeNumberSetting(const char* p_szName, unsigned long p_ulDefault,
                                       unsigned long p_ulMinimum, unsigned long p_ulMaximum,
                                       AboveMaximum p_eAboveMaximum)
    : m_szName(p_szName),
      m_ulDefault(p_ulDefault),
      m_ulMinimum(p_ulMinimum),
      m_ulMaximum(p_ulMaximum),
      m_eAboveMaximum(p_eAboveMaximum) {}

unsigned long WholeNumberSetting::read(std::string& p_stringRefusal) const {
  p_stringRefusal.clear();
  const char* text = std::getenv(m_szName);
  if (text == nullptr) return m_ulDefault;
  const std::string refused = std::string(m_szName) + "=\"" + text + "\"";
  errno = 0;
  char* end = nullptr;
  // ERANGE marks a value beyond unsigned long long; errno was cleared first so that a stale value
  // cannot count.
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Digits alone: strtoull would take a sign or leading blanks too.
  const bool digits = *text >= '0' && *text <= '9' && *end == '\0';
  // Only a text made of digits can count as above the maximum: "-5" or "12x" is refused as not a
  // whole number and is never clamped.
  const bool aboveMaximum = digits && (errno == ERANGE || value > m_ulMaximum);
  if (aboveMaximum && m_eAboveMaximum == USE_MAXIMUM) {
    p_stringRefusal = refused + " is above its maximum of " + std::to_string(m_ulMaximum) +
                      "; using " + std::to_string(m_ulMaximum);
    return m_ulMaximum;
  }
  // With minimum 1, maximum 100 and default 10: "0" and "" give 10, "250" gives 10 under
  // USE_DEFAULT or 100 under USE_MAXIMUM, and "42" gives 42.
  if (!digits || aboveMaximum || value < m_ulMinimum) {
    p_stringRefusal = refused + " is not a whole number from " + std::to_string(m_ulMinimum) + " to " +
                      std::to_string(m_ulMaximum) + "; using " + std::to_string(m_ulDefault);
    return m_ulDefault;
  }
  return static_cast<unsigned long>(value);
}
