#ifndef TORVA_HOST_CASE_MODEL_H
#define TORVA_HOST_CASE_MODEL_H

#include <memory>
#include <string>

// A computed case behind the scripted solver: it answers the text-interface
// commands it knows (case files, parameters, iterations, displays), so that
// a sample case shows numbers and pictures that respond to what a client
// does. Rules of a fixture still come first.
class CaseModel {
public:
  virtual ~CaseModel() = default;
  // The output of a text-interface command (what follows the echo); false
  // for a command the model does not know.
  virtual bool answerMenu(const std::string& p_stringText, std::string& p_stringOutput) = 0;

  // The model of that name ("pipe"), or null.
  static std::unique_ptr<CaseModel> create(const std::string& p_stringName);
};

#endif
