// The mesh generator that a Calculate of the unit in kirven-host starts,
// against the life of the host: it runs in a process group of its own, yet
// the terminal's interrupt and hang-up to the host's job reach it, and a
// host that dies, even by SIGKILL, takes it along.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcessEnd.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

namespace {

using std::chrono::seconds;

class RemeshProcessTest : public UnitRemoteFixture {
protected:
  // A case that remeshes on its first Calculate, with the stand-in
  // generator installed; it hangs once it has written its outputs.
  void startRemeshingPipe() {
    const std::string version = "2.4.6";
    const std::string templates = m_install.path() + "/kirven6.3.26/addons/corba/lib";
    std::filesystem::create_directories(templates);
    std::ofstream(templates + "/master_journal.jou") << "/ master journal\n";
    std::ofstream(templates + "/kirven_journal.jou") << "/ kirven journal\n";
    const std::string bin = m_install.path() + "/tolvar" + version + "/ntx86";
    std::filesystem::create_directories(bin);
    if (!std::filesystem::is_symlink(bin + "/tolvar.exe"))
      std::filesystem::create_symlink(TORVA_TOLVAR_STANDIN, bin + "/tolvar.exe");

    UnitCase pipe;
    pipe.addParameter("geometry-parameterization", "integer", "1");
    pipe.addParameter("geometry-model-name", "option", "\"duct\"");
    pipe.addParameter("geometry-tolvar-version", "option", "\"" + version + "\"");
    start(pipe.fixture() +
              "menu exact (getversion)\nanswer 6.3.26\nend\n"
              "menu prefix file write-bc \nend\n"
              "menu prefix file interpolate write-data \nend\n",
          {{"KIRVEN_INC", m_install.path()},
           {"KIRVEN6_HOME", m_install.path()},
           {"TOLVAR_STANDIN_HANG", "1"},
           {"TOLVAR_STANDIN_RECORD", record()}},
          {}, true);
    m_unit->Restore("pipe.cas");
    connect();
  }

  std::string record() const { return m_install.path() + "/standin-record.txt"; }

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
  // helper run, the host gets the signal (its whole group when asked). The
  // Calculate ends without an answer, or with the mesh step's failure when
  // the host outlives the generator.
  void calculateAndSignalTheHost(int p_iSignal, bool p_bWholeGroup) {
    const pid_t host = m_pHost->process().pid();
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
      const auto deadline = std::chrono::steady_clock::now() + seconds(120);
      while (generatorPids().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      signalled = ::kill(p_bWholeGroup ? -host : host, p_iSignal) == 0;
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

  TempDir m_install;
};

TEST_F(RemeshProcessTest, AHostKilledTakesTheGeneratorAlong) {
  startRemeshingPipe();
  calculateAndSignalTheHost(SIGKILL, false);
  expectTheGeneratorEnded();
  // Stopped as a generator that runs too long is: SIGTERM first.
  EXPECT_EQ(std::vector<int>{SIGTERM}, generatorSignals());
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
