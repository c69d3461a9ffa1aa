#ifndef TORVA_C_HOST_ANSWER_H
#define TORVA_C_HOST_ANSWER_H

#include <string>
#include <vector>

// Takes over the heap texts and name lists the bridge hands out, releases
// them, and gives the servants plain copies.
class CHostAnswer {
 public:
  // The text, released; false (and the output empty) for a null text.
  static bool takeText(char* p_szText, std::string& p_stringOut);
  // The text, released; "" for a null text.
  static std::string takeText(char* p_szText);
  // The names, released. The host reports failure with the single answer
  // "#f", which lists nothing: it gives no name.
  static std::vector<std::string> takeList(char** p_aszList);

  // A host property of a parameter (Mirvak::getParameterProperty); false
  // when the bridge gives no text at all.
  static bool property(const char* p_szName, const char* p_szProperty, std::string& p_stringOut);
  static std::string property(const char* p_szName, const char* p_szProperty);
  // A property holding a Scheme list, split into its elements.
  static std::vector<std::string> listProperty(const char* p_szName, const char* p_szProperty);

 private:
  CHostAnswer() = delete;
};

#endif
