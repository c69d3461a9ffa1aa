#ifndef TORVA_C_NUMBER_TEXT_H
#define TORVA_C_NUMBER_TEXT_H

#include <omniORB4/CORBA.h>

#include <string>

// Numbers to and from the solver's texts, always in the "C" locale whatever
// locale the host process has set.
class CNumberText {
 public:
  // The shortest text that reads back as the same double ("101325.25",
  // "0.3333333333333333", "1e+20").
  static std::string fromDouble(double p_dValue);
  static std::string fromLong(CORBA::Long p_lValue);

  // The number at the start of the text (after blanks); false, and the
  // output untouched, when the text is null or does not begin with a finite
  // number.
  static bool parseDouble(const char* p_szText, double& p_dValue);
  // The same for a base-10 integer, clamped to the 32-bit range.
  static bool parseLong(const char* p_szText, CORBA::Long& p_lValue);

  // The parsed number, or 0 when there is none.
  static double toDouble(const char* p_szText);
  static CORBA::Long toLong(const char* p_szText);

 private:
  CNumberText() = delete;
};

#endif
