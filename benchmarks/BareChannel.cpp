/*
 * Runs a host event loop on a thread of its own, over the scripted solver reset and set to answer
 * "#t" at once, until the object is destroyed. The round trips send commands through the Mirvak
 * bridge to that loop. When the Mirvak procedures cannot be loaded, no thread starts and the
 * destructor does nothing.
 */
#include "BareChannel.h"

#include <chrono>

#include "Mirvak.h"
#include "ScriptedSolver.h"

extern "C" int NextEvent();

namespace {

ScriptedSolver& resetSolver() {
  ScriptedSolver& solver = ScriptedSolver::instance();
  solver.reset();
  return solver;
}

}  // namespace

// resetSolver runs in the initializer list, so the solver is reset before m_loop is built on it.
BareChannel::BareChannel() : m_bReady(false), m_loop(resetSolver(), &NextEvent) {
  if (!Mirvak::loadMirvakProcs()) return;
  ScriptedSolver::instance().setImmediateAnswer("#t");
  Mirvak::setMultithreaded(true);
  m_host = std::thread([this] { m_loop.run(std::chrono::steady_clock::now() + std::chrono::hours(1)); });
  m_bReady = true;
}

BareChannel::~BareChannel() {
  if (!m_bReady) return;
  m_loop.stop();
  m_host.join();
  Mirvak::setMultithreaded(false);
  ScriptedSolver::instance().setImmediateAnswer(nullptr);
}

char* BareChannel::roundTrip() { return Mirvak::execSchemeToString("(rp-host?)"); }

void BareChannel::roundTrip(const char* p_szCommand, bool p_bForAnswer) {
  if (p_bForAnswer) {
    Mirvak::execSchemeVerbatimToString(p_szCommand);
  } else {
    Mirvak::execSchemeVerbatim(p_szCommand);
  }
}
