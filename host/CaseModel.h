#ifndef TORVA_HOST_CASE_MODEL_H
#define TORVA_HOST_CASE_MODEL_H

#include <memory>
#include <string>

// A computed case behind the scripted solver: it answers the text-interface
// commands it knows (case files, parameters, iterations, displays) and the
// Scheme commands through which a unit sets boundary conditions, solves and
// reads its outlets, so that a sample case shows numbers and pictures that
// respond to what a client does. Rules of a fixture still come first.
class CaseModel {
public:
  virtual ~CaseModel() = default;
  // The output of a text-interface command (what follows the echo); false
  // for a command the model does not know.
  virtual bool answerMenu(const std::string& p_stringText, std::string& p_stringOutput) = 0;
  // The answer to a Scheme command (what the interpreter prints); false for
  // a command the model does not know.
  virtual bool answerCommand(const std::string& p_stringCommand, std::string& p_stringAnswer) {
    return false;
  }

  // The model of that name ("pipe"), or null.
  static std::unique_ptr<CaseModel> create(const std::string& p_stringName);
};

#endif
