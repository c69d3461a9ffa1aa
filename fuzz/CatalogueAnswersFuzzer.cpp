// The report catalogue over any answers of the solver: the input is the
// queue of answers, separated by zero bytes, that the stand-in solver gives
// to the catalogue's commands in turn (the last one repeats). Whatever the
// answers, the catalogue builds, and every command it sends is one
// well-formed Scheme expression.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CAvailableReports.h"
#include "Mirvak.h"
#include "ScriptedSolver.h"

namespace {

const std::size_t kMaxAnswers = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool hooked = Mirvak::loadMirvakProcs();
  if (!hooked) std::abort();
  ScriptedSolver& solver = ScriptedSolver::instance();
  solver.reset();

  std::vector<std::string> answers(1);
  for (size_t i = 0; i < size && answers.size() <= kMaxAnswers; ++i) {
    if (data[i] == '\0') {
      answers.emplace_back();
    } else {
      answers.back() += static_cast<char>(data[i]);
    }
  }
  if (answers.size() > kMaxAnswers) answers.pop_back();
  for (const ScriptedSolver::MatchTarget target : {ScriptedSolver::MENU, ScriptedSolver::COMMAND}) {
    ScriptedSolver::Rule rule;
    rule.target = target;
    rule.kind = ScriptedSolver::PREFIX;
    rule.answers.assign(answers.begin(), answers.end());
    solver.addRule(rule);
  }

  {
    CAvailableReports catalogue(TORVA::ILogger::_nil());
    catalogue.getAvailableReports();
    catalogue.getAvailableReportsMap();
    catalogue.getPCAAvailableReportsMap();
    catalogue.getVelocityComponentMap();
    catalogue.getResidualReport();
  }
  const std::vector<std::string> malformed = solver.malformed();
  if (!malformed.empty()) {
    std::fprintf(stderr, "malformed command: %s\n", malformed.front().c_str());
    std::abort();
  }
  return 0;
}
