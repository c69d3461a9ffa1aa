#ifndef TORVA_SIMULATOR_CALL_H
#define TORVA_SIMULATOR_CALL_H

#include <string>
#include <vector>

// One call a simulator stand-in took: the object's name, the operation and
// its arguments as texts. Its text reads like the call, for example
// "GetProp(fraction, Overall, [h2o co2], , mole)" or
// "SetProp(pressure, Overall, [], , , [101325])": lists in brackets, their
// items separated by one blank, numbers in the shortest form that reads back
// to the same double.
struct SimulatorCall {
  std::string m_stringObject;
  std::string m_stringOperation;
  std::vector<std::string> m_astringArguments;

  std::string text() const;

  static std::string number(double p_dValue);
  static std::string list(const std::vector<std::string>& p_astringItems);
  static std::string list(const std::vector<double>& p_adItems);

  // A call as one line of a call file: the object's name, a blank and the
  // text, with line breaks and backslashes escaped ("\n", "\r", "\\").
  std::string fileLine() const;
  // The reverse of fileLine: the object's name and the call's text.
  static bool readFileLine(const std::string& p_stringLine, std::string& p_stringObject,
                           std::string& p_stringText);
};

#endif
