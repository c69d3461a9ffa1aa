#ifndef TORVA_BENCHMARKS_CALCULATE_STEPS_H
#define TORVA_BENCHMARKS_CALCULATE_STEPS_H

#include <cstddef>
#include <string>
#include <vector>

#include "MaterialCallReplay.h"

// The calls of one counted Calculate in the order they happened, read from
// the call file that torva-simulator and kirven-host (--commands) share:
// the unit's material-object calls ("feed GetProp(...)") and its solver
// commands ("command TEXT", "command-for-answer TEXT").
class CalculateSteps {
public:
  struct Step {
    bool m_bCommand = false;     // a solver command, else a material-object call
    bool m_bForAnswer = false;   // a command whose answer the unit reads
    std::string m_stringObject;  // the material object's name
    std::string m_stringCommand;
    MaterialCallReplay m_call;
  };

  // The lines of the file from p_first up to p_end (counted from 0). False,
  // with the reason, for a line that is neither.
  bool read(const std::string& p_stringFile, std::size_t p_first, std::size_t p_end,
            std::string& p_stringReason);

  const std::vector<Step>& steps() const { return m_steps; }
  std::size_t commands() const;
  std::size_t materialCalls() const { return m_steps.size() - commands(); }
  // The order at a glance: "7 commands, feed 2, 3 commands, product 5, ...".
  std::string order() const;

  static std::size_t countLines(const std::string& p_stringFile);

private:
  std::vector<Step> m_steps;
};

#endif
