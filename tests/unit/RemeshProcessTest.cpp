// The mesh generator that a Calculate of the unit in kirven-host starts,
// against the life of the host: it runs in a process group of its own, yet
// the terminal's interrupt and hang-up to the host's job reach it, and a
// host that dies, even by SIGKILL, takes it along.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackPort.h"
#include "MeshGeneratorSetUp.h"
#include "ProcessEnd.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

namespace {

using std::chrono::seconds;

// Whether a server could listen on the loopback port now, as a restarted
// one would (reusing the address, so that connections that are closing do
// not count, only a socket that still listens).
bool canListenOn(int p_iPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(p_iPort));
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 1) == 0;
  ::close(fd);
  return free;
}

class RemeshProcessTest : public UnitRemoteFixture {
protected:
  // A case that remeshes on its first Calculate, with the stand-in
  // generator installed; it hangs once it has written its outputs.
  void startRemeshingPipe(const std::map<std::string, std::string>& p_extraEnvironment = {}) {
    UnitCase pipe;
    MeshGeneratorSetUp::requestRemesh(pipe);
    std::map<std::string, std::string> environment = m_generator.environment();
    environment.insert(p_extraEnvironment.begin(), p_extraEnvironment.end());
    environment["TOLVAR_STANDIN_HANG"] = "1";
    environment["TOLVAR_STANDIN_RECORD"] = record();
    start(pipe.fixture() + MeshGeneratorSetUp::rules(), environment, {}, true);
    m_unit->Restore("pipe.cas");
    connect();
  }

  std::string record() const { return m_records.file("standin-record.txt"); }

  // What the stand-in appended after its start: its process and its
  // helper's, and the signal that ended it, if one it notes did.
  std::vector<pid_t> generatorPids() const { return values<pid_t>("pid="); }
  std::vector<int> generatorSignals() const { return values<int>("signal="); }

  template <class T>
  std::vector<T> values(const std::string& p_stringKey) const {
    std::vector<T> out;
    std::ifstream in(record());
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, p_stringKey.size(), p_stringKey) == 0)
        out.push_back(static_cast<T>(std::stol(line.substr(p_stringKey.size()))));
    }
    return out;
  }

  // Calculate, which hangs in the generator; once the generator and its
  // helper run, the host gets the signal (its whole group when asked), and
  // then, while the Calculate waits, what is to follow the signal runs. The
  // Calculate ends without an answer, or with the mesh step's failure when
  // the host outlives the generator.
  void calculateAndSignalTheHost(int p_iSignal, bool p_bWholeGroup,
                                 const std::function<void()>& p_afterSignal = [] {}) {
    const pid_t host = m_pHost->process().pid();
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
      const auto deadline = std::chrono::steady_clock::now() + seconds(120);
      while (generatorPids().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      signalled = ::kill(p_bWholeGroup ? -host : host, p_iSignal) == 0;
      if (signalled) p_afterSignal();
    });
    EXPECT_ANY_THROW(m_unit->Calculate());
    signaller.join();
    ASSERT_TRUE(signalled) << "the generator never ran";
    ASSERT_EQ(2u, generatorPids().size()) << "the generator and its helper";
    EXPECT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
  }

  void expectTheGeneratorEnded() {
    for (const pid_t pid : generatorPids()) {
      if (ProcessEnd::within(pid, seconds(30))) continue;
      ADD_FAILURE() << "process " << pid << " of the generator outlived the host";
      ::kill(pid, SIGKILL);  // the test leaves nothing behind
    }
  }

  MeshGeneratorSetUp m_generator;
  TempDir m_records;
};

TEST_F(RemeshProcessTest, AHostKilledTakesTheGeneratorAlong) {
  startRemeshingPipe();
  calculateAndSignalTheHost(SIGKILL, false);
  expectTheGeneratorEnded();
  // Stopped as a generator that runs too long is: SIGTERM first.
  EXPECT_EQ(std::vector<int>{SIGTERM}, generatorSignals());
}

// The generator's keeper holds nothing of the host's: the port of a host
// killed mid-remesh is free at once, though the generator's group still has
// its grace to end, and so a server can be started on it again.
TEST_F(RemeshProcessTest, TheKilledHostsPortIsFreeAtOnce) {
  const int port = LoopbackPort::free();
  ASSERT_GT(port, 0);
  startRemeshingPipe({{"TORVA_ORB_ENDPOINT", "giop:tcp:127.0.0.1:" + std::to_string(port)}});
  ASSERT_FALSE(canListenOn(port)) << "the host does not listen on the port";
  long long freeAfterMs = -1;
  calculateAndSignalTheHost(SIGKILL, false, [&] {
    const auto killed = std::chrono::steady_clock::now();
    while (!canListenOn(port) && std::chrono::steady_clock::now() - killed < seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    freeAfterMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
  });
  // A behaviour bound: the generator's grace alone is 5 s.
  EXPECT_LT(freeAfterMs, 1000) << "milliseconds from the kill until the port was free";
  expectTheGeneratorEnded();
}

TEST_F(RemeshProcessTest, TheTerminalsInterruptAndHangUpReachTheGenerator) {
  for (const int signal : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    startRemeshingPipe();
    calculateAndSignalTheHost(signal, true);
    expectTheGeneratorEnded();
    // The generator had the signal itself, not only the stop that follows
    // its host's end.
    EXPECT_EQ(std::vector<int>{signal}, generatorSignals());
    std::filesystem::remove(record());
  }
}

}  // namespace
