#ifndef TORVA_WHOLE_NUMBER_SETTING_H
#define TORVA_WHOLE_NUMBER_SETTING_H

#include <string>

// A setting of the environment that holds a whole number, read afresh at
// each read. Unset, it gives its default. A value it cannot take, the empty
// one included, is not used: the read says what it used instead, in a line
// that names the setting and the value refused, for the caller to put where
// its mode records such lines.
class WholeNumberSetting {
public:
  // What a number above the maximum gets.
  enum AboveMaximum { USE_DEFAULT, USE_MAXIMUM };

  WholeNumberSetting(const char* p_szName, unsigned long p_ulDefault, unsigned long p_ulMinimum,
                     unsigned long p_ulMaximum, AboveMaximum p_eAboveMaximum = USE_DEFAULT);

  // The value to use. p_stringRefusal is left empty when the setting's own
  // value is used (or it is unset), else it says why not and what is used.
  unsigned long read(std::string& p_stringRefusal) const;

private:
  const char* m_szName;
  unsigned long m_ulDefault;
  unsigned long m_ulMinimum;
  unsigned long m_ulMaximum;
  AboveMaximum m_eAboveMaximum;
};

#endif
