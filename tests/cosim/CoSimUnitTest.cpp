// The co-simulation server across processes: kirven-host runs the library,
// the test is the client, over loopback, in each of the server's modes.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CCoLogQueue.h"
#include "ClientOrb.h"
#include "CoSimErrors.h"
#include "CoSimFixtures.h"
#include "CoSimHost.h"
#include "CoSimSoak.h"
#include "ProcessCapabilities.h"
#include "SimulatorCoLogger.h"
#include "SimulatorProcess.h"
#include "TextFile.h"

namespace {

using Line = SimulatorCoLogger::Line;

std::string toString(const TORVA::CoOctetBuffer& p_buffer) {
  return std::string(reinterpret_cast<const char*>(p_buffer.get_buffer()), p_buffer.length());
}

TORVA::CoOctetBuffer toBuffer(const std::string& p_stringBytes) {
  TORVA::CoOctetBuffer buffer;
  buffer.length(static_cast<CORBA::ULong>(p_stringBytes.size()));
  for (CORBA::ULong i = 0; i < buffer.length(); ++i) {
    buffer[i] = static_cast<CORBA::Octet>(p_stringBytes[i]);
  }
  return buffer;
}

// Runs the call and tells which system exception it raised, as
// "<name> <minor>", or "none".
std::string raised(const std::function<void()>& p_call) {
  try {
    p_call();
  } catch (const CORBA::SystemException& e) {
    return std::string(e._name()) + " " + std::to_string(e.minor());
  }
  return "none";
}

// As raised, followed by whether the call was completed: "<name> <minor>
// COMPLETED_NO", or "none".
std::string raisedAndCompleted(const std::function<void()>& p_call) {
  try {
    p_call();
  } catch (const CORBA::SystemException& e) {
    const char* completed = e.completed() == CORBA::COMPLETED_NO    ? "COMPLETED_NO"
                            : e.completed() == CORBA::COMPLETED_YES ? "COMPLETED_YES"
                                                                    : "COMPLETED_MAYBE";
    return std::string(e._name()) + " " + std::to_string(e.minor()) + " " + completed;
  }
  return "none";
}

std::string expected(const char* p_szName, CoSimErrors::Minor p_eMinor) {
  return std::string(p_szName) + " " + std::to_string(static_cast<unsigned>(p_eMinor));
}

// A logger servant of the test process with its reference.
struct Logger {
  Logger() : servant(new SimulatorCoLogger("logger")) {
    PortableServer::ObjectId_var id = ClientOrb::poa()->activate_object(servant);
    CORBA::Object_var object = ClientOrb::poa()->id_to_reference(id.in());
    reference = TORVA::ICoLogger::_narrow(object.in());
  }
  ~Logger() {
    try {
      PortableServer::ObjectId_var id = ClientOrb::poa()->servant_to_id(servant);
      ClientOrb::poa()->deactivate_object(id.in());
    } catch (const CORBA::Exception&) {
    }
    servant->_remove_ref();
  }
  SimulatorCoLogger* servant;
  TORVA::ICoLogger_var reference;
};

#ifdef SYS_cachestat
const long kCacheStat = SYS_cachestat;
#else
const long kCacheStat = 451;  // x86-64
#endif

void writeFile(const std::string& p_stringPath, const std::string& p_stringContent) {
  std::ofstream(p_stringPath, std::ios::binary) << p_stringContent;
}

// Pages of a file written but not yet on the disk (cachestat), or nothing
// where the kernel cannot tell.
std::optional<std::uint64_t> unflushedPages(const std::string& p_stringPath) {
  const int fd = open(p_stringPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct {
    std::uint64_t offset, length;  // length 0: to the end
  } range{0, 0};
  struct {
    std::uint64_t cached, dirty, writeback, evicted, recentlyEvicted;
  } state{};
  const long result = syscall(kCacheStat, fd, &range, &state, 0);
  close(fd);
  if (result != 0) return std::nullopt;
  return state.dirty + state.writeback;
}

// Whether unflushedPages sees a file written here until it is flushed (a
// file system in memory never flushes; an older kernel cannot tell).
bool flushesShowIn(const std::string& p_stringFolder) {
  const std::string probe = p_stringFolder + "/probe";
  writeFile(probe, std::string(8192, 'p'));
  const auto written = unflushedPages(probe);
  const int fd = open(probe.c_str(), O_WRONLY | O_CLOEXEC);
  const bool flushed = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  const auto after = unflushedPages(probe);
  unlink(probe.c_str());
  return written && after && *written > 0 && flushed && *after == 0;
}

// Runs kirven-host as root without the rights that let root write into any
// folder, give a file away, change another's file or set the attributes
// kept for the administrator, so that permissions bind it as they bind any
// other user. Anyone else is bound already.
std::vector<std::string> withoutOverrides() {
  if (geteuid() != 0) return {};
  const char* caps = "-dac_override,-dac_read_search,-fowner,-chown,-sys_admin";
  return {"/usr/bin/setpriv", std::string("--inh-caps=") + caps,
          std::string("--bounding-set=") + caps, "--"};
}

// The extended attributes of a file with their values.
std::map<std::string, std::string> attributesOf(const std::string& p_stringPath) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t size = listxattr(p_stringPath.c_str(), &names[0], names.size());
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    std::string value(65536, '\0');
    const ssize_t got = getxattr(p_stringPath.c_str(), name.c_str(), &value[0], value.size());
    attributes[name] = got < 0 ? "(unreadable)" : value.substr(0, static_cast<std::size_t>(got));
  }
  return attributes;
}

// An access ACL in the kernel's form (little-endian, entries by tag) that
// leaves the mode as it is and shares the file with another user with the
// group's rights, while the owning group itself may only read: a mode
// copied without its ACL gives that group the other user's rights.
std::string sharingAcl(mode_t p_mode) {
  std::string acl;
  const auto put = [&acl](std::uint32_t p_nValue, int p_nBytes) {
    for (int i = 0; i < p_nBytes; ++i) acl.push_back(static_cast<char>((p_nValue >> (8 * i)) & 0xFF));
  };
  const auto entry = [&put](std::uint16_t p_nTag, std::uint16_t p_nPermissions, std::uint32_t p_nId) {
    put(p_nTag, 2);
    put(p_nPermissions, 2);
    put(p_nId, 4);
  };
  const std::uint32_t none = 0xFFFFFFFF;
  const std::uint16_t group = (p_mode >> 3) & 7;
  put(2, 4);                                                          // the version
  entry(0x01, (p_mode >> 6) & 7, none);                               // the owner
  entry(0x02, group, 4321);                                           // another user
  entry(0x04, group & 4, none);                                       // the owning group
  entry(0x10, group, none);                                           // the mask
  entry(0x20, p_mode & 7, none);                                      // anyone else
  return acl;
}

// Gives a file what a user may have set on it: a note, an ACL that shares
// it and, where the test may, an attribute only the administrator may set.
// Returns what the file system refused.
std::string giveAttributes(const std::string& p_stringPath) {
  struct stat status;
  if (stat(p_stringPath.c_str(), &status) != 0) return "the file is gone";
  const std::string note = "shared with a colleague";
  const std::string acl = sharingAcl(status.st_mode);
  const std::vector<std::pair<std::string, std::string>> attributes = {
      {"user.note", note}, {"system.posix_acl_access", acl}, {"security.torva-note", "kept"}};
  std::string refused;
  for (const auto& attribute : attributes) {
    if (setxattr(p_stringPath.c_str(), attribute.first.c_str(), attribute.second.data(), attribute.second.size(),
                 0) != 0) {
      refused += " " + attribute.first + " (" + std::strerror(errno) + ")";
    }
  }
  return refused;
}

// A file the server is given to replace, in a folder of its own.
struct UploadCase {
  const char* name;
  bool rootOnly;  // another user's file can only be made by root
  // Makes the file in the folder; returns its name there.
  std::function<std::string(const std::string&)> make;
};

// Makes a character device node in the test's own folder, as the machine's
// null or full device is made, so that no test ever writes to the machine's
// own. False, with the reason, where the test may not make one or the
// folder's file system opens none.
bool makeDevice(const std::string& p_stringPath, unsigned p_nMajor, unsigned p_nMinor, std::string* p_pReason) {
  if (mknod(p_stringPath.c_str(), S_IFCHR | 0666, makedev(p_nMajor, p_nMinor)) != 0) {
    *p_pReason = std::string("mknod: ") + std::strerror(errno);
    return false;
  }
  const int fd = open(p_stringPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *p_pReason = std::string("open: ") + std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

std::vector<std::string> namesIn(const std::string& p_stringFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(p_stringFolder)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CoSimUnit : public ::testing::TestWithParam<ServerMode> {
protected:
  void start(const std::string& p_stringFixture = CoSimFixtures::kPipeCase,
             const std::map<std::string, std::string>& p_environment = {}) {
    m_pHost.reset(new CoSimHost(GetParam(), p_stringFixture, p_environment));
    std::string error;
    ASSERT_TRUE(m_pHost->start(&error)) << error;
  }
  void terminate() {
    std::string error;
    ASSERT_TRUE(m_pHost->terminate(&error)) << error;
  }
  TORVA::ICoKirvenUnit_ptr unit() { return m_pHost->unit(); }
  TORVA::ICoKirvenSchemeController_ptr controller() { return m_pHost->controller(); }

  std::unique_ptr<CoSimHost> m_pHost;
};

using H = CoSimHost;

struct OperationCase {
  const char* name;
  std::function<void(TORVA::ICoKirvenUnit_ptr, TORVA::ICoKirvenSchemeController_ptr)> call;
  std::vector<HostCommand> commands;
};

TEST_P(CoSimUnit, EveryOperationSendsItsCommands) {
  const std::string setValue =
      "(set-parameter-data \\\"inlet-velocity\\\" \\\"parameter-value\\\" \\\"value\\\" 2.500000)";
  const std::string getValue =
      "(ti-menu-load-string \"(get-parameter-data \\\"outlet-temperature\\\" "
      "\\\"parameter-value\\\" \\\"value\\\")\")";
  const char* driver = "display set hard-copy driver jpeg\n";
  const char* colour = "display set hard-copy color-mode color\n";
  const char* text = "display set windows text visible? yes\n";
  const char* hardCopy = "display hard-copy KirvenReport.jpg \n";
  const std::vector<OperationCase> cases = {
      {"no solver work",
       [](auto u, auto) {
         CORBA::String_var s = u->getComponentName();
         u->setComponentName("Pipe");
         s = u->getComponentDescription();
         u->setComponentDescription("a pipe");
         u->setMaximumVerbosity(7);
         CORBA::Object_var none = u->getCapeUnitControllerInstance();
         s = u->getReportDescription("Mesh");
         s = u->getReportNameByIndex(0);
       },
       {}},
      {"calculate, 10 iterations by default", [](auto u, auto) { u->calculate(); },
       {H::menu("solve iterate 10")}},
      {"calculate after setNrIterations 0",
       [](auto u, auto) {
         u->setNrIterations(0);
         u->calculate();
       },
       {H::menu("solve iterate 0")}},
      {"calculate after setNrIterations -3",
       [](auto u, auto) {
         u->setNrIterations(-3);
         u->calculate();
       },
       {H::menu("solve iterate -3")}},
      {"loadCase", [](auto u, auto) { u->loadCase("pipe.cas"); },
       {H::scheme("(ti-menu-load-string \"rc \\\"pipe.cas\\\"\")")}},
      {"loadData with a per-cent sign", [](auto u, auto) { u->loadData("pipe 100%s.dat"); },
       {H::scheme("(ti-menu-load-string \"rd \\\"pipe 100%s.dat\\\"\")")}},
      {"saveCase", [](auto u, auto) { u->saveCase("out/pipe.cas"); },
       {H::scheme("(ti-menu-load-string \"wc \\\"out/pipe.cas\\\"\")")}},
      {"saveData", [](auto u, auto) { u->saveData("C:/runs/pipe.dat"); },
       {H::scheme("(ti-menu-load-string \"wd \\\"C:/runs/pipe.dat\\\"\")")}},
      {"getNrInputParameters", [](auto u, auto) { u->getNrInputParameters(); },
       {H::menuAnswer("(get-Nr-of-Input-Parameters)")}},
      {"getInputParameterNameByIndex",
       [](auto u, auto) { CORBA::String_var s = u->getInputParameterNameByIndex(0); },
       {H::menuAnswer("(get-list-of-Input-Parameters)")}},
      {"setInputParameterValueByName",
       [](auto u, auto) { u->setInputParameterValueByName("inlet-velocity", 2.5f); },
       {H::menu(setValue)}},
      {"setInputParameterValueByIndex",
       [](auto u, auto) { u->setInputParameterValueByIndex(1, 300.0f); },
       {H::menuAnswer("(get-list-of-Input-Parameters)"),
        H::menu("(set-parameter-data \\\"inlet-temperature\\\" \\\"parameter-value\\\" "
                "\\\"value\\\" 300.000000)")}},
      {"getNrOutputParameters", [](auto u, auto) { u->getNrOutputParameters(); },
       {H::menuAnswer("(get-Nr-of-Output-Parameters)")}},
      {"getOutputParameterNameByIndex",
       [](auto u, auto) { CORBA::String_var s = u->getOutputParameterNameByIndex(1); },
       {H::menuAnswer("(get-list-of-Output-Parameters)")}},
      {"getOutputParameterValueByName",
       [](auto u, auto) { u->getOutputParameterValueByName("outlet-temperature"); },
       {H::schemeAnswer(getValue)}},
      {"getOutputParameterValueByIndex", [](auto u, auto) { u->getOutputParameterValueByIndex(0); },
       {H::menuAnswer("(get-list-of-Output-Parameters)"), H::schemeAnswer(getValue)}},
      {"getNrReports", [](auto u, auto) { u->getNrReports(); },
       {H::menuAnswer("view list-views")}},
      {"Boundary Conditions report",
       [](auto u, auto) { TORVA::CoOctetBuffer_var b = u->getReportBuffer("Boundary Conditions", ""); },
       {H::menu("file w-bc KirvenReport.txt")}},
      {"Residuals report",
       [](auto u, auto) { TORVA::CoOctetBuffer_var b = u->getReportBuffer("Residuals", "x/y/z"); },
       {H::menu(driver), H::menu(colour),
        H::menu("plot residuals \nyes \nyes \nyes \nyes \nyes \nyes \nyes \nyes \nyes\n"),
        H::menu(text), H::menu(hardCopy)}},
      {"Mesh report", [](auto u, auto) { TORVA::CoOctetBuffer_var b = u->getReportBuffer("Mesh", ""); },
       {H::menu(driver), H::menu(colour), H::menu("view restore-view isometric"),
        H::menu("display mesh \nyes \n"), H::menu(text), H::menu(hardCopy)}},
      {"Pressure contours in a view",
       [](auto u, auto) {
         TORVA::CoOctetBuffer_var b =
             u->getReportBuffer("Pressure", "Norda_CoReport_0002/contour/front");
       },
       {H::menu(driver), H::menu(colour), H::menu("view restore-view front"),
        H::menu("display contour pressure\n\n\n"), H::menu(text), H::menu(hardCopy)}},
      {"Temperature vectors in a view",
       [](auto u, auto) {
         TORVA::CoOctetBuffer_var b =
             u->getReportBuffer("Temperature", "Norda_CoReport_0002//vector velocity///back");
       },
       {H::menu(driver), H::menu(colour), H::menu("view restore-view back"),
        H::menu("display vector velocity temperature\n\n\n"), H::menu(text), H::menu(hardCopy)}},
      {"Pressure vectors, no view",
       [](auto u, auto) {
         TORVA::CoOctetBuffer_var b =
             u->getReportBuffer("Pressure", "Norda_CoReport_0002/vector velocity");
       },
       {H::menu(driver), H::menu(colour), H::menu("display vector velocity pressure\n\n\n"),
        H::menu(text), H::menu(hardCopy)}},
      {"Temperature, a path without slashes",
       [](auto u, auto) { TORVA::CoOctetBuffer_var b = u->getReportBuffer("Temperature", "front"); },
       {H::menu(driver), H::menu(colour), H::menu(text), H::menu(hardCopy)}},
      {"Temperature, an unknown kind",
       [](auto u, auto) {
         TORVA::CoOctetBuffer_var b = u->getReportBuffer("Temperature", "N/contours/side");
       },
       {H::menu(driver), H::menu(colour), H::menu("view restore-view side"), H::menu(text),
        H::menu(hardCopy)}},
      {"controller execScheme, per-cent signs unchanged",
       [](auto, auto c) { c->execScheme("(display \"100%s %d %n\")"); },
       {H::scheme("(display \"100%s %d %n\")")}},
      {"controller execSchemeToString",
       [](auto, auto c) { CORBA::String_var s = c->execSchemeToString("(co-exec co-answer)"); },
       {H::schemeAnswer("(co-exec co-answer)")}},
      {"controller doMenuCommand", [](auto, auto c) { c->doMenuCommand("solve iterate 5\n"); },
       {H::menu("solve iterate 5\n")}},
      {"controller doMenuCommandToString",
       [](auto, auto c) { CORBA::String_var s = c->doMenuCommandToString("view list-views"); },
       {H::menuAnswer("view list-views")}},
      {"controller setRpVar", [](auto, auto c) { c->setRpVar("co-simulation/run", "3"); },
       {H::scheme("(rpsetvar 'co-simulation/run 3)")}},
      {"controller getRpVar",
       [](auto, auto c) { CORBA::String_var s = c->getRpVar("co-simulation/run"); },
       {H::menuAnswer("(rpgetvar 'co-simulation/run)")}},
      {"files move without commands",
       [](auto, auto c) {
         c->uploadFile("moved.bin", toBuffer("x"));
         TORVA::CoOctetBuffer_var b = c->downloadFile("moved.bin");
         c->setMaximumVerbosity(3);
       },
       {}},
  };

  start();
  std::vector<HostCommand> all;
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_THROW(c.call(unit(), controller()));
    all.insert(all.end(), c.commands.begin(), c.commands.end());
  }
  terminate();
  EXPECT_EQ(all, m_pHost->commands());
}

// An input value reaches the solver as a text that reads back as the same
// float: "%f" where that holds, otherwise the shortest such text.
TEST_P(CoSimUnit, InputValuesReadBackAsTheFloatsGiven) {
  const std::vector<std::pair<float, std::string>> cases = {
      {2.5f, "2.500000"},
      {-0.1f, "-0.100000"},
      {123456789.0f, "123456792.000000"},
      {1.25e-7f, "1.25e-07"},
      {1.0f / 3.0f, "0.33333334"},
      {0.1234567f, "0.1234567"},
      {-6.5e-5f, "-0.000065"},
      {-6.25e-5f, "-6.25e-05"},
      {1e-40f, "1e-40"},
  };
  start();
  std::vector<HostCommand> sent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    unit()->setInputParameterValueByName("inlet-velocity", c.first);
    sent.push_back(H::menu("(set-parameter-data \\\"inlet-velocity\\\" \\\"parameter-value\\\" "
                           "\\\"value\\\" " + c.second + ")"));
    EXPECT_EQ(c.first, std::strtof(c.second.c_str(), nullptr));
  }
  terminate();
  EXPECT_EQ(sent, m_pHost->commands());
}

TEST_P(CoSimUnit, ReadsCountsNamesAndValuesAfterTheEcho) {
  const std::string value =
      "(ti-menu-load-string \"(get-parameter-data \\\"T\\\" \\\"parameter-value\\\" "
      "\\\"value\\\")\")";
  const std::string valueEcho = "(get-parameter-data \"T\" \"parameter-value\" \"value\")";
  // Raw answers, so that they can be shorter than the echo.
  const std::string fixture =
      "command exact (ti-menu-load-string \"(get-Nr-of-Input-Parameters)\")\n"
      "answer (get-Nr-of-Input-Parameters)3\\n\n"
      "answer (get-Nr-of-Input-Parameters)  42 parameters\n"
      "answer (get-Nr-of-Input-Parameters)none\n"
      "answer (get-Nr-of\n"
      "answer \n"
      "answer (get-Nr-of-Input-Parameters)99999999999\n"
      "command exact (ti-menu-load-string \"(get-Nr-of-Output-Parameters)\")\n"
      "answer (get-Nr-of-Output-Parameters)\\t-2\\n\n"
      "answer (get-Nr-of-Output-Parameters\n"
      "command exact (ti-menu-load-string \"(get-list-of-Input-Parameters)\")\n"
      "answer*4 (get-list-of-Input-Parameters)((a) b\\tc\\r\\n)\\n\n"
      "answer (get-list-of-Input\n"
      "command exact (ti-menu-load-string \"(get-list-of-Output-Parameters)\")\n"
      "answer (get-list-of-Output-Parameters)(T)\\n\n"
      "answer (get-list-of-Output-Parameters)()\\n\n"
      "command exact " + value + "\n"
      "answer " + valueEcho + "351.25\\n\n"
      "answer " + valueEcho + " -1.5e3 K\n"
      "answer " + valueEcho + "abc\n"
      "answer " + valueEcho.substr(0, 20) + "\n"
      "answer " + valueEcho + "1e300\n";
  start(fixture);
  // Counts.
  EXPECT_EQ(3, unit()->getNrInputParameters());
  EXPECT_EQ(42, unit()->getNrInputParameters());
  EXPECT_EQ(0, unit()->getNrInputParameters());
  EXPECT_EQ(0, unit()->getNrInputParameters()) << "an answer shorter than the echo";
  EXPECT_EQ(0, unit()->getNrInputParameters()) << "an empty answer";
  EXPECT_EQ(INT_MAX, unit()->getNrInputParameters()) << "a number beyond a long";
  EXPECT_EQ(-2, unit()->getNrOutputParameters());
  EXPECT_EQ(0, unit()->getNrOutputParameters());
  // Names: tokens between parentheses and white space; "" past the end.
  const std::vector<std::pair<CORBA::Long, std::string>> names = {
      {0, "a"}, {2, "c"}, {3, ""}, {-1, ""}, {0, ""}};
  for (const auto& name : names) {
    CORBA::String_var text = unit()->getInputParameterNameByIndex(name.first);
    EXPECT_EQ(name.second, text.in()) << "index " << name.first;
  }
  // Values, and the by-index forms that need a name.
  EXPECT_FLOAT_EQ(351.25f, unit()->getOutputParameterValueByIndex(0));
  EXPECT_FLOAT_EQ(-1500.0f, unit()->getOutputParameterValueByName("T"));
  EXPECT_EQ(
      expected("BAD_PARAM", CoSimErrors::NO_SUCH_PARAMETER),
      raised([&] { unit()->getOutputParameterValueByIndex(0); })) << "no output parameter 0";
  EXPECT_EQ(0.0f, unit()->getOutputParameterValueByName("T")) << "no number";
  EXPECT_EQ(0.0f, unit()->getOutputParameterValueByName("T")) << "a short answer";
  EXPECT_TRUE(std::isinf(unit()->getOutputParameterValueByName("T"))) << "beyond a float";
  EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::NO_SUCH_PARAMETER),
            raised([&] { unit()->setInputParameterValueByIndex(7, 1.0f); }));
  terminate();
  // A missing name sends no value.
  for (const HostCommand& command : m_pHost->commands()) {
    EXPECT_EQ(std::string::npos, command.text.find("set-parameter-data")) << command;
  }
}

TEST_P(CoSimUnit, LogLinesWaitForALoggerAndArriveInOrder) {
  start();
  unit()->setComponentName("Pipe");
  CORBA::String_var name = unit()->getComponentName();
  unit()->calculate();
  Logger logger;
  unit()->setLoggingObject(logger.reference.in());
  std::vector<Line> expectedLines = {
      {10, "KIRVEN(noname):ICorbaKirven incarnated"},
      {10, "KIRVEN(noname):KIRVEN name has been set to Pipe"},
      {10, "KIRVEN(Pipe):KIRVEN name is Pipe"},
      {10, "KIRVEN(Pipe):ICoKirvenUnit::calculate invoked. Solving for 10 iterations"},
      {2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"}};
  EXPECT_EQ(expectedLines, logger.servant->lines());

  // Attached: each line arrives at once; one operation's calls in order.
  unit()->setInputParameterValueByIndex(0, 1.0f);
  for (const char* line : {"Request to set input parameter value received",
                           "Request for input parameter name received",
                           "Request to set input parameter value received"}) {
    expectedLines.push_back({10, std::string("KIRVEN(Pipe):") + line});
  }
  EXPECT_EQ(expectedLines, logger.servant->lines());

  // Detached, lines wait again; no logger line for operations that log none.
  unit()->setLoggingObject(TORVA::ICoLogger::_nil());
  unit()->setComponentDescription("d");
  CORBA::String_var description = unit()->getReportDescription("Mesh");
  unit()->setMaximumVerbosity(1);
  EXPECT_EQ(expectedLines, logger.servant->lines());
  unit()->setLoggingObject(logger.reference.in());
  expectedLines.push_back({2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"});
  expectedLines.push_back({10, "KIRVEN(Pipe):KIRVEN description has been set to d"});
  expectedLines.push_back({2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"});
  EXPECT_EQ(expectedLines, logger.servant->lines());

  // The controller keeps a queue of its own.
  Logger controllerLogger;
  controller()->setLoggingObject(TORVA::ICoLogger::_nil());
  controller()->setLoggingObject(controllerLogger.reference.in());
  const std::vector<Line> controllerLines(
      2, Line{2, "CoCorbaSchemeController:Logging Object has been retrieved in KIRVEN"});
  EXPECT_EQ(controllerLines, controllerLogger.servant->lines());
  expectedLines.push_back({10, "KIRVEN(Pipe):Request for the Scheme Controller received"});
  EXPECT_EQ(expectedLines, logger.servant->lines());
  terminate();
}

TEST_P(CoSimUnit, AFailingLoggerIsDroppedAndItsLinesWaitForTheNext) {
  start();
  unit()->setComponentName("Pipe");
  Logger first;
  // Call 2 carries the second queued line.
  first.servant->load("raise *@2 NO_RESOURCES\n");
  EXPECT_EQ("none", raised([&] { unit()->setLoggingObject(first.reference.in()); }));
  // Dropped: the operations work, their lines wait.
  EXPECT_EQ("none", raised([&] { unit()->calculate(); }));
  CORBA::String_var name = unit()->getComponentName();
  EXPECT_EQ((std::vector<Line>{{10, "KIRVEN(noname):ICorbaKirven incarnated"}}),
            first.servant->lines());

  Logger second;
  unit()->setLoggingObject(second.reference.in());
  const std::vector<Line> expectedLines = {
      {10, "KIRVEN(noname):KIRVEN name has been set to Pipe"},
      {2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"},
      {10, "KIRVEN(Pipe):ICoKirvenUnit::calculate invoked. Solving for 10 iterations"},
      {10, "KIRVEN(Pipe):KIRVEN name is Pipe"},
      {2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"}};
  EXPECT_EQ(expectedLines, second.servant->lines());
  EXPECT_EQ(1u, first.servant->lines().size());
  terminate();
  EXPECT_NE(std::string::npos,
            m_pHost->process().standardError().find(
                "ERROR:  The co-simulation logger failed with IDL:omg.org/CORBA/NO_RESOURCES:1.0"))
      << m_pHost->process().standardError();
  EXPECT_EQ(std::vector<HostCommand>{H::menu("solve iterate 10")}, m_pHost->commands());
}

TEST_P(CoSimUnit, TheRecordOfADroppedLoggerIsOneLineWhateverTheClientsText) {
  start();
  // A backslash and an "n" of the name stay apart from its line break.
  unit()->setComponentName("Pipe\\n\nERROR:  forged");
  Logger logger;
  // Call 2 carries the line that holds the name.
  logger.servant->load("raise *@2 NO_RESOURCES\n");
  unit()->setLoggingObject(logger.reference.in());
  terminate();
  const std::string records = m_pHost->process().standardError();
  EXPECT_NE(std::string::npos, records.find("name has been set to Pipe\\\\n\\nERROR:  forged")) << records;
  EXPECT_EQ(std::string::npos, records.find("\nERROR:  forged")) << records;
}

TEST_P(CoSimUnit, NamesOutsideLatin1RoundTripAndAHugeNameIsCutInLinePrefixes) {
  start();
  Logger logger;
  unit()->setLoggingObject(logger.reference.in());
  // Cyrillic, CJK and a character outside the basic plane, in UTF-8.
  const std::string name = "\xd0\xa2\xd1\x80\xd1\x83\xd0\xb1\xd0\xb0-\xe7\xae\xa1\xe9\x81\x93-\xf0\x9f\x94\xa5";
  unit()->setComponentName(name.c_str());
  CORBA::String_var answer = unit()->getComponentName();
  EXPECT_EQ(name, answer.in());
  EXPECT_EQ("KIRVEN(" + name + "):KIRVEN name is " + name, logger.servant->lines().back().second);

  // Three bytes a character: the cut may not split one.
  std::string huge;
  for (int i = 0; i < 1500; ++i) huge += "\xe7\xae\xa1";
  unit()->setComponentName(huge.c_str());
  answer = unit()->getComponentName();
  EXPECT_EQ(huge, answer.in());
  EXPECT_EQ("KIRVEN(" + huge.substr(0, 3 * 1024) + "):KIRVEN name is " + huge,
            logger.servant->lines().back().second);
  terminate();
}

// A logger on ISO-8859-1 takes a line that holds a name from this UTF-8
// client with what Latin-1 lacks escaped, and stays; the client gets its
// name back as it gave it, but for the byte that forms no character.
TEST_P(CoSimUnit, ALatin1LoggerTakesALineOutsideLatin1EscapedAndStays) {
  start();
  SimulatorProcess latin1("cologger log\n", std::chrono::seconds(60), std::chrono::seconds(240),
                          {"-ORBnativeCharCodeSet", "ISO-8859-1"});
  ASSERT_TRUE(latin1.isReady()) << latin1.standardError();
  TORVA::ICoLogger_var logger = latin1.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  unit()->setLoggingObject(logger.in());
  const std::string lodz = "\xc5\x81\xc3\xb3" "d\xc5\xba";  // Łódź
  unit()->setComponentName((lodz + "\xff").c_str());
  CORBA::String_var name = unit()->getComponentName();
  EXPECT_EQ(lodz + "\\xff", name.in());
  const std::string inLatin1 = "\\u0141\xf3" "d\\u017a\\xff";
  const std::vector<std::string> calls = latin1.calls("log");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{
                "logMessage(10, KIRVEN(noname):KIRVEN name has been set to " + inLatin1 + ")",
                "logMessage(10, KIRVEN(" + inLatin1 + "):KIRVEN name is " + inLatin1 + ")"}),
            std::vector<std::string>(calls.end() - 2, calls.end()));
  terminate();
  const std::string records = m_pHost->process().standardError();
  EXPECT_EQ(std::string::npos, records.find("ERROR:")) << records;
}

TEST_P(CoSimUnit, LongTextsComeBackWholeWhileTheirLogLinesAreCut) {
  start();
  // A description longer than a line may be, and a name of bytes that form
  // no character (each counts as one in the prefix, and each goes to a peer
  // as "\x80").
  const std::string description(1024 * 1024, 'd');
  const std::string stray(5000, '\x80');
  std::string escaped;
  for (std::size_t i = 0; i < stray.size(); ++i) escaped += "\\x80";
  unit()->setComponentDescription(description.c_str());
  unit()->setComponentName(stray.c_str());
  CORBA::String_var text = unit()->getComponentDescription();
  EXPECT_EQ(description, text.in());
  text = unit()->getComponentName();
  EXPECT_EQ(escaped, text.in());

  Logger logger;
  unit()->setLoggingObject(logger.reference.in());
  const std::size_t cut = CCoLogQueue::kMaxLineBytes;
  // A line is cut before it goes, the escapes are written as it goes.
  const std::size_t prefixBytes = std::string("KIRVEN(" + std::string(1024, '\x80') + "):").size();
  const std::string prefix = "KIRVEN(" + escaped.substr(0, 4 * 1024) + "):";
  const std::vector<Line> expectedLines = {
      {10, "KIRVEN(noname):ICorbaKirven incarnated"},
      {10, ("KIRVEN(noname):KIRVEN description has been set to " + description).substr(0, cut)},
      {10, "KIRVEN(noname):KIRVEN name has been set to " + escaped},
      {10, prefix + ("KIRVEN description is " + description).substr(0, cut - prefixBytes)},
      {10, prefix + "KIRVEN name is " + escaped},
      {2, prefix + "Logging Object has been retrieved in KIRVEN"}};
  EXPECT_EQ(expectedLines, logger.servant->lines());
  terminate();
}

TEST_P(CoSimUnit, ClientsAtOnceGetEveryLineOnceAndInOrder) {
  start();
  Logger logger;
  unit()->setLoggingObject(logger.reference.in());
  const std::size_t before = logger.servant->lines().size();
  // Small enough for the sanitizers; the soak benchmark runs 10,000.
  const CoSimSoak soak(4, 200);
  std::string error;
  ASSERT_TRUE(soak.run(unit(), &error)) << error;
  const std::vector<Line> all = logger.servant->lines();
  const std::vector<std::string> faults = soak.check(std::vector<Line>(all.begin() + before, all.end()));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  terminate();
}

std::size_t occurrences(const std::string& p_stringText, const std::string& p_stringPart) {
  std::size_t count = 0;
  for (std::size_t at = p_stringText.find(p_stringPart); at != std::string::npos;
       at = p_stringText.find(p_stringPart, at + 1)) {
    ++count;
  }
  return count;
}

// Every operation of the unit and of its controller, each run once.
void runEveryOperation(TORVA::ICoKirvenUnit_ptr p_pUnit,
                       TORVA::ICoKirvenSchemeController_ptr p_pController) {
  CORBA::String_var text = p_pUnit->getComponentName();
  p_pUnit->setComponentName("Pipe");
  text = p_pUnit->getComponentDescription();
  p_pUnit->setComponentDescription("a pipe");
  p_pUnit->setNrIterations(3);
  p_pUnit->calculate();
  p_pUnit->loadCase("pipe.cas");
  p_pUnit->loadData("pipe.dat");
  p_pUnit->saveCase("pipe.cas");
  p_pUnit->saveData("pipe.dat");
  EXPECT_EQ(3, p_pUnit->getNrInputParameters());
  text = p_pUnit->getInputParameterNameByIndex(0);
  p_pUnit->setInputParameterValueByIndex(0, 2.5f);
  p_pUnit->setInputParameterValueByName("inlet-velocity", 2.5f);
  EXPECT_EQ(2, p_pUnit->getNrOutputParameters());
  text = p_pUnit->getOutputParameterNameByIndex(0);
  EXPECT_EQ(351.25f, p_pUnit->getOutputParameterValueByIndex(0));
  EXPECT_EQ(351.25f, p_pUnit->getOutputParameterValueByName("outlet-temperature"));
  EXPECT_EQ(5, p_pUnit->getNrReports());
  text = p_pUnit->getReportNameByIndex(0);
  text = p_pUnit->getReportDescription("Mesh");
  TORVA::CoOctetBuffer_var bytes = p_pUnit->getReportBuffer("Boundary Conditions", "");
  CORBA::Object_var object = p_pUnit->getSchemeControllerInstance();
  object = p_pUnit->getCapeUnitControllerInstance();
  p_pUnit->setMaximumVerbosity(1);
  p_pController->doMenuCommand("solve iterate 1");
  text = p_pController->execSchemeToString("(co-exec co-answer)");
  p_pController->setMaximumVerbosity(1);
  p_pController->uploadFile("up.txt", toBuffer("up"));
  bytes = p_pController->downloadFile("up.txt");
}

TEST_P(CoSimUnit, ALoggerKilledAfterAttachingFailsNothingAndANewOneTakesTheWaitingLines) {
  start();
  SimulatorProcess first("cologger log\n");
  ASSERT_TRUE(first.isReady()) << first.standardError();
  TORVA::ICoLogger_var firstLogger = first.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  TORVA::ICoKirvenSchemeController_var schemeController =
      TORVA::ICoKirvenSchemeController::_duplicate(controller());
  unit()->setLoggingObject(firstLogger.in());
  schemeController->setLoggingObject(firstLogger.in());
  ASSERT_EQ(4u, first.calls("log").size());
  first.kill();

  EXPECT_NO_THROW(runEveryOperation(unit(), controller()));
  EXPECT_NO_THROW(runEveryOperation(unit(), controller()));

  SimulatorProcess second("cologger log\n");
  ASSERT_TRUE(second.isReady()) << second.standardError();
  TORVA::ICoLogger_var secondLogger = second.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  unit()->setLoggingObject(secondLogger.in());
  const std::vector<std::string> calls = second.calls("log");
  // Every line of the two runs waited, then the line of the new logger.
  // The first went to the dead logger: where the ORB could not tell whether
  // it got there (a reply that never came), it is named as not known, not
  // offered again.
  ASSERT_GT(calls.size(), 40u);
  const std::string firstLine = "KIRVEN(noname):KIRVEN name is noname";
  EXPECT_NE(std::string::npos, calls.back().find("KIRVEN(Pipe):Logging Object has been retrieved"));
  terminate();
  const std::string records = m_pHost->process().standardError();
  if (records.find("whether the logger took it is not known. The line:  " + firstLine) ==
      std::string::npos) {
    EXPECT_EQ("logMessage(10, " + firstLine + ")", calls.front()) << records;
  } else {
    EXPECT_EQ("logMessage(10, KIRVEN(noname):KIRVEN name has been set to Pipe)", calls.front())
        << records;
  }
}

TEST_P(CoSimUnit, ALoggerThatNeverAnswersCostsOneLoggerTimeout) {
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "1000"}});
  TORVA::ICoKirvenSchemeController_var schemeController =
      TORVA::ICoKirvenSchemeController::_duplicate(controller());
  // The unit's three lines arrive; the controller's call is taken and never
  // answered.
  SimulatorProcess hanging("cologger log\nhang logMessage@4+\n");
  ASSERT_TRUE(hanging.isReady()) << hanging.standardError();
  TORVA::ICoLogger_var logger = hanging.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  const auto begin = std::chrono::steady_clock::now();
  unit()->setLoggingObject(logger.in());
  schemeController->setLoggingObject(logger.in());
  // Dropped by both servants at its first silence: nothing waits on it again.
  EXPECT_EQ(4u, hanging.calls("log").size());
  EXPECT_NO_THROW(runEveryOperation(unit(), schemeController.in()));
  EXPECT_NO_THROW(runEveryOperation(unit(), schemeController.in()));
  EXPECT_EQ(4u, hanging.calls("log").size());
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(50));

  // The lines of the unit wait for the next logger; the one it did not
  // answer is not offered again, as it may have taken it.
  Logger next;
  unit()->setLoggingObject(next.reference.in());
  schemeController->setLoggingObject(next.reference.in());
  const std::vector<Line> lines = next.servant->lines();
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ((Line{10, "KIRVEN(noname):KIRVEN name is noname"}), lines.front());
  const Line controllerLine{2, "CoCorbaSchemeController:Logging Object has been retrieved in KIRVEN"};
  EXPECT_EQ((std::vector<Line>{{2, "KIRVEN(Pipe):Logging Object has been retrieved in KIRVEN"},
                               controllerLine}),
            std::vector<Line>(lines.end() - 2, lines.end()));
  terminate();
  // This mode writes no trace file: the records go to the standard error
  // stream, once each. The call was the logger thread's, not the serving
  // thread's: the record is the logger's timeout alone.
  const std::string records = m_pHost->process().standardError();
  for (const std::string& record :
       {std::string("ERROR:  The co-simulation logger did not answer within "
                    "TORVA_LOGGER_CALL_TIMEOUT_MS (1000 ms) and is dropped; "),
        ". The line of that call is not offered again: whether the logger took it is not known. "
        "The line:  " + controllerLine.second}) {
    const std::size_t at = records.find(record);
    EXPECT_NE(std::string::npos, at) << record << "\n" << records;
    EXPECT_EQ(std::string::npos, records.find(record, at + 1)) << record;
  }
  EXPECT_EQ(std::string::npos, records.find("serves one request at a time")) << records;
}

struct LoggerTimeoutCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* script;
};

// A timeout the logger time did not set: the record names the exception as
// it came, and still not as the serving thread's.
TEST_P(CoSimUnit, ALoggerTimeoutNotOfTheLoggerTimeIsRecordedAsItCameAndNotAsTheServingThreads) {
  const std::vector<LoggerTimeoutCase> cases = {
      // How long the ORB's own timeout is, is not known to the record.
      {"the ORB's timeout applies",
       {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "0"}, {"TORVA_ORB_CALL_TIMEOUT_MS", "1000"}},
       "cologger log\nhang logMessage@2\n"},
      // The ORB's own minor code for a call it timed out, raised by the
      // peer at once: the logger answered.
      {"the logger raises TIMEOUT",
       {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "1000"}},
       "cologger log\nraise logMessage@2 TIMEOUT code=1096024072\n"}};
  for (const LoggerTimeoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(CoSimFixtures::kPipeCase, c.environment);
    SimulatorProcess failing(c.script);
    ASSERT_TRUE(failing.isReady()) << failing.standardError();
    TORVA::ICoLogger_var logger = failing.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
    EXPECT_EQ("none", raised([&] { unit()->setLoggingObject(logger.in()); }));
    terminate();
    const std::string records = m_pHost->process().standardError();
    EXPECT_EQ(1u, occurrences(records, "ERROR:  The co-simulation logger failed with "
                                       "IDL:omg.org/CORBA/TIMEOUT:1.0 (minor 0x41540008"))
        << records;
    // A timeout leaves open whether the logger took the line.
    EXPECT_EQ(1u, occurrences(records, "The line of that call is not offered again: whether the "
                                       "logger took it is not known. The line:  KIRVEN(noname):"
                                       "Logging Object has been retrieved in KIRVEN"))
        << records;
    EXPECT_EQ(0u, occurrences(records, "The line it did not take:  ")) << records;
    EXPECT_EQ(0u, occurrences(records, "serves one request at a time")) << records;
    m_pHost.reset();
  }
}

// The lines a logger in another process is sent, as its calls read, and the
// description lines that mark their places.
class SentLines {
public:
  explicit SentLines(TORVA::ICoKirvenUnit_ptr p_pUnit) : m_pUnit(p_pUnit) {
    add(10, "ICorbaKirven incarnated");
  }
  void add(CORBA::Long p_lLevel, const std::string& p_stringText) {
    m_astringCalls.push_back("logMessage(" + std::to_string(p_lLevel) + ", KIRVEN(noname):" +
                             p_stringText + ")");
  }
  void describe(const std::string& p_stringText) {
    m_pUnit->setComponentDescription(p_stringText.c_str());
    add(10, "KIRVEN description has been set to " + p_stringText);
  }
  void attach(TORVA::ICoLogger_ptr p_pLogger) {
    m_pUnit->setLoggingObject(p_pLogger);
    add(2, "Logging Object has been retrieved in KIRVEN");
  }
  const std::vector<std::string>& calls() const { return m_astringCalls; }

private:
  TORVA::ICoKirvenUnit_ptr m_pUnit;
  std::vector<std::string> m_astringCalls;
};

TEST_P(CoSimUnit, ASlowLoggerHoldsNoRequestBeyondTheLoggerTimeAndGetsEveryLineOnceInOrder) {
  // Each call takes at least 100 ms and a request may spend 400 ms on
  // logger calls: at most four calls a request, however loaded the machine.
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "400"}});
  SentLines sent(unit());
  for (int i = 0; i < 20; ++i) sent.describe("waiting " + std::to_string(i));
  SimulatorProcess slow("cologger log\ndelay logMessage@1+ 100\n");
  ASSERT_TRUE(slow.isReady()) << slow.standardError();
  TORVA::ICoLogger_var logger = slow.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  sent.attach(logger.in());
  EXPECT_LE(slow.calls("log").size(), 4u) << "the attach waited for every line";

  // An operation that logs through two others spends the time of one.
  const std::size_t before = slow.calls("log").size();
  unit()->setInputParameterValueByIndex(0, 1.0f);
  for (const char* text : {"Request to set input parameter value received",
                           "Request for input parameter name received",
                           "Request to set input parameter value received"}) {
    sent.add(10, text);
  }
  EXPECT_LE(slow.calls("log").size() - before, 4u);

  // Later requests take the rest along with their own lines.
  for (int i = 0; i < 200 && slow.calls("log").size() < sent.calls().size(); ++i) {
    sent.describe("later " + std::to_string(i));
  }
  EXPECT_EQ(sent.calls(), slow.calls("log"));
  terminate();
}

// Waits a while for the logger to have ended as many calls as were sent.
std::vector<std::string> takenLines(const SimulatorProcess& p_logger, std::size_t p_nCount) {
  for (int i = 0; i < 100 && p_logger.calls("log.taken").size() < p_nCount; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return p_logger.calls("log.taken");
}

TEST_P(CoSimUnit, ALoggerCallThatOutlastsTheRequestHoldsTheLaterLinesBackAndTheyGoInOrder) {
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "4000"}});
  SentLines sent(unit());
  for (int i = 0; i < 3; ++i) sent.describe("waiting " + std::to_string(i));
  // The attach spends 1.5 s on the second call and stops waiting on the
  // third, which takes 3 s, with 2.5 s left; the third still ends within
  // its own call timeout, half a second after the attach has returned.
  SimulatorProcess slow("cologger log\ndelay logMessage@2 1500\ndelay logMessage@3 3000\n");
  ASSERT_TRUE(slow.isReady()) << slow.standardError();
  TORVA::ICoLogger_var logger = slow.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  sent.attach(logger.in());
  EXPECT_EQ(3u, slow.calls("log").size());
  // The next request sends nothing before the third call has ended, then
  // the rest: every line once, each call ended before the next began.
  sent.describe("later");
  sent.describe("last");
  EXPECT_EQ(sent.calls(), takenLines(slow, sent.calls().size()));
  EXPECT_EQ(sent.calls(), slow.calls("log"));
  terminate();
  // The logger stayed: the cut is recorded once, as the budget's, and no
  // call failed or timed out.
  const std::string records = m_pHost->process().standardError();
  EXPECT_EQ(1u, occurrences(records,
                            "WARNING:  The co-simulation logger did not answer within what was "
                            "left of the time one request may spend on logger calls; the call "
                            "goes on and the logger stays attached, and 2 lines wait for it to "
                            "end. The line:  KIRVEN(noname):KIRVEN description has been set to "
                            "waiting 1"))
      << records;
  EXPECT_EQ(0u, occurrences(records, "ERROR:")) << records;
}

TEST_P(CoSimUnit, ALoggerThatFailsAfterTheClientReplacedItIsRecordedAsReplacedAndTheNewOneStays) {
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "1000"}});
  unit()->setComponentDescription("waiting 0");
  unit()->setComponentDescription("waiting 1");
  // The attach spends 0.3 s on the second call and stops waiting on the
  // third, which never answers; its call timeout ends it 0.3 s into the
  // next attach.
  SimulatorProcess first("cologger log\ndelay logMessage@2 300\nhang logMessage@3\n");
  ASSERT_TRUE(first.isReady()) << first.standardError();
  TORVA::ICoLogger_var firstLogger = first.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  unit()->setLoggingObject(firstLogger.in());
  EXPECT_EQ(3u, first.calls("log").size());

  Logger second;
  unit()->setLoggingObject(second.reference.in());
  unit()->setComponentDescription("later");
  terminate();
  // The new logger stayed: every line after the one in the first logger's
  // call went to it, in order. That one may have been taken and is not
  // offered again.
  const std::string attached = "KIRVEN(noname):Logging Object has been retrieved in KIRVEN";
  const std::vector<Line> expectedLines = {
      {2, attached},
      {2, attached},
      {10, "KIRVEN(noname):KIRVEN description has been set to later"},
      {10, "KIRVEN(noname):ICoKirvenUnit::terminate invoked."}};
  const std::vector<Line> lines = second.servant->lines();
  ASSERT_GE(lines.size(), expectedLines.size());
  EXPECT_EQ(expectedLines, std::vector<Line>(lines.begin(), lines.begin() + expectedLines.size()));
  EXPECT_EQ(3u, first.calls("log").size());

  const std::string records = m_pHost->process().standardError();
  EXPECT_EQ(1u, occurrences(records, "ERROR:  The replaced co-simulation logger ")) << records;
  EXPECT_EQ(1u, occurrences(records, "the logger attached in its place. The line of that call is "
                                     "not offered again: whether the logger took it is not known. "
                                     "The line:  KIRVEN(noname):KIRVEN description has been set to "
                                     "waiting 1"))
      << records;
  EXPECT_EQ(0u, occurrences(records, "dropped")) << records;
}

TEST_P(CoSimUnit, TerminateOffersTheWaitingLinesForOneLoggerTimeAndCountsTheRest) {
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "1000"}});
  SentLines sent(unit());
  for (int i = 0; i < 40; ++i) sent.describe("waiting " + std::to_string(i));
  SimulatorProcess slow("cologger log\ndelay logMessage@1+ 100\n");
  ASSERT_TRUE(slow.isReady()) << slow.standardError();
  TORVA::ICoLogger_var logger = slow.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  sent.attach(logger.in());
  sent.add(10, "ICoKirvenUnit::terminate invoked.");
  const std::size_t takenBefore = takenLines(slow, 0).size();
  ASSERT_LT(takenBefore + 10, sent.calls().size()) << "the attach took too many lines";

  const auto begin = std::chrono::steady_clock::now();
  terminate();
  if (GetParam() != ServerMode::MULTITHREADED_KEEP_ALIVE) {
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
  }
  const std::string records = m_pHost->process().standardError();
  const std::string warning = "WARNING:  At the server's stop ";
  const std::size_t at = records.find(warning);
  ASSERT_NE(std::string::npos, at) << records;
  EXPECT_EQ(1u, occurrences(records, warning)) << records;
  const std::size_t counted = std::stoul(records.substr(at + warning.size()));
  const std::string rest = std::to_string(counted) +
                           " log lines beginning \"KIRVEN(noname):\" were not delivered to a "
                           "co-simulation logger: " + std::to_string(counted) +
                           " waited for one and 0 were dropped while no logger took them";
  EXPECT_EQ(0u, records.find(rest, at + warning.size()) - at - warning.size()) << records;

  // The logger ends its last call after the server has gone.
  const std::vector<std::string> taken = takenLines(slow, sent.calls().size() - counted);
  EXPECT_GT(taken.size(), takenBefore + 1) << "terminate offered no more lines";
  // In order; with -keep-alive the probes for the end log lines of their own
  // after these.
  const std::size_t compared = std::min(taken.size(), sent.calls().size());
  EXPECT_EQ(std::vector<std::string>(sent.calls().begin(), sent.calls().begin() + compared),
            std::vector<std::string>(taken.begin(), taken.begin() + compared));
  if (GetParam() != ServerMode::MULTITHREADED_KEEP_ALIVE) {
    // Each line either reached the logger or was counted, never both: the
    // one in a call when the server stopped is named, not counted, and this
    // logger takes it.
    EXPECT_EQ(sent.calls().size(), taken.size() + counted) << records;
  }
}

TEST_P(CoSimUnit, AtTheStopALineWhoseCallHasNotEndedIsNamedAndNotCountedAsNotDelivered) {
  start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", "4000"}});
  SentLines sent(unit());
  for (int i = 0; i < 3; ++i) sent.describe("waiting " + std::to_string(i));
  // The attach spends 1.5 s on the second call and stops waiting on the
  // third (3 s). Terminate waits for the third, sends the fourth (1.5 s) and
  // the fifth, and stops waiting on its own line, the sixth (3 s), with at
  // most 2.5 s of its time left: at the count that call is under way, and
  // it ends a second before its call timeout, after the server has stopped.
  SimulatorProcess slow(
      "cologger log\ndelay logMessage@2 1500\ndelay logMessage@3 3000\n"
      "delay logMessage@4 1500\ndelay logMessage@6 3000\n");
  ASSERT_TRUE(slow.isReady()) << slow.standardError();
  TORVA::ICoLogger_var logger = slow.narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
  sent.attach(logger.in());
  sent.add(10, "ICoKirvenUnit::terminate invoked.");
  terminate();

  // The logger took every line, the last after the server had counted.
  const std::vector<std::string> taken = takenLines(slow, sent.calls().size());
  ASSERT_GE(taken.size(), sent.calls().size());
  EXPECT_EQ(sent.calls(), std::vector<std::string>(taken.begin(), taken.begin() + sent.calls().size()));
  const std::string records = m_pHost->process().standardError();
  EXPECT_EQ(0u, occurrences(records, "were not delivered")) << records;
  EXPECT_EQ(1u, occurrences(records,
                            "WARNING:  At the server's stop a log line beginning "
                            "\"KIRVEN(noname):\" was in a call to a co-simulation logger that had "
                            "not ended; whether the logger took it is not known. The line:  "
                            "KIRVEN(noname):ICoKirvenUnit::terminate invoked."))
      << records;
  EXPECT_EQ(0u, occurrences(records, "ERROR:")) << records;
}

// The text of a logged line, as the records name it, from its call.
std::string lineOf(const std::string& p_stringCall) {
  const std::size_t begin = p_stringCall.find(", ") + 2;
  return p_stringCall.substr(begin, p_stringCall.size() - 1 - begin);
}

// The texts that follow each occurrence of the marker, to the end of its
// line.
std::vector<std::string> namedAfter(const std::string& p_stringRecords,
                                    const std::string& p_stringMarker) {
  std::vector<std::string> lines;
  for (std::size_t at = p_stringRecords.find(p_stringMarker); at != std::string::npos;
       at = p_stringRecords.find(p_stringMarker, at + 1)) {
    const std::size_t begin = at + p_stringMarker.size();
    lines.push_back(p_stringRecords.substr(begin, p_stringRecords.find('\n', begin) - begin));
  }
  return lines;
}

// How many lines the warning at the stop counts as not delivered.
std::size_t countedAtTheStop(const std::string& p_stringRecords) {
  const std::string warning = "WARNING:  At the server's stop ";
  const std::size_t at = p_stringRecords.find(warning);
  if (at == std::string::npos) return 0;
  const std::string line =
      p_stringRecords.substr(at, p_stringRecords.find('\n', at) - at);
  if (line.find(" were not delivered to a co-simulation logger: ") == std::string::npos) return 0;
  return std::stoul(line.substr(warning.size()));
}

struct UnknownFateCase {
  const char* name;
  const char* loggerTimeMs;
  // One logger each, attached in turn.
  std::vector<std::string> scripts;
  // Whether a line is logged after the last attach, before the stop.
  bool laterLine;
  // Expected: the lines named as not known whether taken, those named as
  // not taken, how many the loggers take, and how many the stop counts.
  std::vector<std::string> unknown;
  std::vector<std::string> notTaken;
  std::size_t taken;
  std::size_t counted;
};

// A call that ends leaving it open whether the logger took its line: the
// line leaves the queue and is named as not known, never as not taken nor
// counted as not delivered, whichever path collects the call's outcome; a
// call the logger surely did not take keeps its line for the next logger.
// What the loggers took, what is counted and what is named as not known add
// up to what was sent, exactly.
TEST_P(CoSimUnit, ALineTheLoggerMayHaveTakenIsNamedAsNotKnownAndNeitherOfferedAgainNorCounted) {
  const std::string prefix = "KIRVEN(noname):";
  const std::string incarnated = prefix + "ICorbaKirven incarnated";
  const std::string waiting0 = prefix + "KIRVEN description has been set to waiting 0";
  const std::string waiting1 = prefix + "KIRVEN description has been set to waiting 1";
  const std::string fast = "cologger log\n";
  // Takes each line, after the logger time has run out.
  const std::string slow = "cologger log\ndelay logMessage@1+ 400\n";
  // The attach waits for the second call to its end and stops waiting on
  // the third (1.5 s) with about 0.4 s left; the ORB ends that call at its
  // 1 s timeout, after the attach has returned, and the logger takes it
  // half a second later.
  const std::string outlasting = "cologger log\ndelay logMessage@2 600\ndelay logMessage@3 1500\n";
  const std::vector<UnknownFateCase> cases = {
      {"a logger slower than the logger time, twice", "300", {slow, slow}, false,
       {incarnated, waiting0}, {}, 2, 5},
      {"a failure that may have come after the logger took the line", "1000",
       {"cologger log\nraise logMessage@2 COMM_FAILURE completed=maybe\n", fast}, false,
       {waiting0}, {}, 6, 0},
      {"a failure the logger says came before", "1000",
       {"cologger log\nraise logMessage@2 COMM_FAILURE\n", fast}, false, {}, {waiting0}, 7, 0},
      {"a call that outlasts the request, collected by the next line", "1000", {outlasting}, true,
       {waiting1}, {}, 3, 4},
      {"a call that outlasts the request, collected at the stop", "1000", {outlasting}, false,
       {waiting1}, {}, 3, 3},
  };
  const std::string unknownMarker =
      ". The line of that call is not offered again: whether the logger took it is not known. "
      "The line:  ";
  for (const UnknownFateCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(CoSimFixtures::kPipeCase, {{"TORVA_LOGGER_CALL_TIMEOUT_MS", c.loggerTimeMs}});
    SentLines sent(unit());
    for (int i = 0; i < 3; ++i) sent.describe("waiting " + std::to_string(i));
    std::vector<std::unique_ptr<SimulatorProcess>> loggers;
    for (const std::string& script : c.scripts) {
      loggers.emplace_back(new SimulatorProcess(script));
      ASSERT_TRUE(loggers.back()->isReady()) << loggers.back()->standardError();
      TORVA::ICoLogger_var logger =
          loggers.back()->narrow<TORVA::ICoLogger>(ClientOrb::orb(), "log");
      sent.attach(logger.in());
    }
    if (c.laterLine) sent.describe("later");
    sent.add(10, "ICoKirvenUnit::terminate invoked.");
    terminate();

    // What the loggers took, some of it after the server had stopped; with
    // -keep-alive the probes for the end log lines of their own.
    std::vector<std::string> taken;
    for (int i = 0; i < 100; ++i) {
      taken.clear();
      for (const auto& logger : loggers) {
        for (const std::string& call : logger->calls("log.taken")) {
          if (lineOf(call) != prefix + "KIRVEN name is noname") taken.push_back(lineOf(call));
        }
      }
      if (taken.size() >= c.taken) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // No line is taken more often than it was sent (each attach sends the
    // same text).
    std::map<std::string, std::size_t> unsent;
    for (const std::string& call : sent.calls()) ++unsent[lineOf(call)];
    for (const std::string& line : taken) {
      EXPECT_LT(0u, unsent[line]) << "taken more often than sent: " << line;
      if (unsent[line] > 0) --unsent[line];
    }
    EXPECT_EQ(c.taken, taken.size());

    const std::string records = m_pHost->process().standardError();
    EXPECT_EQ(c.unknown, namedAfter(records, unknownMarker)) << records;
    EXPECT_EQ(c.notTaken, namedAfter(records, "The line it did not take:  ")) << records;
    const std::size_t counted = countedAtTheStop(records);
    EXPECT_EQ(c.counted, counted) << records;
    // The stop names them too, apart from the count.
    for (const std::string& line : c.unknown) {
      const std::size_t at = records.find("WARNING:  At the server's stop ");
      ASSERT_NE(std::string::npos, at) << records;
      EXPECT_NE(std::string::npos, records.find(line, at)) << records;
    }
    EXPECT_NE(c.unknown.empty(), records.find("is not known") != std::string::npos) << records;

    // Taken, or named as not known, or else counted: each line once.
    std::size_t untakenUnknown = 0;
    for (const std::string& line : c.unknown) {
      const bool alsoTaken = std::find(taken.begin(), taken.end(), line) != taken.end();
      if (!alsoTaken) {
        EXPECT_LT(0u, unsent[line]) << line;
        ++untakenUnknown;
      }
    }
    EXPECT_EQ(sent.calls().size(), taken.size() + untakenUnknown + counted) << records;
    m_pHost.reset();
  }
}

TEST_P(CoSimUnit, ReportsListDescribeAndReturnTheSolversFiles) {
  start();
  // Nothing is listed before the first count.
  CORBA::String_var text = unit()->getReportNameByIndex(0);
  EXPECT_STREQ("", text.in());
  const std::string xmlLine = "<?xml version='1.0' encoding='ISO-8859-1'?>\n";
  text = unit()->getReportDescription("Pressure");
  EXPECT_EQ(xmlLine, text.in());

  EXPECT_EQ(5, unit()->getNrReports());
  EXPECT_EQ(5, unit()->getNrReports());
  const std::vector<std::string> names = {"Boundary Conditions", "Residuals", "Mesh", "Pressure",
                                          "Temperature", "", ""};
  const std::vector<CORBA::Long> indices = {0, 1, 2, 3, 4, 5, -1};
  for (std::size_t i = 0; i < indices.size(); ++i) {
    text = unit()->getReportNameByIndex(indices[i]);
    EXPECT_EQ(names[i], text.in()) << "index " << indices[i];
  }

  auto fixed = [](const std::string& format, const std::string& description,
                  const std::string& about, const std::string& viewer, const std::string& ext) {
    return "\t\t\t<?xml version='1.0' encoding='ISO-8859-1'?>\n\t\t\t<Report_Header>\n"
           "\t\t\t<Report_Format>" + format + "</Report_Format>\n"
           "\t\t\t<FormatDescription> " + description + "</FormatDescription>\n"
           "\t\t\t<About>" + about + "</About>\n\t\t\t<Viewer>" + viewer + "</Viewer>\n"
           "\t\t\t<FileExtension>" + ext + "</FileExtension>\n\t\t\t</Report_Header>";
  };
  auto view = [](const std::string& kind, const std::string& description,
                 const std::string& name) {
    return "\t\t\t<Report_Header>\n\t\t\t<Report_Format>Norda_CoReport_0002/" + kind + "/" + name +
           "</Report_Format>\n\t\t\t<FormatDescription> Graphic representation of " +
           description + "</FormatDescription>\n\t\t\t<KirvenView>" + name +
           "</KirvenView>\n\t\t\t<About>JPEG binary</About>\n\t\t\t<Viewer>mspaint</Viewer>\n"
           "\t\t\t<FileExtension>jpg</FileExtension>\n\t\t\t</Report_Header>";
  };
  const std::string fieldDescription =
      xmlLine + view("contour", "contours", "front") + view("contour", "contours", "back") +
      view("vector velocity", "velocity vectors", "front") +
      view("vector velocity", "velocity vectors", "back");
  const std::vector<std::pair<const char*, std::string>> descriptions = {
      {"Boundary Conditions",
       fixed("Norda_CoReport_0001",
             "Report containing the KIRVEN bounday conditions in native KIRVEN format",
             "Zero Terminated ASCII Text report", "notepad", "txt")},
      {"Residuals", fixed("Norda_CoReport_0002",
                          "Report containing the graphic representation of Residuals",
                          "JPEG binary", "mspaint", "jpg")},
      {"Mesh", fixed("Norda_CoReport_0002", "Report containing the graphic representation of Mesh",
                     "JPEG binary", "mspaint", "jpg")},
      {"Pressure", fieldDescription},
      {"Temperature", fieldDescription},
      {"pressure", ""},
      {"Velocity", ""}};
  for (const auto& description : descriptions) {
    text = unit()->getReportDescription(description.first);
    EXPECT_EQ(description.second, text.in()) << description.first;
  }

  // Contents: the bytes the solver wrote, untranslated.
  const std::string image(reinterpret_cast<const char*>(CoSimFixtures::kImageBytes),
                          CoSimFixtures::kImageSize);
  const std::vector<std::pair<const char*, std::string>> contents = {
      {"Boundary Conditions", CoSimFixtures::kBoundaryConditionsText},
      {"Residuals", image},
      {"Mesh", image},
      {"Pressure", image},
      {"Temperature", image}};
  for (const auto& content : contents) {
    TORVA::CoOctetBuffer_var buffer =
        unit()->getReportBuffer(content.first, "Norda_CoReport_0002/contour/front");
    EXPECT_EQ(content.second, toString(buffer.in())) << content.first;
  }
  EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::UNKNOWN_REPORT),
            raised([&] { TORVA::CoOctetBuffer_var b = unit()->getReportBuffer("Velocity", ""); }));
  terminate();
}

TEST_P(CoSimUnit, AReportTheSolverDidNotWriteIsAFailure) {
  // This solver draws nothing: no rule writes the report files.
  start(std::string("menu exact view list-views\nanswer front\\n\nmenu prefix file w-bc \n"
                    "menu prefix display hard-copy \n") +
        CoSimFixtures::kDrawingCommands);
  const TempDir& dir = m_pHost->dir();
  dir.write("KirvenReport.jpg", "an image of an earlier call");
  dir.write("KirvenReport.txt", "conditions of an earlier call");
  for (const char* report : {"Residuals", "Mesh", "Pressure", "Temperature"}) {
    EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::REPORT_NOT_WRITTEN),
              raised([&] { TORVA::CoOctetBuffer_var b = unit()->getReportBuffer(report, "N/contour/front"); }))
        << report;
    EXPECT_FALSE(dir.exists("KirvenReport.jpg")) << report;
  }
  EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::REPORT_NOT_WRITTEN),
            raised([&] { TORVA::CoOctetBuffer_var b = unit()->getReportBuffer("Boundary Conditions", ""); }));
  EXPECT_FALSE(dir.exists("KirvenReport.txt"));

  // An earlier image that cannot be removed is never served.
  ASSERT_EQ(0, mkdir(dir.file("KirvenReport.jpg").c_str(), 0700));
  dir.write("KirvenReport.jpg/keep", "x");
  EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::STALE_REPORT),
            raised([&] { TORVA::CoOctetBuffer_var b = unit()->getReportBuffer("Mesh", ""); }));
  // A view name that would leave the command's string literal.
  EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::UNSAFE_TEXT),
            raised([&] { TORVA::CoOctetBuffer_var b = unit()->getReportBuffer("Pressure", "N/contour/a\"b"); }));
  terminate();
  // The refused calls sent nothing.
  const std::vector<HostCommand> commands = m_pHost->commands();
  // Residuals 5, Mesh, Pressure and Temperature 6 each, Boundary Conditions 1.
  EXPECT_EQ(24u, commands.size());
}

TEST_P(CoSimUnit, FilesMoveBothWaysByteForByte) {
  start();
  std::string big(2 * 1024 * 1024 + 1, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"zeros.bin", std::string(3, '\0')},
      {"crlf.txt", "line 1\r\nline 2\r\n\n\r"},
      {"ff.bin", "\xFF\xFE\xFF\x00\x01"},
      {"empty.bin", ""},
      {"big.bin", big}};
  for (const auto& file : files) {
    controller()->uploadFile(file.first, toBuffer(file.second));
    EXPECT_EQ(file.second, m_pHost->dir().read(file.first)) << file.first;
    TORVA::CoOctetBuffer_var back = controller()->downloadFile(file.first);
    EXPECT_EQ(file.second, toString(back.in())) << file.first;
  }
  // A file the solver's side wrote, by absolute name; an upload replaces.
  const std::string path = m_pHost->dir().write("written.txt", "first\r\n");
  TORVA::CoOctetBuffer_var written = controller()->downloadFile(path.c_str());
  EXPECT_EQ("first\r\n", toString(written.in()));
  controller()->uploadFile(path.c_str(), toBuffer("2"));
  EXPECT_EQ("2", m_pHost->dir().read("written.txt"));
  // A file that tells the size 0 and holds more: the server's own name.
  const std::string comm = "/proc/" + std::to_string(m_pHost->process().pid()) + "/comm";
  TORVA::CoOctetBuffer_var name = controller()->downloadFile(comm.c_str());
  EXPECT_EQ("kirven-host\n", toString(name.in()));

  // Failures are system exceptions, never an empty file.
  EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::FILE_OPEN),
            raised([&] { controller()->uploadFile("missing/dir/f.bin", toBuffer("x")); }));
  EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::FILE_OPEN),
            raised([&] { TORVA::CoOctetBuffer_var b = controller()->downloadFile("missing.bin"); }));
  EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::FILE_READ),
            raised([&] { TORVA::CoOctetBuffer_var b = controller()->downloadFile("."); }));
  terminate();
}

// Names that lead to no regular file are refused at once: nothing waits on
// the other end of a pipe, and the server goes on serving.
TEST_P(CoSimUnit, OnlyRegularFilesMove) {
  start();
  const TempDir& dir = m_pHost->dir();
  ASSERT_EQ(0, mkfifo(dir.file("pipe").c_str(), 0666));
  ASSERT_EQ(0, symlink("pipe", dir.file("link-to-pipe").c_str()));
  // Both ends of this one are open here, so that opening it never waits.
  ASSERT_EQ(0, mkfifo(dir.file("open-pipe").c_str(), 0666));
  const int openPipe = open(dir.file("open-pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(openPipe, 0);
  const int socketEnd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("socket");
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(0, bind(socketEnd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  ASSERT_EQ(0, mkdir(dir.file("folder").c_str(), 0755));
  dir.write("data.txt", "data");
  ASSERT_EQ(0, symlink("data.txt", dir.file("link-to-data").c_str()));
  // A call that waits on a pipe fails here, well before the test's end.
  omniORB::setClientCallTimeout(controller(), 10000);

  std::vector<std::string> names = {"pipe", "link-to-pipe", "open-pipe", "socket", "folder"};
  // Devices of this folder's own, never the machine's: a kind check gone
  // wrong must not replace a file every other process needs.
  for (const auto& device : {std::make_pair("null-device", 3u), std::make_pair("full-device", 7u)}) {
    std::string reason;
    if (makeDevice(dir.file(device.first), 1, device.second, &reason)) {
      names.push_back(device.first);
    } else {
      std::cout << "note: no " << device.first << " row, no device node can be made here (" << reason << ")\n";
    }
  }

  const std::string notRead = expected("PERSIST_STORE", CoSimErrors::FILE_READ);
  const std::string notWritten = expected("PERSIST_STORE", CoSimErrors::FILE_WRITE);
  for (const std::string& nameText : names) {
    const char* name = nameText.c_str();
    EXPECT_EQ(notRead, raised([&] { TORVA::CoOctetBuffer_var b = controller()->downloadFile(name); }))
        << name;
    EXPECT_EQ(notWritten, raised([&] { controller()->uploadFile(name, toBuffer("x")); })) << name;
    TORVA::CoOctetBuffer_var next = controller()->downloadFile("link-to-data");
    EXPECT_EQ("data", toString(next.in())) << "after " << name;
  }
  char byte;
  EXPECT_EQ(-1, read(openPipe, &byte, 1)) << "an upload reached the pipe";
  close(openPipe);
  close(socketEnd);
  // A link to a regular file is written through and stays a link.
  controller()->uploadFile("link-to-data", toBuffer("new"));
  EXPECT_EQ("new", dir.read("data.txt"));
  struct stat status;
  ASSERT_EQ(0, lstat(dir.file("link-to-data").c_str(), &status));
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  terminate();
}

// A link that leads nowhere gets the file it names, wherever its chain
// ends, and stays a link; where that file cannot be made, nothing changes.
TEST_P(CoSimUnit, AnUploadToADanglingLinkMakesTheFileItNames) {
  start();
  const std::string folder = m_pHost->dir().file("links");
  const std::string sub = folder + "/sub";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
  struct LinkCase {
    const char* link;
    std::vector<std::pair<std::string, std::string>> chain;  // links to make: name, target
    std::string made;                                        // the file expected, "" for none
  };
  const std::vector<LinkCase> cases = {
      {"beside", {{"beside", "beside.dat"}}, "beside.dat"},
      {"chain", {{"chain", "sub/hop"}, {"sub/hop", "../sub/end.dat"}}, "sub/end.dat"},
      {"absolute", {{"absolute", sub + "/absolute.dat"}}, "sub/absolute.dat"},
      {"no-folder", {{"no-folder", "missing/x.dat"}}, ""},
      {"loop-a", {{"loop-a", "loop-b"}, {"loop-b", "loop-a"}}, ""},
  };
  const std::string content("linked\0content", 14);
  for (const LinkCase& c : cases) {
    for (const auto& link : c.chain) {
      ASSERT_EQ(0, symlink(link.second.c_str(), (folder + "/" + link.first).c_str()));
    }
    const std::vector<std::string> names = namesIn(folder);
    const std::vector<std::string> subNames = namesIn(sub);
    const std::string path = folder + "/" + c.link;
    const std::string outcome = raised([&] { controller()->uploadFile(path.c_str(), toBuffer(content)); });
    if (c.made.empty()) {
      EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::FILE_OPEN), outcome) << c.link;
      EXPECT_EQ(subNames, namesIn(sub)) << c.link;
    } else {
      EXPECT_EQ("none", outcome) << c.link;
      EXPECT_EQ(content, TextFile::read(folder + "/" + c.made)) << c.link;
      TORVA::CoOctetBuffer_var back = controller()->downloadFile(path.c_str());
      EXPECT_EQ(content, toString(back.in())) << c.link;
    }
    if (c.made.empty() || c.made.find('/') != std::string::npos) {
      EXPECT_EQ(names, namesIn(folder)) << c.link << ": a file was left beside the link";
    }
    for (const auto& link : c.chain) {
      std::error_code error;
      const std::string linkPath = folder + "/" + link.first;
      EXPECT_TRUE(std::filesystem::is_symlink(linkPath, error)) << link.first << " is no link";
      EXPECT_EQ(link.second, std::filesystem::read_symlink(linkPath, error).string()) << link.first;
    }
  }
  terminate();
}

// An upload replaces the content and keeps everything else the file was:
// its permissions (set-id bits apart), owner, extended attributes (the
// ACL among them), links and name, whatever the folder allows; the content
// is on the disk when the call returns.
TEST_P(CoSimUnit, UploadsKeepWhatTheFileWas) {
  if (geteuid() == 0) {
    ASSERT_EQ(0, access("/usr/bin/setpriv", X_OK)) << "setpriv (util-linux) runs the server bound";
  }
  const std::string longName(NAME_MAX, 'n');  // the longest a name may be
  const auto made = [](const std::string& p_stringFolder, const std::string& p_stringName,
                       mode_t p_mode) {
    writeFile(p_stringFolder + "/" + p_stringName, "the earlier content");
    EXPECT_EQ(0, chmod((p_stringFolder + "/" + p_stringName).c_str(), p_mode));
    return p_stringName;
  };
  const std::vector<UploadCase> cases = {
      {"a plain file", false, [&](const std::string& f) { return made(f, "plain.dat", 0640); }},
      {"a folder the server cannot write", false,
       [&](const std::string& f) {
         const std::string name = made(f, "locked.dat", 0644);
         EXPECT_EQ(0, chmod(f.c_str(), 0555));
         return name;
       }},
      {"the longest name", false, [&](const std::string& f) { return made(f, longName, 0600); }},
      {"set-id bits", false, [&](const std::string& f) { return made(f, "tool", 06755); }},
      {"a second link", false,
       [&](const std::string& f) {
         const std::string name = made(f, "linked.dat", 0644);
         EXPECT_EQ(0, link((f + "/" + name).c_str(), (f + "/other-name.dat").c_str()));
         return name;
       }},
      {"set-id bits on a file with a second link", false,
       [&](const std::string& f) {
         const std::string name = made(f, "linked-tool", 06755);
         EXPECT_EQ(0, link((f + "/" + name).c_str(), (f + "/other-tool").c_str()));
         return name;
       }},
      {"another owner", true,
       [&](const std::string& f) {
         const std::string name = made(f, "theirs.dat", 0666);
         EXPECT_EQ(0, chown((f + "/" + name).c_str(), 4321, 4321));
         return name;
       }},
  };
  const std::string content("new\0content", 11);
  const mode_t mask = umask(0);
  umask(mask);
  bool toldRefusedAttributes = false;

  for (const bool bound : {false, true}) {
    CoSimHost host(GetParam(), CoSimFixtures::kPipeCase, {},
                   bound ? withoutOverrides() : std::vector<std::string>());
    std::string error;
    ASSERT_TRUE(host.start(&error)) << error;
    const std::string server = bound ? "bound server: " : "server: ";
    if (bound && geteuid() == 0) {
      ASSERT_FALSE(ProcessCapabilities::holds(host.process().pid(), CAP_DAC_OVERRIDE)) << "the server is not bound";
    }
    const bool seeFlushes = flushesShowIn(host.dir().path());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const UploadCase& c = cases[i];
      if (c.rootOnly && geteuid() != 0) continue;
      const std::string folder = host.dir().file("case" + std::to_string(i));
      ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
      const std::string path = folder + "/" + c.make(folder);
      // What the file system does not take cannot be checked.
      const std::string refused = giveAttributes(path);
      if (!refused.empty() && !toldRefusedAttributes) {
        std::cout << "note: attributes not checked, the file system refused" << refused << "\n";
        toldRefusedAttributes = true;
      }
      const std::map<std::string, std::string> attributes = attributesOf(path);
      struct stat before;
      ASSERT_EQ(0, stat(path.c_str(), &before));
      const std::vector<std::string> names = namesIn(folder);

      const std::string where = server + c.name;
      EXPECT_EQ("none", raised([&] { host.controller()->uploadFile(path.c_str(), toBuffer(content)); }))
          << where;
      EXPECT_EQ(content, TextFile::read(path)) << where;
      struct stat after;
      ASSERT_EQ(0, stat(path.c_str(), &after)) << where;
      EXPECT_EQ(before.st_mode & 01777, after.st_mode & 07777) << where;
      EXPECT_EQ(before.st_uid, after.st_uid) << where;
      EXPECT_EQ(before.st_gid, after.st_gid) << where;
      EXPECT_EQ(before.st_nlink, after.st_nlink) << where;
      EXPECT_EQ(attributes, attributesOf(path)) << where;
      if (before.st_nlink > 1) {
        EXPECT_EQ(before.st_ino, after.st_ino) << where;
      }
      EXPECT_EQ(names, namesIn(folder)) << where << ": a file was left or a link split";
      if (seeFlushes) {
        EXPECT_EQ(0u, unflushedPages(path).value_or(1)) << where << ": not flushed";
      }
      chmod(folder.c_str(), 0755);
    }
    // A new file of a long name, with the permissions the server's mask leaves.
    const std::string fresh = host.dir().file(longName);
    EXPECT_EQ("none", raised([&] { host.controller()->uploadFile(fresh.c_str(), toBuffer("fresh")); }))
        << server;
    struct stat status;
    ASSERT_EQ(0, stat(fresh.c_str(), &status)) << server;
    EXPECT_EQ(0666 & ~mask, status.st_mode & 07777) << server;
    if (seeFlushes) {
      EXPECT_EQ(0u, unflushedPages(fresh).value_or(1)) << server << "not flushed";
    }
    if (bound) {
      // Bound as it is, the server neither writes nor replaces a file it may
      // not write.
      const std::string kept = made(host.dir().path(), "read-only.dat", 0444);
      EXPECT_EQ(expected("PERSIST_STORE", CoSimErrors::FILE_OPEN),
                raised([&] { host.controller()->uploadFile(kept.c_str(), toBuffer("x")); }));
      EXPECT_EQ("the earlier content", host.dir().read(kept));
    }
    ASSERT_TRUE(host.terminate(&error)) << error;
  }
}

// Files of an upload that must fail, made beside each other in a folder: one
// the upload replaces by a new file, one with a second link that it must
// write in place, and a name that leads to no file yet.
const char kEarlier[] = "the earlier content";
const char kMakeUploadFiles[] =
    "printf '%s' \"$2\" > \"$1/plain.dat\" && printf '%s' \"$2\" > \"$1/linked.dat\" &&"
    " ln \"$1/linked.dat\" \"$1/other-name.dat\"";
const std::vector<std::string> kUploadNames = {"plain.dat", "linked.dat", "new.dat"};

// Beyond the server's file-size limit an upload is refused before anything
// is written: the server lives on (a write past the limit would end it with
// SIGXFSZ), every file stays as it was, and the client is told that nothing
// was done. Up to the limit, uploads are whole.
TEST_P(CoSimUnit, AnUploadPastTheFileSizeLimitIsRefusedAndTheServerLivesOn) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::size_t limit = 1 << 20;
  CoSimHost host(GetParam(), CoSimFixtures::kPipeCase, {},
                 {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
  std::string error;
  ASSERT_TRUE(host.start(&error)) << error;
  struct rlimit set;
  ASSERT_EQ(0, prlimit(host.process().pid(), RLIMIT_FSIZE, nullptr, &set));
  ASSERT_EQ(limit, set.rlim_cur);
  const std::string folder = host.dir().file("limited");
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  ChildProcess make;
  ChildProcess::Options making;
  making.arguments = {"/bin/sh", "-c", kMakeUploadFiles, "sh", folder, kEarlier};
  ASSERT_TRUE(make.start(making, &error)) << error;
  ASSERT_TRUE(make.waitForExit(std::chrono::seconds(30)));
  ASSERT_EQ(0, make.exitCode());
  const std::vector<std::string> names = namesIn(folder);

  const std::string past(limit + 1, 'p');
  for (const std::string& name : kUploadNames) {
    const std::string path = folder + "/" + name;
    const std::string before = TextFile::read(path);
    EXPECT_EQ("PERSIST_STORE 3 COMPLETED_NO",
              raisedAndCompleted([&] { host.controller()->uploadFile(path.c_str(), toBuffer(past)); }))
        << name;
    ASSERT_TRUE(host.process().isRunning()) << name << ": the server died, signal "
                                            << host.process().terminatingSignal();
    EXPECT_EQ(before, TextFile::read(path)) << name;
    EXPECT_EQ(names, namesIn(folder)) << name;
  }
  EXPECT_EQ(kEarlier, TextFile::read(folder + "/other-name.dat"));
  const std::string at(limit, 'a');
  for (const std::string& name : kUploadNames) {
    const std::string path = folder + "/" + name;
    EXPECT_EQ("none", raised([&] { host.controller()->uploadFile(path.c_str(), toBuffer(at)); })) << name;
    EXPECT_EQ(at, TextFile::read(path)) << name;
  }
  EXPECT_EQ(at, TextFile::read(folder + "/other-name.dat"));
  ASSERT_TRUE(host.terminate(&error)) << error;
}

// On a full disk an upload fails with every file as it was, the one it must
// write in place too, and the client is told that nothing was done. The
// disk is a small file system of the server's own: a tmpfs mounted in a
// mount namespace of its own, over a folder of the test's.
TEST_P(CoSimUnit, AnUploadToAFullDiskLeavesEveryFileAsItWas) {
  TempDir disk;
  const std::vector<std::string> mountIt = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh",
                                            "-c"};
  const std::string mount = "mount -t tmpfs -o size=64k,mode=0755 torva-full-disk \"$1\"";
  {
    ChildProcess::Options probe;
    probe.arguments = mountIt;
    probe.arguments.insert(probe.arguments.end(), {mount, "sh", disk.path()});
    ChildProcess child;
    std::string error;
    if (!child.start(probe, &error) || !child.waitForExit(std::chrono::seconds(30)) || child.exitCode() != 0) {
      GTEST_SKIP() << "no file system of the server's own can be mounted here (unshare and mount need root) "
                   << error;
    }
  }
  std::vector<std::string> launcher = mountIt;
  launcher.insert(launcher.end(), {mount + " && " + kMakeUploadFiles + " && shift 2 && exec \"$@\"", "sh",
                                   disk.path(), kEarlier});
  CoSimHost host(GetParam(), CoSimFixtures::kPipeCase, {}, launcher);
  std::string error;
  ASSERT_TRUE(host.start(&error)) << error;
  // The test sees the server's disk through the server's own root.
  const std::string seen = "/proc/" + std::to_string(host.process().pid()) + "/root" + disk.path();
  const std::vector<std::string> names = namesIn(seen);
  ASSERT_EQ(3u, names.size()) << "the files were not made on the server's disk";

  const std::string large(256 * 1024, 'L');
  for (const std::string& name : kUploadNames) {
    const std::string path = disk.path() + "/" + name;
    const std::string before = TextFile::read(seen + "/" + name);
    EXPECT_EQ("PERSIST_STORE 3 COMPLETED_NO",
              raisedAndCompleted([&] { host.controller()->uploadFile(path.c_str(), toBuffer(large)); }))
        << name;
    EXPECT_EQ(before, TextFile::read(seen + "/" + name)) << name;
    EXPECT_EQ(names, namesIn(seen)) << name;
  }
  EXPECT_EQ(kEarlier, TextFile::read(seen + "/other-name.dat"));
  // What fits is written, through both links.
  const std::string path = disk.path() + "/linked.dat";
  EXPECT_EQ("none", raised([&] { host.controller()->uploadFile(path.c_str(), toBuffer("fits")); }));
  EXPECT_EQ("fits", TextFile::read(seen + "/other-name.dat"));
  ASSERT_TRUE(host.terminate(&error)) << error;
}

TEST_P(CoSimUnit, ControllerAnswersAndRefusals) {
  std::string hugeAnswer(300000, 'a');
  start(std::string(CoSimFixtures::kPipeCase) + "command exact (co-exec co-huge)\nanswer " +
        hugeAnswer + "\ncommand exact (ti-menu-load-string \"(rpgetvar 'short)\")\nanswer (rpget\n");
  CORBA::String_var text = controller()->execSchemeToString("(co-exec co-answer)");
  EXPECT_STREQ("a %s %d\n", text.in());
  text = controller()->doMenuCommandToString("view list-views");
  EXPECT_STREQ("view list-viewsfront\r\nback\n\n", text.in()) << "the echo stays";
  controller()->setRpVar("co-simulation/run", "3");
  text = controller()->getRpVar("co-simulation/run");
  EXPECT_STREQ("3\n", text.in());
  text = controller()->getRpVar("short");
  EXPECT_STREQ("", text.in()) << "an answer shorter than the echo";
  text = controller()->getRpVar("co-simulation/ior_ICoKirvenUnit");
  EXPECT_EQ(m_pHost->process().variables()["co-simulation/ior_ICoKirvenUnit"] + "\n", text.in());

  // The same controller every time; no CAPE-OPEN controller.
  CORBA::Object_var first = unit()->getSchemeControllerInstance();
  CORBA::Object_var second = unit()->getSchemeControllerInstance();
  EXPECT_TRUE(first->_is_equivalent(second.in()));
  EXPECT_TRUE(first->_is_a("IDL:TORVA/ICoKirvenSchemeController:1.0"));
  CORBA::Object_var cape = unit()->getCapeUnitControllerInstance();
  EXPECT_TRUE(CORBA::is_nil(cape.in()));

  // What does not fit the channel is refused, and nothing is cut.
  const std::string longCommand(262140, 'x');
  EXPECT_EQ(expected("IMP_LIMIT", CoSimErrors::COMMAND_TOO_LONG),
            raised([&] { controller()->execScheme(longCommand.c_str()); }));
  const std::string fitsAlone(262139 - 10, 'x');
  EXPECT_EQ(expected("IMP_LIMIT", CoSimErrors::COMMAND_TOO_LONG),
            raised([&] { controller()->doMenuCommand(fitsAlone.c_str()); }));
  EXPECT_EQ(expected("IMP_LIMIT", CoSimErrors::ANSWER_TOO_LONG),
            raised([&] { CORBA::String_var s = controller()->execSchemeToString("(co-exec co-huge)"); }));

  // Names spliced into a command's string literal.
  const std::vector<std::pair<const char*, std::function<void()>>> unsafe = {
      {"loadCase", [&] { unit()->loadCase("a\"b.cas"); }},
      {"loadData", [&] { unit()->loadData("a\\b.dat"); }},
      {"saveCase", [&] { unit()->saveCase("a\nb.cas"); }},
      {"saveData", [&] { unit()->saveData("a\rb.dat"); }},
      {"setInputParameterValueByName", [&] { unit()->setInputParameterValueByName("v\")", 1.0f); }},
      {"getOutputParameterValueByName", [&] { unit()->getOutputParameterValueByName("t\\"); }},
      {"getRpVar", [&] { CORBA::String_var s = controller()->getRpVar("x\")(display 1"); }}};
  for (const auto& call : unsafe) {
    EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::UNSAFE_TEXT), raised(call.second)) << call.first;
  }
  EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::NOT_FINITE),
            raised([&] { unit()->setInputParameterValueByName("v", NAN); }));
  EXPECT_EQ(expected("BAD_PARAM", CoSimErrors::NOT_FINITE),
            raised([&] { unit()->setInputParameterValueByName("v", INFINITY); }));
  terminate();
  // Only the accepted commands reached the solver.
  const std::vector<HostCommand> commands = m_pHost->commands();
  ASSERT_EQ(7u, commands.size());
  EXPECT_EQ(H::schemeAnswer("(co-exec co-huge)"), commands.back());
}

TEST_P(CoSimUnit, TerminateStopsTheServer) {
  start();
  Logger logger;
  unit()->setLoggingObject(logger.reference.in());
  terminate();
  // With -keep-alive, the probes for the end may still be served while
  // the ORB shuts down; they log their own lines after this one.
  const std::vector<Line> lines = logger.servant->lines();
  const Line terminated{10, "KIRVEN(noname):ICoKirvenUnit::terminate invoked."};
  auto at = std::find(lines.begin(), lines.end(), terminated);
  ASSERT_NE(lines.end(), at);
  for (++at; at != lines.end(); ++at) {
    EXPECT_EQ((Line{10, "KIRVEN(noname):KIRVEN name is noname"}), *at);
  }
  const std::string output = m_pHost->process().standardOutput();
  const char* returned =
      GetParam() == ServerMode::SINGLE_THREADED ? "Run returned 1" : "Run returned 0";
  EXPECT_NE(std::string::npos, output.find(returned)) << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, CoSimUnit,
                         ::testing::Values(ServerMode::SINGLE_THREADED, ServerMode::MULTITHREADED,
                                           ServerMode::MULTITHREADED_KEEP_ALIVE),
                         [](const ::testing::TestParamInfo<ServerMode>& info) {
                           return std::string(serverModeName(info.param));
                         });

}  // namespace
