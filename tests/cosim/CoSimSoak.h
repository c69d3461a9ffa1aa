#ifndef TORVA_TESTS_COSIM_CO_SIM_SOAK_H
#define TORVA_TESTS_COSIM_CO_SIM_SOAK_H

#include <string>
#include <utility>
#include <vector>

#include "TORVA.hh"

// Several clients at once issue a mix of co-simulation operations against
// one unit whose logger is attached: setting the description (each text
// unique, so its line marks the operation), counting inputs, reading an
// output by index (three lines), iterating, reading the description. Shared
// by the soak test and the soak benchmark.
class CoSimSoak {
public:
  typedef std::pair<CORBA::Long, std::string> Line;

  // p_iOperations in all, spread evenly over p_iClients threads.
  CoSimSoak(int p_iClients, int p_iOperations);

  // Runs every client's operations to the end. False, with the first
  // failure, when an operation raised.
  bool run(TORVA::ICoKirvenUnit_ptr p_pUnit, std::string* p_pError) const;

  // What is wrong with the lines the logger took during run: a line lost,
  // repeated, foreign, or out of its operation's order. Empty when none.
  std::vector<std::string> check(const std::vector<Line>& p_lines) const;

  int operations() const { return m_iClients * m_iPerClient; }

private:
  void runClient(TORVA::ICoKirvenUnit_ptr p_pUnit, int p_iClient, std::string* p_pError) const;
  int kindOf(int p_iClient, int p_iOperation) const { return (p_iClient + p_iOperation) % 5; }

  int m_iClients;
  int m_iPerClient;
};

#endif
