/*
 * Wraps the bridge's answers for the species methods. Parsers turn answer texts into clamped ints,
 * C-locale doubles or float vectors, and takeText moves a heap text into a std::string before
 * freeing it. The fail helpers raise a CAPE-OPEN solving error through Mirvak::fail. The check
 * helpers instead log through Mirvak::logError and return false, leaving the caller to decide what
 * follows.
 */
#include "SpeciesSupport.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdlib.h>
#include <memory>

#include "CLocaleScope.h"
#include "Mirvak.h"

namespace SpeciesSupport {

std::string copyAnswer(const char* p_szAnswer) { return p_szAnswer ? p_szAnswer : ""; }

int parseCount(const char* p_szAnswer) {
  if (!p_szAnswer) return 0;
  errno = 0;
  // strtol stops at the first character that is not a digit, so "42 species" gives 42 and an
  // answer with no leading number gives 0.
  const long value = std::strtol(p_szAnswer, nullptr, 10);
  // Where long is wider than int, values beyond int are clamped, not truncated: "3000000000" gives
  // INT_MAX.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double parseNumber(const char* p_szText) {
  if (!p_szText) return 0.0;
  // The C locale reads "1.5" as 1.5 even when the process locale uses a decimal comma.
  return strtod_l(p_szText, nullptr, CLocaleScope::cLocale());
}

std::vector<float> parseFloats(const char* p_szText) {
  float* values = nullptr;
  const int count = Mirvak::schemeListToFloatArray(p_szText, &values);
  // The array is released with delete[] on every return, the empty one included.
  std::unique_ptr<float[]> owner(values);
  if (!values || count <= 0) return {};
  return std::vector<float>(values, values + count);
}

bool takeText(char* p_szText, std::string& p_strOut) {
  p_strOut.clear();
  if (!p_szText) return false;
  p_strOut = p_szText;
  // The content is copied into p_strOut before the heap text is freed.
  Mirvak::freeString(p_szText);
  return true;
}

void failCalculate(const std::string& p_strMessage) {
  Mirvak::fail<CAPEOPEN100::Common::Error::ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                                              p_strMessage.c_str());
}

void failMismatch(const std::string& p_strWhat) {
  failCalculate("ERROR:  The species data of the KIRVEN case do not agree: " + p_strWhat + "\n");
}

std::size_t checkCounts(int p_nPublic, int p_nPrivate) {
  if (p_nPublic < 0 || p_nPrivate < 0) {
    failMismatch(Mirvak::format("%d public and %d private species counted", p_nPublic,
                                p_nPrivate));
  }
  // Both counts are known to be non-negative here, so the size_t sum cannot wrap from a negative
  // int; 3 public and 2 private give 5.
  return static_cast<std::size_t>(p_nPublic) + static_cast<std::size_t>(p_nPrivate);
}

bool checkSymbol(const char* p_szName) {
  if (Mirvak::isSchemeSymbol(p_szName)) return true;
  Mirvak::logError("ERROR:  This name cannot be placed in a KIRVEN command:  ",
                   p_szName ? p_szName : "(null)");
  return false;
}

bool escapeOrLog(const char* p_szText, std::string& p_strOut) {
  if (Mirvak::escapeSchemeString(p_szText, p_strOut)) return true;
  Mirvak::logError("ERROR:  This text cannot be placed in a KIRVEN command:  ",
                   p_szText ? p_szText : "(null)");
  return false;
}

bool checkFinite(const float* p_pfValues, int p_nCount) {
  // The check stops at the first NaN or infinity and logs once; a count of 0 or less passes.
  for (int i = 0; i < p_nCount; ++i) {
    if (!std::isfinite(p_pfValues[i])) {
      Mirvak::logError("ERROR:  A value that is not a finite number cannot be written to the "
                       "KIRVEN case.",
                       nullptr);
      return false;
    }
  }
  return true;
}

// Every value below 1e-20 becomes 0, negative ones included: 5e-21 gives 0, and so does -0.3.
float floorFraction(float p_fValue) { return p_fValue < 1e-20f ? 0.0f : p_fValue; }

// A positive (inflow) value gives 0 and a negative one gives its magnitude: -2.5 gives 2.5, and 0
// gives 0.
float clipFlow(float p_fValue) { return p_fValue > 0.0f ? 0.0f : std::fabs(p_fValue); }

}  // namespace SpeciesSupport
