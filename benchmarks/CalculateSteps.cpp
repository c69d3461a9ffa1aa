/*
 * Reads one slice of the shared call file into steps, each a solver command or a material-object
 * call, then counts them and summarizes their order; countLines taken before and after a Calculate
 * gives the slice's bounds.
 */
#include "CalculateSteps.h"

#include <fstream>

#include "SimulatorCall.h"

bool CalculateSteps::read(const std::string& p_stringFile, std::size_t p_first, std::size_t p_end,
                          std::string& p_stringReason) {
  m_steps.clear();
  std::ifstream in(p_stringFile);
  std::size_t index = 0;
  // index counts the skipped lines too, so reading stops after line p_end - 1; a file that cannot
  // be opened reads nothing and fails below whenever p_end is above 0.
  for (std::string line; index < p_end && std::getline(in, line); ++index) {
    if (index < p_first) continue;
    Step step;
    std::string text;
    if (!SimulatorCall::readFileLine(line, step.m_stringObject, text)) {
      p_stringReason = "not a call-file line: " + line;
      return false;
    }
    step.m_bForAnswer = step.m_stringObject == "command-for-answer";
    // A command-for-answer is a command too; clearing its object name lets order() group all
    // commands alike.
    step.m_bCommand = step.m_bForAnswer || step.m_stringObject == "command";
    if (step.m_bCommand) {
      step.m_stringObject.clear();
      step.m_stringCommand = text;
    } else if (!step.m_call.read(text, p_stringReason)) {
      return false;
    }
    m_steps.push_back(std::move(step));
  }
  if (index < p_end) {
    p_stringReason = p_stringFile + " ends before line " + std::to_string(p_end);
    return false;
  }
  return true;
}

std::size_t CalculateSteps::commands() const {
  std::size_t count = 0;
  for (const Step& step : m_steps) count += step.m_bCommand ? 1 : 0;
  return count;
}

std::string CalculateSteps::order() const {
  std::string order;
  for (std::size_t i = 0; i < m_steps.size();) {
    std::size_t run = i + 1;
    // Groups consecutive steps of one kind and object: command, command, feed, feed, feed, command
    // gives "2 commands, feed 3, 1 command".
    while (run < m_steps.size() && m_steps[run].m_bCommand == m_steps[i].m_bCommand &&
           m_steps[run].m_stringObject == m_steps[i].m_stringObject)
      ++run;
    const std::size_t count = run - i;
    if (!order.empty()) order += ", ";
    if (m_steps[i].m_bCommand) {
      order += std::to_string(count) + (count == 1 ? " command" : " commands");
    } else {
      order += m_steps[i].m_stringObject + " " + std::to_string(count);
    }
    i = run;
  }
  return order;
}

std::size_t CalculateSteps::countLines(const std::string& p_stringFile) {
  std::ifstream in(p_stringFile);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}
