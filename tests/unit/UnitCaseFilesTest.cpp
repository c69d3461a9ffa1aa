// The user's case and data files around a unit served by the real library in
// kirven-host: a Restore of files the solver refuses to read, and a Save
// that fails part way, never leave them other than as they were; what a Save
// that failed or was cut short left beside them is named; a Restore of
// another case leaves no verdict of the case held before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProcessCapabilities.h"
#include "ModelRepository.h"
#include "TempDir.h"
#include "TextFile.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;
using namespace CAPEOPEN100::Business::UnitOp::Unit;

namespace {

const char kModelFolder[] = "ducts/straight/short/kirven";
const char kCaseFailure[] = "Unable to load the KIRVEN case file. \n";
const char kDataFailure[] = "Unable to load the KIRVEN data file. \n";
const char kSaveFailure[] = "Unable to save the KIRVEN case/data files.";
const char kIncomplete[] =
    "The Restore of %s failed after KIRVEN had loaded its case: nothing is saved or calculated until a "
    "Restore succeeds.";

std::string incomplete(const std::string& p_stringStorage) {
  std::string text = kIncomplete;
  return text.replace(text.find("%s"), 2, p_stringStorage);
}

// What a refused read fails the Restore with: the failure's own text, then
// why (the refused file, the solver's words, what the solver holds now).
const std::string kBrokenRefused =
    kCaseFailure + std::string("KIRVEN did not read the case file:  broken.cas\nKIRVEN answered:  Error: broken.cas "
                               "was written by a newer version of KIRVEN.\nKIRVEN did not read the case file and "
                               "still holds the case it had.");
const std::string kDuctDataRefused =
    kDataFailure + std::string("KIRVEN did not read the data file:  duct.dat\nKIRVEN answered:  Error: duct.dat is "
                               "truncated.\nKIRVEN read the case file but not its data file.");

// Reading "duct.cas" replaces the case with the duct's, whose data file the
// solver cannot read; "broken.cas" it refuses outright and keeps the case it
// has. The solver says so after the echo of its command, whose quotes the
// echo does not escape.
const char kCaseFiles[] =
    "menu prefix rc \"broken\"\nanswer Error: broken.cas was written by a newer version of KIRVEN.\\n\nend\n"
    "menu prefix rc \"duct\ncase duct.fixture\nend\n"
    "menu prefix rc \"pipe\ncase pipe.fixture\nend\n";

UnitCase duct() {
  UnitCase duct;
  duct.caseName = "duct";
  duct.modelName = "Duct";
  return duct;
}

std::string ductFixture() {
  return kCaseFiles + std::string("menu prefix rd \"duct\nanswer Error: duct.dat is truncated.\\n\nend\n") +
         duct().fixture();
}

// The names of copies a Save keeps in a folder.
std::vector<std::string> copiesIn(const std::string& p_stringFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(p_stringFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".kept-") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the host in a mount namespace of its own, where the script (with the
// folder as $1) has mounted something over the folder.
std::vector<std::string> mountingLauncher(const std::string& p_stringMount, const std::string& p_stringFolder) {
  return {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
          p_stringMount + " && shift && exec \"$@\"", "sh", p_stringFolder};
}

// Whether the launcher runs a program here; the reason when it does not.
bool launches(const std::vector<std::string>& p_astringLauncher, std::string& p_stringWhy) {
  ChildProcess::Options probe;
  probe.arguments = p_astringLauncher;
  probe.arguments.push_back("/bin/true");
  ChildProcess child;
  if (!child.start(probe, &p_stringWhy)) return false;
  if (!child.waitForExit(std::chrono::seconds(30)) || child.exitCode() != 0) {
    p_stringWhy = "it ended with status " + std::to_string(child.exitCode());
    return false;
  }
  return true;
}

// Runs the server, as root, without the rights to override modes and
// owners, as an ordinary user's server runs (setpriv, util-linux).
std::vector<std::string> withoutOverrideRights() {
  const char* caps = "-dac_override,-dac_read_search,-fowner,-chown,-sys_admin";
  return {"/usr/bin/setpriv", std::string("--inh-caps=") + caps, std::string("--bounding-set=") + caps, "--"};
}

void writeFile(const std::string& p_stringPath, const std::string& p_stringContent) {
  std::ofstream out(p_stringPath, std::ios::binary | std::ios::trunc);
  out << p_stringContent;
  ASSERT_TRUE(out.good()) << p_stringPath;
}

std::string attributeOf(const std::string& p_stringPath, const char* p_szName) {
  char value[256];
  const ssize_t size = getxattr(p_stringPath.c_str(), p_szName, value, sizeof value);
  return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// Runs the host (and the rest of the launcher) with the folder as its
// working directory.
std::vector<std::string> inFolder(const std::string& p_stringFolder,
                                  const std::vector<std::string>& p_astringThen = {}) {
  std::vector<std::string> launcher = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", p_stringFolder};
  launcher.insert(launcher.end(), p_astringThen.begin(), p_astringThen.end());
  return launcher;
}

// Users who share a case folder through their group.
const gid_t kSharingGroup = 4300;
const uid_t kUserA = 4301;
const uid_t kUserB = 4302;

// Runs the server as the user (setpriv, util-linux), with the folder as its
// working directory; the host's own folder, where the launcher starts, is
// opened to the user first.
std::vector<std::string> inFolderAs(const std::string& p_stringFolder, uid_t p_uUser,
                                    const std::vector<std::string>& p_astringThen = {}) {
  std::vector<std::string> launcher = {"/bin/sh", "-c", "chmod 0777 . && cd \"$0\" && exec \"$@\"",
                                       p_stringFolder};
  launcher.insert(launcher.end(), p_astringThen.begin(), p_astringThen.end());
  const std::vector<std::string> user = {"/usr/bin/setpriv", "--reuid=" + std::to_string(p_uUser),
                                         "--regid=" + std::to_string(kSharingGroup), "--clear-groups", "--"};
  launcher.insert(launcher.end(), user.begin(), user.end());
  return launcher;
}

// Whether every folder above the path lets any user through.
bool reachableByAnyone(const std::string& p_stringPath) {
  std::filesystem::path folder = std::filesystem::path(p_stringPath).parent_path();
  for (;; folder = folder.parent_path()) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
    if (folder == folder.root_path() || folder.empty()) return true;
  }
}

// Sets or removes an extended attribute; false with errno when it cannot.
bool setAttribute(const std::string& p_stringPath, const char* p_szName, const std::string& p_stringValue) {
  if (p_stringValue.empty()) return removexattr(p_stringPath.c_str(), p_szName) == 0 || errno == ENODATA;
  return setxattr(p_stringPath.c_str(), p_szName, p_stringValue.data(), p_stringValue.size(), 0) == 0;
}

// What a copy records to tell its file from any later one: "INODE
// SECONDS.NANOSECONDS" of its birth; empty where the file system keeps no
// birth time.
std::string identityOf(const std::string& p_stringPath) {
  struct statx status {};
  if (statx(AT_FDCWD, p_stringPath.c_str(), 0, STATX_INO | STATX_BTIME, &status) != 0 ||
      !(status.stx_mask & STATX_BTIME)) {
    return std::string();
  }
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09u", static_cast<unsigned>(status.stx_btime.tv_nsec));
  return std::to_string(status.stx_ino) + " " + std::to_string(status.stx_btime.tv_sec) + "." + nanoseconds;
}

// The "WARNING:  " lines of the trace file a host left in the folder.
std::vector<std::string> warningsIn(const TempDir& p_folder) {
  std::vector<std::string> warnings;
  for (const std::string& line : UnitHost::traceLinesOf(p_folder.read("Quellmontsolver.txt"))) {
    if (line.rfind("WARNING:  ", 0) == 0) warnings.push_back(line);
  }
  return warnings;
}

// Removes the file and makes it again with the content until the new file
// has the old one's inode, as ext4 as a rule gives the inode just freed, and
// a later birth time (whose clock is coarse); false when none got that inode.
bool remakeWithItsInode(const std::string& p_stringPath, const std::string& p_stringContent) {
  struct stat old {};
  if (stat(p_stringPath.c_str(), &old) != 0) return false;
  const std::string oldIdentity = identityOf(p_stringPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::remove(p_stringPath);
    writeFile(p_stringPath, p_stringContent);
    struct stat made {};
    if (stat(p_stringPath.c_str(), &made) == 0 && made.st_ino == old.st_ino &&
        identityOf(p_stringPath) != oldIdentity) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class UnitCaseFilesTest : public UnitRemoteFixture {
protected:
  // The host on the pipe, with the other cases' files in its working
  // directory, and the files as the user has them.
  void startWithCases(const std::map<std::string, std::string>& p_environment = {}) {
    const std::string pipe = kCaseFiles + UnitCase().fixture();
    start(pipe, p_environment);
    const TempDir& work = m_pHost->dir();
    work.write("pipe.fixture", pipe);
    work.write("duct.fixture", ductFixture());
    for (const char* name : {"broken.cas", "broken.dat", "duct.cas", "duct.dat"}) {
      work.write(name, std::string("user's ") + name);
    }
    m_files = userFiles();
  }

  // Every file of the working directory but the host's own, with its content.
  std::map<std::string, std::string> userFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_pHost->dir().path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".cas") == std::string::npos && name.find(".dat") == std::string::npos) continue;
      files[name] = m_pHost->dir().read(name);
    }
    return files;
  }

  std::string selectedReport() {
    ICapeUnitReport_var report = m_unit->GetReportObject();
    CORBA::String_var selected = report->GetSelectedReport();
    return selected.in();
  }

  std::string componentName() {
    CAPEOPEN100::Common::Identification::ICapeIdentification_var named =
        CAPEOPEN100::Common::Identification::ICapeIdentification::_narrow(m_unit.in());
    CORBA::String_var name = named->GetComponentName();
    return name.in();
  }

  // The trace lines that contain the text.
  std::vector<std::string> traceLinesWith(const std::string& p_stringText) const {
    std::vector<std::string> lines;
    for (const std::string& line : m_pHost->traceLines()) {
      if (line.find(p_stringText) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  // A Save of stage.cas and stage.dat in the folder, the host's working
  // directory, cut short: the host (through the rest of the launcher, if
  // any, and as the user if not 0) ends at the file-size limit while the
  // solver writes the case full of the character. Answers the copies it
  // left, the case's first.
  std::vector<std::string> cutShortSaveOfStage(const TempDir& p_folder,
                                               const std::map<std::string, std::string>& p_environment = {},
                                               const std::vector<std::string>& p_astringThen = {},
                                               char p_cFill = 'n', uid_t p_uUser = 0) {
    const std::size_t limit = 1 << 20;
    const std::vector<std::string> before = copiesIn(p_folder.path());
    std::vector<std::string> launcher = {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"};
    launcher.insert(launcher.end(), p_astringThen.begin(), p_astringThen.end());
    startStageIn(p_folder, p_environment, launcher,
                 "menu prefix wc \"stage\nwrite stage.cas " + std::string(limit + limit / 2, p_cFill) + "\nend\n",
                 p_uUser);
    m_unit->Restore("stage.cas");
    EXPECT_THROW(m_unit->Save("stage.cas"), CORBA::SystemException);
    EXPECT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(SIGXFSZ, m_pHost->process().terminatingSignal()) << "the host did not end while the solver wrote";
    std::vector<std::string> left;
    for (const std::string& copy : copiesIn(p_folder.path())) {
      if (std::find(before.begin(), before.end(), copy) == before.end()) left.push_back(copy);
    }
    EXPECT_EQ(2u, left.size());
    if (left.size() == 2u) EXPECT_EQ(0u, left[0].rfind(".stage.cas.kept-", 0)) << left[0];
    return left;
  }

  // The host on the stage's case, in the folder, through the rest of the
  // launcher if any, as the user if not 0; the rules go before the case's
  // own.
  void startStageIn(const TempDir& p_folder, const std::map<std::string, std::string>& p_environment,
                    const std::vector<std::string>& p_astringThen = {}, const std::string& p_stringRules = "",
                    uid_t p_uUser = 0) {
    const std::string fixture = p_stringRules + stage().fixture();
    p_folder.write("quellmont", fixture);
    start(fixture, p_environment, {}, false,
          p_uUser != 0 ? inFolderAs(p_folder.path(), p_uUser, p_astringThen)
                       : inFolder(p_folder.path(), p_astringThen));
  }

  // The stage's case and data, as the user has them, in the folder.
  static void writeStage(const TempDir& p_folder) {
    p_folder.write("stage.cas", std::string(100 * 1024, 'c'));
    p_folder.write("stage.dat", "user's data");
  }

  static UnitCase stage() {
    UnitCase stage;
    stage.caseName = "stage";
    return stage;
  }

  std::map<std::string, std::string> m_files;
};

// The lines that name what a Save that failed or was cut short left: a copy
// that tells the file it keeps, with the command that writes its content
// back into that file (full paths); a copy whose file may have moved or been
// replaced since; a copy that cannot tell the folder of its file; an
// incomplete copy.
std::string namedCopyWarning(const std::string& p_stringCopy, const std::string& p_stringFile,
                             const std::string& p_stringCommand) {
  return "WARNING:  " + p_stringCopy + " keeps the content " + p_stringFile +
         " had before a Save that failed or was cut short, and is left as it is: remove it, or write that "
         "content back into " + p_stringFile + ", keeping the file's mode, owner, links and ACL, with:  " +
         p_stringCommand;
}

std::string writeBackCommand(const std::string& p_stringCopy, const std::string& p_stringFile) {
  return "cp " + p_stringCopy + " " + p_stringFile + " && rm " + p_stringCopy;
}

// The line of a copy that gives no command: why, and what to check first.
std::string uncheckedCopyWarning(const std::string& p_stringCopy, const std::string& p_stringFile,
                                 const std::string& p_stringReason, const std::string& p_stringCheck) {
  return "WARNING:  " + p_stringCopy + " keeps the content " + p_stringFile +
         " had before a Save that failed or was cut short, and is left as it is; " + p_stringReason +
         ", so check that " + p_stringFile + " " + p_stringCheck + " before you write it back, or remove it.";
}

const char kOlderContent[] = "should go back to the older content";

std::string writtenSinceWarning(const std::string& p_stringCopy, const std::string& p_stringFile,
                                const std::string& p_stringWriter) {
  return uncheckedCopyWarning(p_stringCopy, p_stringFile,
                              p_stringFile + " was written since, by " + p_stringWriter +
                                  ", and writing the copy back would lose what that wrote",
                              kOlderContent);
}

const char kBySave[] = "a Save that succeeded";
const char kByFailedSave[] = "a later Save that failed or was cut short";
const char kByDownload[] = "a download of a stored instance";

std::string movedCopyWarning(const std::string& p_stringCopy, const std::string& p_stringFile) {
  return uncheckedCopyWarning(p_stringCopy, p_stringFile,
                              p_stringFile + " is no longer the file the copy was made of: it was moved, removed or "
                                             "replaced since",
                              "is the file it came from");
}

std::string cannotTell(const std::string& p_stringFile) {
  return ", without which the unit cannot tell whether " + p_stringFile + " is as that Save left it";
}

// A copy made before copies recorded their Save's token, or without any record.
std::string unmarkedCopyWarning(const std::string& p_stringCopy, const std::string& p_stringFile) {
  return uncheckedCopyWarning(p_stringCopy, p_stringFile,
                              "the copy records no mark of the Save that left it" + cannotTell(p_stringFile),
                              kOlderContent);
}

std::string markLostWarning(const std::string& p_stringCopy, const std::string& p_stringFile) {
  return uncheckedCopyWarning(p_stringCopy, p_stringFile,
                              p_stringFile + " does not carry the mark of the Save that left the copy (that Save or "
                                             "a later one could not set it, or it was removed)" +
                                  cannotTell(p_stringFile),
                              kOlderContent);
}

std::string untoldCopyWarning(const std::string& p_stringCopy, const std::string& p_stringName) {
  return "WARNING:  " + p_stringCopy + " keeps the content a file named " + p_stringName +
         ", in a folder it does not record, had before a Save that failed or was cut short, and is left as it "
         "is; it cannot tell which file of that name it keeps, so write it back only into the one you know it "
         "came from, or remove it.";
}

// A copy whose records this server may not read (another user's, say).
std::string unreadableCopyWarning(const std::string& p_stringCopy, const std::string& p_stringName) {
  return "WARNING:  " + p_stringCopy + " keeps the content a file named " + p_stringName +
         " had before a Save that failed or was cut short, and is left as it is; what the copy records cannot be "
         "read here (Permission denied), so the unit cannot tell which file of that name it keeps, nor whether "
         "that file was written since: write it back only into the one you know it came from, and only if that "
         "file should go back to the older content, or remove it.";
}

std::string partWarning(const std::string& p_stringPart, const std::string& p_stringWhose) {
  return "WARNING:  " + p_stringPart + " is an incomplete copy of " + p_stringWhose +
         " that a Save cut short left; it holds nothing to get back: remove it.";
}

// The command a warning ends with.
std::string commandOf(const std::string& p_stringWarning) {
  const std::string mark = "with:  ";
  const std::size_t at = p_stringWarning.rfind(mark);
  return at == std::string::npos ? std::string() : p_stringWarning.substr(at + mark.size());
}

TEST_F(UnitCaseFilesTest, AReadTheSolverRefusesFailsTheRestoreAndNoSaveWritesOverTheUsersFiles) {
  startWithCases();
  m_unit->Restore("pipe.cas");
  connect();

  // The solver keeps the pipe: the unit stays the pipe's, and Save writes
  // the pipe under its own names, never under the name it was refused.
  EXPECT_CAPE_ERROR(m_unit->Restore("broken.cas"), ECapeUnknown, 1, kBrokenRefused.c_str(), "ICapeUnit",
                    "Restore");
  EXPECT_TRUE(m_pHost->traceHas(
      "KIRVEN CORBA Solver: \tKIRVEN answered:  Error: broken.cas was written by a newer version of KIRVEN."));
  EXPECT_EQ("Pipe", componentName());
  m_unit->Calculate();
  EXPECT_EQ(1, longValue("converged"));
  EXPECT_EQ("true", selectedReport());
  m_unit->Save("broken.cas");
  std::map<std::string, std::string> expected = m_files;
  expected["pipe.cas"] = "saved case";
  expected["pipe.dat"] = "saved data";
  EXPECT_EQ(expected, userFiles());

  // The duct's case is read but not its data: the solver holds a case
  // without the unit's names, and nothing is saved or calculated.
  EXPECT_CAPE_ERROR(m_unit->Restore("duct.cas"), ECapeUnknown, 1, kDuctDataRefused.c_str(), "ICapeUnit",
                    "Restore");
  EXPECT_EQ("", selectedReport());
  EXPECT_CAPE_ERROR(m_unit->Save("duct.cas"), ECapeUnknown, 1, incomplete("duct.cas").c_str(), "ICapeUnit",
                    "Save");
  EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, incomplete("duct.cas").c_str(), "ICapeUnit",
                    "Save");
  // Refused now, the solver's case cannot be told: still nothing is saved.
  EXPECT_THROW(m_unit->Restore("broken.cas"), ECapeUnknown);
  EXPECT_THROW(m_unit->Save("broken.cas"), ECapeUnknown);
  EXPECT_EQ(expected, userFiles());
  terminate();
  EXPECT_EQ(1, m_pHost->commandCount("\"wc "));
}

TEST_F(UnitCaseFilesTest, ARefusalSeenInTheSolversErrorStateFailsTheRestoreToo) {
  // The solver answers the read of "broken.cas" without a word, but its
  // error state is set afterwards.
  start("command exact (co-exec co-error?)\nanswer #f\nanswer #t\nend\n" + UnitCase().fixture());
  const TempDir& work = m_pHost->dir();
  work.write("broken.cas", "user's case");
  work.write("broken.dat", "user's data");
  // Without a word of the solver's.
  EXPECT_CAPE_ERROR(m_unit->Restore("broken.cas"), ECapeUnknown, 1,
                    (kCaseFailure + std::string("KIRVEN did not read the case file:  broken.cas\nKIRVEN did not read "
                                                "the case file and still holds the case it had."))
                        .c_str(),
                    "ICapeUnit", "Restore");
  EXPECT_THROW(m_unit->Save("broken.cas"), ECapeUnknown);
  EXPECT_EQ("user's case", work.read("broken.cas"));
  EXPECT_EQ("user's data", work.read("broken.dat"));
  terminate();
  EXPECT_EQ(0, m_pHost->commandCount("\"wc "));
}

TEST_F(UnitCaseFilesTest, ACaseOfThisSessionReadInPartIsNotTakenForTheCaseHeldBefore) {
  // "saved.cas" was saved by this unit, so it holds the unit's reference
  // as a case variable: the solver reads that much of it, then refuses it.
  start("menu prefix rc \"saved\"\nanswer Error: saved.cas is truncated.\\n\ncase saved.fixture\nend\n" +
        UnitCase().fixture());
  const TempDir& work = m_pHost->dir();
  UnitCase saved;
  saved.caseName = "saved";
  saved.modelName = "Saved";
  work.write("saved.fixture",
             "var co-simulation/ior_ICapeUnit " + m_pHost->variable("co-simulation/ior_ICapeUnit") + "\n" +
                 saved.fixture());
  for (const char* name : {"pipe.cas", "pipe.dat", "saved.cas", "saved.dat"}) {
    work.write(name, std::string("user's ") + name);
  }
  m_unit->Restore("pipe.cas");

  EXPECT_CAPE_ERROR(m_unit->Restore("saved.cas"), ECapeUnknown, 1,
                    (kCaseFailure + std::string("KIRVEN did not read the case file:  saved.cas\nKIRVEN answered:  "
                                                "Error: saved.cas is truncated.\nKIRVEN did not read the case file, "
                                                "and what it holds now is not known."))
                        .c_str(),
                    "ICapeUnit", "Restore");
  EXPECT_NE(std::string::npos,
            m_pHost->trace().find("ERROR:  KIRVEN did not read the case file, and what it holds now is not known."));
  EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, incomplete("saved.cas").c_str(), "ICapeUnit",
                    "Save");
  for (const char* name : {"pipe.cas", "pipe.dat", "saved.cas", "saved.dat"}) {
    EXPECT_EQ(std::string("user's ") + name, work.read(name));
  }
  terminate();
  EXPECT_EQ(0, m_pHost->commandCount("\"wc "));
}

TEST_F(UnitCaseFilesTest, AnInstanceWhoseFilesTheSolverRefusesIsNotSavedOver) {
  ModelRepository repository;
  repository.addInstance(kModelFolder, 1, {{"broken.cas", "stored case"}, {"broken.dat", "stored data"}});
  repository.addInstance(kModelFolder, 2, {{"duct.cas", "stored case"}, {"duct.dat", "stored data"}});
  startWithCases({{"TORVA_MODEL_REPOSITORY", repository.root()}});
  m_unit->Restore("pipe.cas");

  const std::string instance = std::string(kModelFolder) + "/";
  EXPECT_CAPE_ERROR(m_unit->Restore((instance + "1:broken.cas").c_str()), ECapeUnknown, 1, kBrokenRefused.c_str(),
                    "ICapeUnit", "Restore");
  // Still the unit of the local pipe: its Save files no instance.
  m_unit->Save((instance + "1:broken.cas").c_str());
  EXPECT_EQ("stored case", m_pHost->dir().read("broken.cas"));
  EXPECT_EQ("saved case", m_pHost->dir().read("pipe.cas"));
  EXPECT_FALSE(repository.hasInstance(kModelFolder, 3));

  EXPECT_CAPE_ERROR(m_unit->Restore((instance + "2:duct.cas").c_str()), ECapeUnknown, 1, kDuctDataRefused.c_str(),
                    "ICapeUnit", "Restore");
  EXPECT_THROW(m_unit->Save((instance + "2:duct.cas").c_str()), ECapeUnknown);
  EXPECT_EQ("stored case", m_pHost->dir().read("duct.cas"));
  EXPECT_EQ("stored data", m_pHost->dir().read("duct.dat"));
  EXPECT_FALSE(repository.hasInstance(kModelFolder, 3));
  EXPECT_EQ("stored case", repository.instanceFile(kModelFolder, 2, "duct.cas"));
  terminate();
}

TEST_F(UnitCaseFilesTest, ASaveThatFailsLeavesTheOldPairAndTheNextSaveWritesTheNewOne) {
  struct Case {
    const char* label;
    std::string rules;
    bool fromInstance;
  };
  const std::string refusedOnce = "answer Error: No space left on device\\n\nanswer \\x20Done.\\n\n";
  for (const Case& c : {
           // The case written, but the write reported failed.
           Case{"the case write refused", "menu prefix wc \"pipe\n" + refusedOnce + "write pipe.cas new case\n", false},
           // The case written, then the data before the disk was full.
           Case{"the data write refused", "menu prefix wd \"pipe\n" + refusedOnce + "write pipe.dat new data\n", false},
           // Both written, then the pair cannot be uploaded.
           Case{"the upload refused", "", true}}) {
    SCOPED_TRACE(c.label);
    ModelRepository repository;
    repository.addInstance(kModelFolder, 1, {{"pipe.cas", "stored case"}, {"pipe.dat", "stored data"}});
    start(c.rules + UnitCase().fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()}});
    const TempDir& work = m_pHost->dir();
    const std::string instance = std::string(kModelFolder) + "/1:pipe.cas";
    m_unit->Restore(c.fromInstance ? instance.c_str() : "pipe.cas");
    const std::string oldCase = work.read("pipe.cas");
    const std::string oldData = work.read("pipe.dat");
    // The files are the user's own, as a write in place keeps them: the data
    // file lies elsewhere, behind a symbolic link.
    ASSERT_EQ(0, chmod(work.file("pipe.cas").c_str(), 0604));
    std::filesystem::create_directory(work.file("store"));
    work.write("store/data", oldData);
    std::filesystem::remove(work.file("pipe.dat"));
    std::filesystem::create_symlink("store/data", work.file("pipe.dat"));
    struct stat before {};
    ASSERT_EQ(0, stat(work.file("pipe.cas").c_str(), &before));

    // After an instance Restore, a storage string that names no instance
    // fails the upload.
    EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
    EXPECT_EQ(oldCase, work.read("pipe.cas"));
    EXPECT_EQ(oldData, work.read("pipe.dat"));
    struct stat after {};
    ASSERT_EQ(0, stat(work.file("pipe.cas").c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_TRUE(std::filesystem::is_symlink(work.file("pipe.dat")));

    m_unit->Save(instance.c_str());
    EXPECT_EQ(c.rules.find("wc") != std::string::npos ? "new case" : "saved case", work.read("pipe.cas"));
    EXPECT_EQ(c.rules.find("wd") != std::string::npos ? "new data" : "saved data", work.read("pipe.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(work.file("pipe.dat")));
    if (c.fromInstance) {
      EXPECT_EQ("saved case", repository.instanceFile(kModelFolder, 2, "pipe.cas"));
      EXPECT_EQ("saved data", repository.instanceFile(kModelFolder, 2, "pipe.dat"));
    }
    // Nothing kept aside is left, and the solver wrote only under the case's own names.
    EXPECT_EQ((std::vector<std::string>{"pipe.cas", "pipe.dat"}), [&] {
      std::vector<std::string> names;
      for (const auto& entry : userFiles()) names.push_back(entry.first);
      return names;
    }());
    terminate();
    for (const std::string& command : m_pHost->commands()) {
      if (command.find("\"wc ") != std::string::npos || command.find("\"wd ") != std::string::npos) {
        EXPECT_NE(std::string::npos, command.find("\\\"pipe")) << command;
      }
    }
    SetUp();
  }
}

TEST_F(UnitCaseFilesTest, ARestoreOfAnotherCaseLeavesTheVerdictsAsAFreshUnitHasThem) {
  // A fresh unit on the duct, whose data is read this time.
  const std::string readableDuct = kCaseFiles + duct().fixture();
  startWithCases();
  m_pHost->dir().write("duct.fixture", readableDuct);
  m_unit->Restore("duct.cas");
  const std::string freshSelection = selectedReport();
  const CORBA::Long freshConverged = longValue("converged");
  terminate();

  // After a converged calculation of the pipe.
  SetUp();
  startWithCases();
  m_pHost->dir().write("duct.fixture", readableDuct);
  m_unit->Restore("pipe.cas");
  connect();
  m_unit->Calculate();
  EXPECT_EQ("true", selectedReport());
  EXPECT_EQ(1, longValue("converged"));
  m_unit->Restore("duct.cas");
  EXPECT_EQ(freshSelection, selectedReport());
  EXPECT_EQ(freshConverged, longValue("converged"));
  terminate();
}

// A Save whose case file the user keeps from being written fails (the
// solver says it cannot write it) and leaves the file exactly as the user
// keeps it: the same file, mode and second name, and no copy beside it or
// in the working directory, however often it fails. The file is kept from
// being written by its mode, with the server as an ordinary user or as root
// without the right to override modes, and by a read-only mount in a mount
// namespace of the server's own.
TEST_F(UnitCaseFilesTest, ASaveThatCannotWriteTheCaseLeavesTheFilesItDidNotChangeAsTheyWere) {
  int ran = 0;
  for (const bool readOnlyMount : {false, true}) {
    const std::string label = readOnlyMount ? "a read-only mount" : "a file of mode 0444";
    SCOPED_TRACE(label);
    TempDir cases;
    const std::string caseFile = cases.write("pipe.cas", "user's case");
    cases.write("pipe.dat", "user's data");
    ASSERT_EQ(0, chmod(caseFile.c_str(), 0444));
    ASSERT_EQ(0, link(caseFile.c_str(), cases.file("pipe-second-name").c_str()));
    std::vector<std::string> launcher;
    std::string why;
    if (readOnlyMount) {
      launcher = mountingLauncher("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"", cases.path());
      if (!launches(launcher, why)) {
        std::cout << "note: " << label << " not checked: no mount of the server's own can be made here "
                  << "(unshare and mount need root): " << why << "\n";
        continue;
      }
    } else if (geteuid() == 0) {
      if (access("/usr/bin/setpriv", X_OK) != 0) {
        std::cout << "note: " << label << " not checked: setpriv (util-linux), which runs the server "
                  << "without the right to override modes, is missing\n";
        continue;
      }
      launcher = withoutOverrideRights();
    }
    ++ran;
    const std::string stem = cases.file("pipe");
    const std::string refusal = readOnlyMount ? "Read-only file system" : "Permission denied";
    start("menu prefix wc \"" + stem + "\nanswer Error: " + caseFile + ": " + refusal + "\\n\nend\n" +
              UnitCase().fixture(),
          {}, {}, false, launcher);
    if (!readOnlyMount && geteuid() == 0) {
      ASSERT_FALSE(ProcessCapabilities::holds(m_pHost->process().pid(), CAP_DAC_OVERRIDE))
          << "the server may write anything";
    }
    m_unit->Restore(caseFile.c_str());
    struct stat before {};
    ASSERT_EQ(0, stat(caseFile.c_str(), &before));
    struct stat dataBefore {};
    ASSERT_EQ(0, stat(cases.file("pipe.dat").c_str(), &dataBefore));

    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE("failed Save " + std::to_string(attempt));
      EXPECT_CAPE_ERROR(m_unit->Save(caseFile.c_str()), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
      struct stat after {};
      ASSERT_EQ(0, stat(caseFile.c_str(), &after));
      EXPECT_EQ(before.st_ino, after.st_ino);
      EXPECT_EQ(0444u, after.st_mode & 07777);
      EXPECT_EQ(2u, after.st_nlink);
      EXPECT_EQ(before.st_uid, after.st_uid);
      EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
      EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
      EXPECT_EQ("user's case", cases.read("pipe-second-name"));
      struct stat dataAfter {};
      ASSERT_EQ(0, stat(cases.file("pipe.dat").c_str(), &dataAfter));
      EXPECT_EQ(dataBefore.st_ino, dataAfter.st_ino);
      EXPECT_EQ(dataBefore.st_mtim.tv_nsec, dataAfter.st_mtim.tv_nsec);
      EXPECT_EQ("user's data", cases.read("pipe.dat"));
      EXPECT_EQ(std::vector<std::string>(), copiesIn(cases.path()));
      EXPECT_EQ(std::vector<std::string>(), copiesIn(m_pHost->dir().path()));
    }
    // Nothing had to be put back, and nothing is reported as such.
    EXPECT_EQ(std::vector<std::string>(), traceLinesWith("old content of"));
    // The unit goes on with the case, and finds nothing left of the Saves.
    m_unit->Restore(caseFile.c_str());
    EXPECT_EQ(std::vector<std::string>(), traceLinesWith(".kept-"));
    terminate();
    SetUp();
  }
  if (ran == 0) GTEST_SKIP() << "neither a server bound to modes nor a read-only mount can be had here";
}

// A case file that the Save changed and that cannot be written back (the
// disk filled up meanwhile) gets its old content renamed into its place,
// and with it what the old file was: mode, owner, attributes, times; the
// line says what the old file's second name holds. The data file it did not
// change is not touched. The disk is a small file system of the server's
// own, in a mount namespace of its own; as the solver is told to write the
// data, it fills the disk with another program's file and refuses.
TEST_F(UnitCaseFilesTest, AnOldContentRenamedIntoPlaceIsGivenWhatTheOldFileWas) {
  TempDir disk;
  const std::vector<std::string> launcher =
      mountingLauncher("mount -t tmpfs -o size=256k,mode=0755 torva-case-disk \"$1\"", disk.path());
  std::string why;
  if (!launches(launcher, why)) {
    GTEST_SKIP() << "no file system of the server's own can be mounted here (unshare and mount need root): "
                 << why;
  }
  // 64 pages: the pair (21) and its copies (21) leave 22; once the new case
  // (1) replaces the old, the other program's file (36) leaves 5, and 6 once
  // the case is emptied, too few for the old case (20).
  const std::string stem = disk.file("pipe");
  const std::string caseFile = stem + ".cas";
  start("menu prefix wc \"" + stem + "\nwrite " + caseFile + " new case\nend\n" +
            "menu prefix wd \"" + stem + "\nwrite " + disk.file("other-program.big") + " " +
            std::string(36 * 4096, 'o') + "\nanswer Error: No space left on device\\n\nend\n" +
            UnitCase().fixture(),
        {}, {}, false, launcher);
  // The test sees the server's disk through the server's own root.
  const std::string seen = "/proc/" + std::to_string(m_pHost->process().pid()) + "/root" + disk.path();
  const std::string oldCase(80 * 1024, 'c');
  writeFile(seen + "/pipe.cas", oldCase);
  writeFile(seen + "/pipe.dat", "user's data");
  ASSERT_EQ(0, chmod((seen + "/pipe.cas").c_str(), 0640));
  ASSERT_EQ(0, chown((seen + "/pipe.cas").c_str(), 4321, 4322));
  ASSERT_EQ(0, link((seen + "/pipe.cas").c_str(), (seen + "/pipe-second-name").c_str()));
  const bool attributes = setxattr((seen + "/pipe.cas").c_str(), "user.note", "kept", 4, 0) == 0;
  if (!attributes) std::cout << "note: attributes not checked, the file system refused one\n";
  const timespec old[2] = {{978307200, 0}, {978307200, 123456789}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (seen + "/pipe.cas").c_str(), old, 0));
  struct stat dataBefore {};
  ASSERT_EQ(0, stat((seen + "/pipe.dat").c_str(), &dataBefore));
  m_unit->Restore(caseFile.c_str());

  EXPECT_CAPE_ERROR(m_unit->Save(caseFile.c_str()), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
  EXPECT_EQ(oldCase, TextFile::read(seen + "/pipe.cas"));
  struct stat after {};
  ASSERT_EQ(0, stat((seen + "/pipe.cas").c_str(), &after));
  EXPECT_EQ(0640u, after.st_mode & 07777);
  EXPECT_EQ(4321u, after.st_uid);
  EXPECT_EQ(4322u, after.st_gid);
  EXPECT_EQ(old[1].tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(old[1].tv_nsec, after.st_mtim.tv_nsec);
  if (attributes) {
    EXPECT_EQ("kept", attributeOf(seen + "/pipe.cas", "user.note"));
  }
  struct stat dataAfter {};
  ASSERT_EQ(0, stat((seen + "/pipe.dat").c_str(), &dataAfter));
  EXPECT_EQ(dataBefore.st_ino, dataAfter.st_ino);
  EXPECT_EQ(dataBefore.st_mtim.tv_nsec, dataAfter.st_mtim.tv_nsec);
  EXPECT_EQ("user's data", TextFile::read(seen + "/pipe.dat"));
  EXPECT_EQ(std::vector<std::string>(), copiesIn(seen));
  EXPECT_EQ(std::vector<std::string>(), copiesIn(m_pHost->dir().path()));
  // The second name keeps the old file, as far as the old content was
  // written back into it before the disk was full.
  const std::string second = TextFile::read(seen + "/pipe-second-name");
  EXPECT_LT(second.size(), oldCase.size());
  EXPECT_TRUE(oldCase.compare(0, second.size(), second) == 0) << "the second name holds more than old content";
  EXPECT_EQ(std::vector<std::string>{"ERROR:  the old content of " + caseFile +
                                     " could not be written back into the file and is back in a new file with "
                                     "the old file's mode, owner, extended attributes and times; the old file's "
                                     "other names keep what the failed write-back left in it: the first " +
                                     std::to_string(second.size()) + " of the old content's " +
                                     std::to_string(oldCase.size()) + " bytes."},
            traceLinesWith("is back in a new file"));
  // The unit goes on with the case put back.
  m_unit->Restore(caseFile.c_str());
  terminate();
}

// A copy gone (removed by hand while the solver wrote), cut short, or
// replaced by another file of its size by the time the Save fails leaves its
// file as the failed Save left it, rather than emptied or given part of its
// old content or another file's, and the line says so; the data file, whose
// copy is whole, gets its old content back. The next Save goes through; the
// other file, not the Save's own, stays and is named.
TEST_F(UnitCaseFilesTest, ACopyGoneOrCutShortWhenTheSaveFailsLeavesItsFileAsTheSaveLeftIt) {
  struct Case {
    const char* label;
    const char* effect;
    std::string why;
    bool otherStays;
  };
  for (const Case& c : {Case{"the copy removed", "remove .pipe.cas.kept-*",
                             "is gone or unreadable (No such file or directory)", false},
                        Case{"the copy cut short", "truncate 3 .pipe.cas.kept-*",
                             "no longer holds the old content whole (it holds 3 bytes; the old content had %n) and "
                             "is removed",
                             false},
                        Case{"the copy replaced", "replace .pipe.cas.kept-*", "is another file now", true}}) {
    SCOPED_TRACE(c.label);
    // The case is written, then the data, as the case's copy goes, before
    // the disk is full; after that the solver writes both.
    start("menu prefix wd \"pipe\nwrite pipe.dat new data\n" + std::string(c.effect) +
          "\nanswer Error: No space left on device\\n\ncase after.fixture\nend\n" + UnitCase().fixture());
    const TempDir& work = m_pHost->dir();
    work.write("after.fixture", UnitCase().fixture());
    const std::string oldData = work.read("pipe.dat");
    std::string why = c.why;
    const std::size_t at = why.find("%n");
    if (at != std::string::npos) why.replace(at, 2, std::to_string(work.read("pipe.cas").size()));
    m_unit->Restore("pipe.cas");

    EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
    EXPECT_EQ("saved case", work.read("pipe.cas"));
    EXPECT_EQ(oldData, work.read("pipe.dat"));
    const std::vector<std::string> left = copiesIn(work.path());
    ASSERT_EQ(c.otherStays ? 1u : 0u, left.size());
    const std::vector<std::string> lines = traceLinesWith("cannot be put back");
    ASSERT_EQ(1u, lines.size());
    const std::string mark = "ERROR:  the old content of pipe.cas cannot be put back: its copy ./.pipe.cas.kept-";
    ASSERT_EQ(0u, lines[0].rfind(mark, 0)) << lines[0];
    EXPECT_EQ(mark + lines[0].substr(mark.size(), 6) + " " + why + "; pipe.cas holds what the failed Save left in it.",
              lines[0]);

    const std::size_t errors = traceLinesWith("ERROR:  ").size();
    m_unit->Save("pipe.cas");
    EXPECT_EQ("saved case", work.read("pipe.cas"));
    EXPECT_EQ("saved data", work.read("pipe.dat"));
    EXPECT_EQ(left, copiesIn(work.path()));
    EXPECT_EQ(errors, traceLinesWith("ERROR:  ").size());
    if (c.otherStays) {
      // Named by the failed Save, which found it in the copy's place, and by the next.
      EXPECT_EQ(std::string(work.read(left[0]).size(), '#'), work.read(left[0]));
      EXPECT_EQ(std::vector<std::string>(2, untoldCopyWarning("./" + left[0], "pipe.cas")),
                traceLinesWith("WARNING:  "));
    }
    terminate();
    SetUp();
  }
}

// What Saves that failed or were cut short left beside a case and in the
// working directory (where a Save keeps its copies when the case's folder
// takes no new file) is named at the next Restore and Save, one warning
// each, and stays for the user. A copy names the file it records, or, with
// no record, the file it lies beside outside the working directory; only a
// copy whose record tells that this file is still the one it was made of,
// and that the file still carries the mark of the copy's Save, gives the
// command to write it back, wherever the copy lies, and only until a Save
// has written that file: from then on the line says so and gives none. One
// without a record in the working directory, which takes copies of files of
// that name from any folder, names no file to write it back into, not even
// the working directory's own. A ".part" is an incomplete copy. Only the
// exact names count.
TEST_F(UnitCaseFilesTest, CopiesThatASaveCutShortLeftAreNamedAndStay) {
  start("menu prefix wc \"cases/pipe\nwrite cases/pipe.cas saved case\nend\n"
        "menu prefix wd \"cases/pipe\nwrite cases/pipe.dat saved data\nend\n" +
        UnitCase().fixture());
  const TempDir& work = m_pHost->dir();
  std::filesystem::create_directory(work.file("cases"));
  work.write("cases/pipe.cas", "new case");
  work.write("cases/pipe.dat", "half of the new data");
  const std::string full = std::filesystem::canonical(work.path()).string();
  const std::string caseFile = full + "/cases/pipe.cas";
  const std::string dataFile = full + "/cases/pipe.dat";
  struct Left {
    std::string path;      // in the working directory
    std::string record;    // the file it records; empty: none
    std::string identity;  // the identity it records; empty: none
    std::string save;      // the token of its Save; empty: none
    std::string warning;
    // The file the line names, where the copy keeps one of the pair the
    // Save writes: from then on the copy is older than that file.
    std::string ofThePair;
  };
  // The case removed and made again at its path, where the new file as a
  // rule gets the inode just freed: only the birth time tells them apart.
  const std::string removedIdentity = identityOf(caseFile);
  if (!remakeWithItsInode(caseFile, "new case")) {
    std::cout << "note: the case made again never got the inode of the one removed, so the row of a copy of the "
                 "removed case shows no more than a replaced file does\n";
  }
  const std::string caseIdentity = identityOf(caseFile);
  const std::string dataIdentity = identityOf(dataFile);
  const std::string ownIdentity = identityOf(work.file("pipe.cas"));
  ASSERT_FALSE(caseIdentity.empty() || dataIdentity.empty() || ownIdentity.empty())
      << "the file system keeps no birth time";
  // The marks of the Saves cut short that left the copies: the case and the
  // data carry the last one's, and so does the working directory's own case.
  const std::string lastSave = "0123456789abcdef0123456789abcdef";
  const std::string earlierSave = "fedcba9876543210fedcba9876543210";
  const std::string ownSave = "00112233445566778899aabbccddeeff";
  for (const auto& marked : {std::make_pair(caseFile, lastSave), std::make_pair(dataFile, lastSave),
                             std::make_pair(work.file("pipe.cas"), ownSave)}) {
    const std::string mark = marked.second + " saving";
    ASSERT_EQ(0, setxattr(marked.first.c_str(), "user.torva.written-by", mark.data(), mark.size(), 0))
        << "the file system takes no mark: " << strerror(errno);
  }
  const std::vector<Left> left = {
      // Beside the case: recorded for a file elsewhere, without a record (a
      // copy made before copies recorded their Save: the case's mark is
      // newer), a part.
      {"cases/.pipe.cas.kept-0ther1", "/elsewhere/pipe.cas", caseIdentity, lastSave,
       movedCopyWarning("cases/.pipe.cas.kept-0ther1", "/elsewhere/pipe.cas")},
      {"cases/.pipe.cas.kept-Ab12Cd", "", "", "",
       writtenSinceWarning("cases/.pipe.cas.kept-Ab12Cd", "cases/pipe.cas", kByFailedSave), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Ab12Cd.part", "", "", "",
       partWarning("cases/.pipe.cas.kept-Ab12Cd.part", "cases/pipe.cas")},
      // Recorded for the case: removed and made again since, replaced
      // since, left by an earlier Save, and as it is.
      {"cases/.pipe.cas.kept-Again1", caseFile, removedIdentity, lastSave,
       movedCopyWarning("cases/.pipe.cas.kept-Again1", "cases/pipe.cas"), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Gone01", caseFile, dataIdentity, lastSave,
       movedCopyWarning("cases/.pipe.cas.kept-Gone01", "cases/pipe.cas"), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Older1", caseFile, caseIdentity, earlierSave,
       writtenSinceWarning("cases/.pipe.cas.kept-Older1", "cases/pipe.cas", kByFailedSave), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Same01", caseFile, caseIdentity, lastSave,
       namedCopyWarning("cases/.pipe.cas.kept-Same01", "cases/pipe.cas",
                        writeBackCommand(full + "/cases/.pipe.cas.kept-Same01", caseFile)),
       "cases/pipe.cas"},
      // In the working directory: the copy of its own pipe.cas, as it records,
      // and of the data, recorded with and without what tells the file and
      // its Save.
      {".pipe.cas.kept-Wk0wn1", full + "/pipe.cas", ownIdentity, ownSave,
       namedCopyWarning("./.pipe.cas.kept-Wk0wn1", full + "/pipe.cas",
                        writeBackCommand(full + "/.pipe.cas.kept-Wk0wn1", full + "/pipe.cas"))},
      {".pipe.dat.kept-N0idnt", dataFile, "", lastSave,
       uncheckedCopyWarning("./.pipe.dat.kept-N0idnt", "cases/pipe.dat",
                            "the copy records nothing that tells cases/pipe.dat from a later file at its path",
                            "is the file it came from"),
       "cases/pipe.dat"},
      {".pipe.dat.kept-N0save", dataFile, dataIdentity, "",
       writtenSinceWarning("./.pipe.dat.kept-N0save", "cases/pipe.dat", kByFailedSave), "cases/pipe.dat"},
      {".pipe.dat.kept-Pa1234.part", "", "", "",
       partWarning("./.pipe.dat.kept-Pa1234.part", "a file named pipe.dat, in a folder it does not record,")},
      {".pipe.dat.kept-Rec0rd", dataFile, dataIdentity, lastSave,
       namedCopyWarning("./.pipe.dat.kept-Rec0rd", "cases/pipe.dat",
                        writeBackCommand(full + "/.pipe.dat.kept-Rec0rd", dataFile)),
       "cases/pipe.dat"},
      {".pipe.dat.kept-x.Y-9z", "", "", "", untoldCopyWarning("./.pipe.dat.kept-x.Y-9z", "pipe.dat")},
  };
  std::vector<std::string> warnings;
  std::vector<std::string> afterTheSave;
  for (const Left& copy : left) {
    work.write(copy.path, "old content of " + copy.path);
    const std::string path = work.file(copy.path);
    if ((!copy.record.empty() &&
         setxattr(path.c_str(), "user.torva.kept-file", copy.record.data(), copy.record.size(), 0) != 0) ||
        (!copy.identity.empty() &&
         setxattr(path.c_str(), "user.torva.kept-identity", copy.identity.data(), copy.identity.size(), 0) != 0) ||
        (!copy.save.empty() &&
         setxattr(path.c_str(), "user.torva.kept-save", copy.save.data(), copy.save.size(), 0) != 0)) {
      std::cout << "note: " << copy.path << " not checked, the file system takes no record: " << strerror(errno)
                << "\n";
      std::filesystem::remove(path);
      continue;
    }
    warnings.push_back(copy.warning);
    const std::string shown = (copy.path.rfind("cases/", 0) == 0 ? "" : "./") + copy.path;
    afterTheSave.push_back(copy.ofThePair.empty() ? copy.warning
                                                  : writtenSinceWarning(shown, copy.ofThePair, kBySave));
  }
  const std::vector<std::string> others = {"cases/.pipe.cas.kept-Ab12C",       "cases/.pipe.cas.kept-Ab12Cde",
                                           "cases/.pipe.cas.kept-Ab12C.part",  "cases/.pipe.cas.kept-Ab12Cd.parts",
                                           "cases/.duct.cas.kept-Ab12Cd",      "cases/pipe.cas.kept-Ab12Cd",
                                           ".pipe.cas.kept-Ab12Cd~"};
  for (const std::string& other : others) work.write(other, "not a copy of the pipe's");
  std::filesystem::create_directory(work.file(".pipe.cas.kept-folder"));

  // The Save names them once it has written the pair, and what it wrote
  // stays newer than the copies of the pair at the next Restore.
  m_unit->Restore("cases/pipe.cas");
  EXPECT_EQ(warnings, traceLinesWith("WARNING:  "));
  m_unit->Save("cases/pipe.cas");
  EXPECT_EQ("saved case", work.read("cases/pipe.cas"));
  m_unit->Restore("cases/pipe.cas");
  std::vector<std::string> named = warnings;
  named.insert(named.end(), afterTheSave.begin(), afterTheSave.end());
  named.insert(named.end(), afterTheSave.begin(), afterTheSave.end());
  EXPECT_EQ(named, traceLinesWith("WARNING:  "));
  for (const Left& copy : left) {
    if (work.exists(copy.path)) EXPECT_EQ("old content of " + copy.path, work.read(copy.path));
  }
  for (const std::string& other : others) EXPECT_TRUE(work.exists(other)) << other;
  // Only what was left before: this Save's own copies are gone.
  std::vector<std::string> inCases;
  std::vector<std::string> inWork = {".pipe.cas.kept-Ab12Cd~", ".pipe.cas.kept-folder"};
  for (const std::string& other : others) {
    if (other.rfind("cases/", 0) == 0) inCases.push_back(other.substr(6));
  }
  for (const Left& copy : left) {
    if (!work.exists(copy.path)) continue;
    if (copy.path.rfind("cases/", 0) == 0) {
      inCases.push_back(copy.path.substr(6));
    } else {
      inWork.push_back(copy.path);
    }
  }
  std::sort(inCases.begin(), inCases.end());
  std::sort(inWork.begin(), inWork.end());
  EXPECT_EQ(inCases, copiesIn(work.file("cases")));
  EXPECT_EQ(inWork, copiesIn(work.path()));
  terminate();
}

// A host that ends while the Save copies the pair (here at the file-size
// limit, beyond which a write ends the process) leaves no copy short of its
// file: the copy the next Restore names holds its file whole.
TEST_F(UnitCaseFilesTest, AHostEndedWhileTheSaveCopiedLeavesNoCopyShortOfItsFile) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::size_t limit = 1 << 20;
  TempDir cases;
  const std::string caseFile = cases.write("pipe.cas", "user's case");
  const std::string data(2 * limit, 'd');
  cases.write("pipe.dat", data);
  const std::string fixture = "menu prefix wc \"" + cases.file("pipe") + "\nend\n" + UnitCase().fixture();
  start(fixture, {}, {}, false, {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
  m_unit->Restore(caseFile.c_str());
  EXPECT_THROW(m_unit->Save(caseFile.c_str()), CORBA::SystemException);
  ASSERT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
  ASSERT_EQ(SIGXFSZ, m_pHost->process().terminatingSignal()) << "the host did not end while it copied";
  EXPECT_EQ("user's case", cases.read("pipe.cas"));
  EXPECT_EQ(data, cases.read("pipe.dat"));
  const std::vector<std::string> left = copiesIn(cases.path());
  ASSERT_EQ(1u, left.size()) << "the case's copy, and no part of the data's";
  EXPECT_EQ(0u, left[0].rfind(".pipe.cas.kept-", 0)) << left[0];
  EXPECT_EQ("user's case", cases.read(left[0]));

  start(fixture);
  m_unit->Restore(caseFile.c_str());
  const std::string full = std::filesystem::canonical(cases.path()).string() + "/";
  EXPECT_EQ(std::vector<std::string>{namedCopyWarning(cases.file(left[0]), caseFile,
                                                      writeBackCommand(full + left[0], full + "pipe.cas"))},
            traceLinesWith("WARNING:  "));
  terminate();
}

// The command a warning gives, run as it is printed, writes the old content
// back into the file itself after a host that ended while the solver wrote
// the case: the file keeps its inode, mode and attributes, and its second
// name holds the old content too, as a write in place leaves them. The
// folder's name holds a blank and a quote, which the command must keep.
TEST_F(UnitCaseFilesTest, TheCommandALeftCopyIsNamedWithWritesTheOldContentBackIntoTheFile) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::size_t limit = 1 << 20;
  TempDir top;
  const std::string folder = top.file("Bob's cases");
  std::filesystem::create_directory(folder);
  const std::string caseFile = folder + "/pipe.cas";
  const std::string secondName = folder + "/pipe-second-name";
  const std::string oldCase(100 * 1024, 'c');
  writeFile(caseFile, oldCase);
  writeFile(folder + "/pipe.dat", "user's data");
  ASSERT_EQ(0, chmod(caseFile.c_str(), 0640));
  ASSERT_EQ(0, link(caseFile.c_str(), secondName.c_str()));
  const bool attributes = setxattr(caseFile.c_str(), "user.note", "kept", 4, 0) == 0;
  if (!attributes) {
    std::cout << "note: attributes not checked, the file system refused one: " << strerror(errno) << "\n";
  }
  struct stat before {};
  ASSERT_EQ(0, stat(caseFile.c_str(), &before));
  // The solver writes beyond the file-size limit, which ends the host (the
  // fixture's file paths take no blank: it writes through a link).
  const std::string stem = folder + "/pipe";
  std::filesystem::create_symlink(caseFile, top.file("case-link"));
  start("menu prefix wc \"" + stem + "\nwrite " + top.file("case-link") + " " + std::string(limit + limit / 2, 'n') +
            "\nend\n" +
            UnitCase().fixture(),
        {}, {}, false, {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
  m_unit->Restore(caseFile.c_str());
  EXPECT_THROW(m_unit->Save(caseFile.c_str()), CORBA::SystemException);
  ASSERT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
  ASSERT_EQ(SIGXFSZ, m_pHost->process().terminatingSignal()) << "the host did not end while the solver wrote";
  ASSERT_TRUE(oldCase != TextFile::read(secondName)) << "the case was not cut";

  start(UnitCase().fixture());
  m_unit->Restore(caseFile.c_str());
  const std::vector<std::string> warnings = traceLinesWith("WARNING:  ");
  terminate();
  const std::vector<std::string> left = copiesIn(folder);
  ASSERT_EQ((std::vector<std::string>{".pipe.cas.kept-", ".pipe.dat.kept-"}), [&] {
    std::vector<std::string> stems;
    for (const std::string& name : left) stems.push_back(name.substr(0, name.size() - 6));
    return stems;
  }());
  const std::string quoted = "'" + std::filesystem::canonical(top.path()).string() + "/Bob'\"'\"'s cases/";
  ASSERT_EQ((std::vector<std::string>{
                namedCopyWarning(folder + "/" + left[0], caseFile,
                                 writeBackCommand(quoted + left[0] + "'", quoted + "pipe.cas'")),
                namedCopyWarning(folder + "/" + left[1], folder + "/pipe.dat",
                                 writeBackCommand(quoted + left[1] + "'", quoted + "pipe.dat'"))}),
            warnings);

  for (const std::string& warning : warnings) {
    ChildProcess::Options shell;
    shell.arguments = {"/bin/sh", "-c", commandOf(warning)};
    shell.workingDirectory = top.path();
    ChildProcess child;
    ASSERT_TRUE(child.start(shell));
    ASSERT_TRUE(child.waitForExit(std::chrono::seconds(30)));
    ASSERT_EQ(0, child.exitCode()) << commandOf(warning);
  }
  EXPECT_TRUE(oldCase == TextFile::read(caseFile)) << "the case has not its old content";
  EXPECT_TRUE(oldCase == TextFile::read(secondName)) << "the case's second name has not its old content";
  EXPECT_EQ("user's data", TextFile::read(folder + "/pipe.dat"));
  struct stat after {};
  ASSERT_EQ(0, stat(caseFile.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(0640u, after.st_mode & 07777);
  EXPECT_EQ(2u, after.st_nlink);
  EXPECT_EQ(before.st_uid, after.st_uid);
  if (attributes) EXPECT_EQ("kept", attributeOf(caseFile, "user.note"));
  EXPECT_EQ(std::vector<std::string>(), copiesIn(folder));
}

// A copy gives its command only while the file it records is the very file
// it was made of. After a Save in "proj" cut short, the user renames the
// folder to "proj-old", makes a new case and data in a new "proj", and moves
// the data's copy by hand beside the new data: neither copy gives a command,
// which would write the old content over the new case or data; each line
// names the copy and the file it records, and says to check.
TEST_F(UnitCaseFilesTest, ACopyWhoseFileMovedOrWasReplacedSinceGivesNoCommand) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::size_t limit = 1 << 20;
  TempDir top;
  const std::string project = top.file("proj");
  const std::string old = top.file("proj-old");
  std::filesystem::create_directory(project);
  writeFile(project + "/pipe.cas", std::string(100 * 1024, 'c'));
  writeFile(project + "/pipe.dat", "user's data");
  start("menu prefix wc \"" + project + "/pipe\nwrite " + project + "/pipe.cas " +
            std::string(limit + limit / 2, 'n') + "\nend\n" + UnitCase().fixture(),
        {}, {}, false, {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
  m_unit->Restore((project + "/pipe.cas").c_str());
  EXPECT_THROW(m_unit->Save((project + "/pipe.cas").c_str()), CORBA::SystemException);
  ASSERT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
  ASSERT_EQ(SIGXFSZ, m_pHost->process().terminatingSignal()) << "the host did not end while the solver wrote";
  const std::vector<std::string> left = copiesIn(project);
  ASSERT_EQ(2u, left.size());
  ASSERT_EQ(0u, left[0].rfind(".pipe.cas.kept-", 0));
  ASSERT_NE("", attributeOf(project + "/" + left[0], "user.torva.kept-identity"))
      << "the file system keeps no record or no birth time";

  std::filesystem::rename(project, old);
  std::filesystem::create_directory(project);
  writeFile(project + "/pipe.cas", "new case");
  writeFile(project + "/pipe.dat", "new data");
  std::filesystem::rename(old + "/" + left[1], project + "/" + left[1]);

  start(UnitCase().fixture());
  const std::string full = std::filesystem::canonical(top.path()).string();
  m_unit->Restore((old + "/pipe.cas").c_str());
  EXPECT_EQ(std::vector<std::string>{movedCopyWarning(old + "/" + left[0], full + "/proj/pipe.cas")},
            traceLinesWith("WARNING:  "));
  m_unit->Restore((project + "/pipe.cas").c_str());
  EXPECT_EQ((std::vector<std::string>{movedCopyWarning(old + "/" + left[0], full + "/proj/pipe.cas"),
                                      movedCopyWarning(project + "/" + left[1], project + "/pipe.dat")}),
            traceLinesWith("WARNING:  "));
  terminate();
  EXPECT_EQ("new case", TextFile::read(project + "/pipe.cas"));
  EXPECT_EQ("new data", TextFile::read(project + "/pipe.dat"));
}

// The line of a copy, whatever has become of its file since the copy was
// made: only while the file is the one the copy was made of and carries the
// mark of the copy's Save, as that Save left it, does the line give the
// command; otherwise it says what the unit knows, and a file written since
// is never said to be one that may have moved. Each copy and its case are
// made here as Saves and downloads leave them, in a folder of their own;
// the Restore of the case names the copy and changes neither.
TEST_F(UnitCaseFilesTest, OnlyACopyWhoseFileCarriesTheMarkOfItsSaveGivesTheCommand) {
  const std::string itsSave = "0123456789abcdef0123456789abcdef";
  const std::string laterSave = "fedcba9876543210fedcba9876543210";
  enum Identity { SAME, OTHER, NO_IDENTITY };
  enum Line { COMMAND, WRITTEN, MOVED, UNMARKED, MARK_LOST, MARK_UNREADABLE, UNTOLD_FILE };
  struct Row {
    const char* label;
    std::string fileMark;  // empty: none
    std::string save;      // the token the copy records; empty: none
    Identity identity;
    std::string legacy;    // what an older copy recorded of a write since; empty: nothing
    Line line;
    const char* writer;
  };
  const Row rows[] = {
      {"the file as the copy's Save left it", itsSave + " saving", itsSave, SAME, "", COMMAND, ""},
      {"the copy's Save succeeded after all", itsSave + " saved", itsSave, SAME, "", WRITTEN, kBySave},
      {"a later Save succeeded", laterSave + " saved", itsSave, SAME, "", WRITTEN, kBySave},
      {"a later Save was cut short", laterSave + " saving", itsSave, SAME, "", WRITTEN, kByFailedSave},
      {"a download replaced the file", laterSave + " download", itsSave, OTHER, "", WRITTEN, kByDownload},
      {"the file carries no mark", "", itsSave, SAME, "", MARK_LOST, ""},
      {"the file carries a mark not the unit's", "not a mark", itsSave, SAME, "", MARK_UNREADABLE, ""},
      {"another file at the path", itsSave + " saving", itsSave, OTHER, "", MOVED, ""},
      {"a copy that records no identity", itsSave + " saving", itsSave, NO_IDENTITY, "", UNTOLD_FILE, ""},
      {"a copy made before copies recorded their Save", "", "", SAME, "", UNMARKED, ""},
      {"such a copy, marked by a Save since", "", "", SAME, "save", WRITTEN, kBySave},
      {"such a copy, marked by a download since", "", "", OTHER, "download", WRITTEN, kByDownload},
  };
  start(UnitCase().fixture());
  const TempDir& work = m_pHost->dir();
  const std::string full = std::filesystem::canonical(work.path()).string();
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string folder = "row" + std::to_string(++number);
    std::filesystem::create_directory(work.file(folder));
    const std::string file = folder + "/pipe.cas";
    const std::string copy = folder + "/.pipe.cas.kept-Row" + std::to_string(100 + number);
    work.write(file, "new case");
    work.write(folder + "/pipe.dat", "new data");
    work.write(copy, "old case");
    const std::string identity = row.identity == SAME    ? identityOf(work.file(file))
                                 : row.identity == OTHER ? identityOf(work.file(folder + "/pipe.dat"))
                                                         : std::string();
    ASSERT_TRUE(row.identity == NO_IDENTITY || !identity.empty()) << "the file system keeps no birth time";
    ASSERT_TRUE(setAttribute(work.file(copy), "user.torva.kept-file", full + "/" + file) &&
                setAttribute(work.file(copy), "user.torva.kept-identity", identity) &&
                setAttribute(work.file(copy), "user.torva.kept-save", row.save) &&
                setAttribute(work.file(copy), "user.torva.kept-written-since", row.legacy) &&
                setAttribute(work.file(file), "user.torva.written-by", row.fileMark))
        << "the file system takes no record: " << strerror(errno);

    const std::size_t before = traceLinesWith("WARNING:  ").size();
    m_unit->Restore(file.c_str());
    std::vector<std::string> named = traceLinesWith("WARNING:  ");
    named.erase(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(before));
    std::string expected;
    switch (row.line) {
      case COMMAND:
        expected = namedCopyWarning(copy, file, writeBackCommand(full + "/" + copy, full + "/" + file));
        break;
      case WRITTEN:
        expected = writtenSinceWarning(copy, file, row.writer);
        break;
      case MOVED:
        expected = movedCopyWarning(copy, file);
        break;
      case UNMARKED:
        expected = unmarkedCopyWarning(copy, file);
        break;
      case MARK_LOST:
        expected = markLostWarning(copy, file);
        break;
      case MARK_UNREADABLE:
        expected = uncheckedCopyWarning(copy, file, "the mark " + file + " carries cannot be read" + cannotTell(file),
                                        kOlderContent);
        break;
      case UNTOLD_FILE:
        expected = uncheckedCopyWarning(copy, file,
                                        "the copy records nothing that tells " + file +
                                            " from a later file at its path",
                                        "is the file it came from");
        break;
    }
    EXPECT_EQ(std::vector<std::string>{expected}, named);
    EXPECT_EQ("new case", work.read(file));
    EXPECT_EQ("old case", work.read(copy));
    EXPECT_EQ(row.fileMark, attributeOf(work.file(file), "user.torva.written-by"));
    EXPECT_EQ(row.save, attributeOf(work.file(copy), "user.torva.kept-save"));
    EXPECT_EQ(row.legacy, attributeOf(work.file(copy), "user.torva.kept-written-since"));
  }
  terminate();
}

// Only the copies of the newest Save cut short give a command. The user
// tries the Save again after the host ended while the solver wrote the
// case, and it is cut short again: the copies of the first Save, which hold
// what the pair had before it, now name the second, and give no command;
// run as printed, the commands of the second put back what the first left,
// and leave the first Save's copies for the user to judge.
TEST_F(UnitCaseFilesTest, OnlyTheCopiesOfTheNewestSaveCutShortGiveACommand) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  TempDir work;
  writeStage(work);
  const std::vector<std::string> first = cutShortSaveOfStage(work);
  ASSERT_EQ(2u, first.size());
  const std::string leftByFirst = work.read("stage.cas");
  const std::vector<std::string> second = cutShortSaveOfStage(work, {}, {}, 'm');
  ASSERT_EQ(2u, second.size());
  ASSERT_NE(leftByFirst, work.read("stage.cas")) << "the second Save did not write the case";

  startStageIn(work, {});
  m_unit->Restore("stage.cas");
  terminate();
  const std::string full = std::filesystem::canonical(work.path()).string() + "/";
  std::vector<std::string> expected;
  for (const std::string file : {"stage.cas", "stage.dat"}) {
    const std::size_t which = file == "stage.cas" ? 0 : 1;
    std::vector<std::string> copies = {first[which], second[which]};
    std::sort(copies.begin(), copies.end());
    for (const std::string& copy : copies) {
      expected.push_back(copy == second[which]
                             ? namedCopyWarning("./" + copy, file, writeBackCommand(full + copy, full + file))
                             : writtenSinceWarning("./" + copy, file, kByFailedSave));
    }
  }
  const std::vector<std::string> warnings = warningsIn(work);
  ASSERT_EQ(expected, warnings);
  EXPECT_TRUE(std::string(100 * 1024, 'c') == work.read(first[0])) << "the first Save's copy of the case changed";
  EXPECT_TRUE(leftByFirst == work.read(second[0])) << "the second Save's copy of the case changed";
  EXPECT_EQ("user's data", work.read(first[1]));
  EXPECT_EQ("user's data", work.read(second[1]));

  for (const std::string& warning : warnings) {
    if (commandOf(warning).empty()) continue;
    ChildProcess::Options shell;
    shell.arguments = {"/bin/sh", "-c", commandOf(warning)};
    ChildProcess child;
    ASSERT_TRUE(child.start(shell));
    ASSERT_TRUE(child.waitForExit(std::chrono::seconds(30)));
    ASSERT_EQ(0, child.exitCode()) << commandOf(warning);
  }
  EXPECT_TRUE(leftByFirst == work.read("stage.cas")) << "the case has not what the first Save left";
  EXPECT_EQ("user's data", work.read("stage.dat"));
  EXPECT_EQ((std::vector<std::string>{first[0], first[1]}), copiesIn(work.path()));
}

// A download of a stored instance, or a Save that succeeds, withdraws the
// command of every copy an earlier Save left of the files it writes,
// whoever owns the copy and whatever its mode: nothing is written into the
// copies, which the server may not even read. After a Save of stage.cas
// cut short, a Restore of a stored instance that brings stage.cas and
// stage.dat names the copies once its download has replaced the pair; a
// Save that succeeds names them once it has written the pair. Neither
// gives the command, which would write the old content over what the solver
// has just read or saved, and no later Restore gives it, also once the user
// has made the copies readable again. The copies and the files stay as the
// operations left them.
TEST_F(UnitCaseFilesTest, ADownloadOrASaveThatSucceedsWithdrawsTheCommandsOfTheCopiesLeftBefore) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::string model = "pumps/centrifugal/stage1/kirven";
  ModelRepository repository;
  repository.addInstance(model, 7, {{"stage.cas", "stored case"}, {"stage.dat", "stored data"}});
  const std::map<std::string, std::string> settings = {{"TORVA_MODEL_REPOSITORY", repository.root()}};
  const std::string oldCase(100 * 1024, 'c');

  {
    SCOPED_TRACE("a download");
    TempDir work;
    writeStage(work);
    const std::vector<std::string> left = cutShortSaveOfStage(work, settings);
    ASSERT_EQ(2u, left.size());
    startStageIn(work, settings);
    m_unit->Restore((model + "/7:stage.cas").c_str());
    m_unit->Restore("stage.cas");
    terminate();
    const std::vector<std::string> named = {writtenSinceWarning("./" + left[0], "stage.cas", kByDownload),
                                            writtenSinceWarning("./" + left[1], "stage.dat", kByDownload)};
    std::vector<std::string> twice = named;
    twice.insert(twice.end(), named.begin(), named.end());
    EXPECT_EQ(twice, warningsIn(work));
    EXPECT_EQ("stored case", work.read("stage.cas"));
    EXPECT_EQ("stored data", work.read("stage.dat"));
    EXPECT_TRUE(oldCase == work.read(left[0])) << "the case's copy changed";
    EXPECT_EQ("user's data", work.read(left[1]));
  }
  SetUp();
  // The server must lack the right to override modes to be kept from
  // reading a copy by its mode or owner.
  struct Case {
    const char* label;
    mode_t mode;
    bool otherOwner;
  };
  for (const Case& c : {Case{"copies as left", 0600, false}, Case{"copies of mode 0000", 0000, false},
                        Case{"copies of mode 0200", 0200, false}, Case{"copies of another owner", 0600, true}}) {
    SCOPED_TRACE(std::string("a Save that succeeds, ") + c.label);
    std::vector<std::string> rights;
    if (geteuid() == 0) {
      if (access("/usr/bin/setpriv", X_OK) != 0) {
        std::cout << "note: " << c.label << " not checked: setpriv (util-linux), which runs the server "
                  << "without the right to override modes, is missing\n";
        continue;
      }
      rights = withoutOverrideRights();
    } else if (c.otherOwner) {
      std::cout << "note: " << c.label << " not checked: only root can give a copy another owner\n";
      continue;
    }
    TempDir work;
    writeStage(work);
    const std::vector<std::string> left = cutShortSaveOfStage(work, settings);
    ASSERT_EQ(2u, left.size());
    for (const std::string& copy : left) {
      if (c.otherOwner) ASSERT_EQ(0, chown(work.file(copy).c_str(), 65534, 65534));
      ASSERT_EQ(0, chmod(work.file(copy).c_str(), c.mode));
    }
    startStageIn(work, settings, rights);
    m_unit->Restore("stage.cas");
    m_unit->Save("stage.cas");
    terminate();
    const std::string full = std::filesystem::canonical(work.path()).string() + "/";
    const bool readable = c.mode == 0600 && !c.otherOwner;
    std::vector<std::string> named;
    for (const std::string file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == "stage.cas" ? 0 : 1];
      named.push_back(readable ? namedCopyWarning("./" + copy, file, writeBackCommand(full + copy, full + file))
                               : unreadableCopyWarning("./" + copy, file));
    }
    for (const std::string file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == "stage.cas" ? 0 : 1];
      named.push_back(readable ? writtenSinceWarning("./" + copy, file, kBySave)
                               : unreadableCopyWarning("./" + copy, file));
    }
    EXPECT_EQ(named, warningsIn(work));
    for (const std::string& copy : left) {
      struct stat status {};
      ASSERT_EQ(0, stat(work.file(copy).c_str(), &status));
      EXPECT_EQ(c.mode, status.st_mode & 07777) << copy;
      EXPECT_EQ(c.otherOwner ? 65534u : geteuid(), status.st_uid) << copy;
    }

    // The user makes the copies readable again.
    for (const std::string& copy : left) {
      ASSERT_EQ(0, chown(work.file(copy).c_str(), geteuid(), getegid()));
      ASSERT_EQ(0, chmod(work.file(copy).c_str(), 0600));
    }
    startStageIn(work, settings, rights);
    m_unit->Restore("stage.cas");
    terminate();
    EXPECT_EQ((std::vector<std::string>{writtenSinceWarning("./" + left[0], "stage.cas", kBySave),
                                        writtenSinceWarning("./" + left[1], "stage.dat", kBySave)}),
              warningsIn(work));
    EXPECT_EQ("saved case", work.read("stage.cas"));
    EXPECT_EQ("saved data", work.read("stage.dat"));
    EXPECT_TRUE(oldCase == work.read(left[0])) << "the case's copy changed";
    EXPECT_EQ("user's data", work.read(left[1]));
    EXPECT_EQ(left, copiesIn(work.path()));
    SetUp();
  }
}

// Two users share a case folder through their group. User A's Save of
// stage.cas is cut short; its copies are A's, of mode 0600, which user B's
// server cannot read. User B's Save of the pair succeeds all the same, and
// from then on A's copies give no command, at A's next Restore too: A's
// older case is never written over what B saved.
TEST_F(UnitCaseFilesTest, AnotherUsersSaveWithdrawsTheCommandsOfTheCopiesAUsersSaveLeft) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/prlimit", X_OK) != 0) {
    GTEST_SKIP() << "runs servers as two users: needs root, setpriv and prlimit (util-linux)";
  }
  TempDir work;
  if (!reachableByAnyone(work.path())) GTEST_SKIP() << "the temporary folder is out of other users' reach";
  ASSERT_EQ(0, chmod(work.path().c_str(), 0777));
  writeStage(work);
  for (const char* file : {"stage.cas", "stage.dat"}) {
    ASSERT_EQ(0, chown(work.file(file).c_str(), kUserA, kSharingGroup));
    ASSERT_EQ(0, chmod(work.file(file).c_str(), 0664));
  }
  const std::vector<std::string> left = cutShortSaveOfStage(work, {}, {}, 'n', kUserA);
  ASSERT_EQ(2u, left.size());
  struct stat copyStatus {};
  ASSERT_EQ(0, stat(work.file(left[0]).c_str(), &copyStatus));
  ASSERT_EQ(kUserA, copyStatus.st_uid);
  ASSERT_EQ(0600u, copyStatus.st_mode & 07777);

  startStageIn(work, {}, {}, "", kUserB);
  m_unit->Restore("stage.cas");
  m_unit->Save("stage.cas");
  terminate();
  std::vector<std::string> unreadable;
  for (int named = 0; named < 2; ++named) {
    unreadable.push_back(unreadableCopyWarning("./" + left[0], "stage.cas"));
    unreadable.push_back(unreadableCopyWarning("./" + left[1], "stage.dat"));
  }
  EXPECT_EQ(unreadable, warningsIn(work));
  EXPECT_EQ("saved case", work.read("stage.cas"));
  EXPECT_EQ("saved data", work.read("stage.dat"));

  startStageIn(work, {}, {}, "", kUserA);
  m_unit->Restore("stage.cas");
  terminate();
  EXPECT_EQ((std::vector<std::string>{writtenSinceWarning("./" + left[0], "stage.cas", kBySave),
                                      writtenSinceWarning("./" + left[1], "stage.dat", kBySave)}),
            warningsIn(work));
  EXPECT_TRUE(std::string(100 * 1024, 'c') == work.read(left[0])) << "A's copy of the case changed";
  EXPECT_EQ("user's data", work.read(left[1]));
  EXPECT_EQ(left, copiesIn(work.path()));
  for (const std::string& copy : left) {
    ASSERT_EQ(0, stat(work.file(copy).c_str(), &copyStatus));
    EXPECT_EQ(kUserA, copyStatus.st_uid) << copy;
    EXPECT_EQ(0600u, copyStatus.st_mode & 07777) << copy;
  }
}

// A Save that fails puts the marks back with the pair: after a Save cut
// short, a failed Save leaves the copies it left as they were, commands and
// all; after a Save that succeeded, a failed Save leaves the case and data
// as the one that succeeded saved them, which the older copies' lines say.
TEST_F(UnitCaseFilesTest, ASaveThatFailsPutsTheMarksBackWithThePair) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  struct Case {
    const char* label;
    bool succeededFirst;
  };
  for (const Case& c : {Case{"after a Save cut short", false}, Case{"after a Save that succeeded", true}}) {
    SCOPED_TRACE(c.label);
    TempDir work;
    writeStage(work);
    const std::vector<std::string> left = cutShortSaveOfStage(work);
    ASSERT_EQ(2u, left.size());
    const std::string cutCase = work.read("stage.cas");
    // The data is written, then refused, as on a full disk.
    const std::string refusal = "answer Error: No space left on device\\n\n";
    startStageIn(work, {}, {},
                 "menu prefix wd \"stage\n" + std::string(c.succeededFirst ? "answer \\x20Done.\\n\n" : "") +
                     refusal + "write stage.dat new data\nend\n");
    m_unit->Restore("stage.cas");
    if (c.succeededFirst) m_unit->Save("stage.cas");
    const std::string caseBefore = work.read("stage.cas");
    const std::string dataBefore = work.read("stage.dat");
    EXPECT_CAPE_ERROR(m_unit->Save("stage.cas"), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
    terminate();
    EXPECT_EQ(caseBefore, work.read("stage.cas"));
    EXPECT_EQ(dataBefore, work.read("stage.dat"));
    EXPECT_EQ(c.succeededFirst ? "saved case" : cutCase, caseBefore);
    const std::string full = std::filesystem::canonical(work.path()).string() + "/";
    // The lines of the Restore, of the Save that succeeded if any, of the
    // failed one, and of the next Restore.
    const auto lines = [&](bool p_bWritten) {
      std::vector<std::string> named;
      for (const std::string file : {"stage.cas", "stage.dat"}) {
        const std::string& copy = left[file == "stage.cas" ? 0 : 1];
        named.push_back(p_bWritten ? writtenSinceWarning("./" + copy, file, kBySave)
                                   : namedCopyWarning("./" + copy, file, writeBackCommand(full + copy, full + file)));
      }
      return named;
    };
    std::vector<std::string> named = lines(false);
    for (int save = c.succeededFirst ? 0 : 1; save < 2; ++save) {
      const std::vector<std::string> ofTheSave = lines(c.succeededFirst);
      named.insert(named.end(), ofTheSave.begin(), ofTheSave.end());
    }
    EXPECT_EQ(named, warningsIn(work));

    startStageIn(work, {});
    m_unit->Restore("stage.cas");
    terminate();
    EXPECT_EQ(lines(c.succeededFirst), warningsIn(work));
    EXPECT_EQ(left, copiesIn(work.path()));
    SetUp();
  }
}

// A hard link to the case that lies beside it under a copy's name is the
// user's own file: a Save that succeeds writes the case and its mark, and
// nothing a copy records; the link is named as any copy without a record in
// the working directory.
TEST_F(UnitCaseFilesTest, AHardLinkToTheCaseUnderACopysNameGetsNoRecordFromASave) {
  TempDir work;
  writeStage(work);
  const std::string link = ".stage.cas.kept-Link01";
  ASSERT_EQ(0, ::link(work.file("stage.cas").c_str(), work.file(link).c_str()));
  startStageIn(work, {});
  m_unit->Restore("stage.cas");
  m_unit->Save("stage.cas");
  m_unit->Restore("stage.cas");
  terminate();
  EXPECT_EQ(std::vector<std::string>(3, untoldCopyWarning("./" + link, "stage.cas")), warningsIn(work));
  EXPECT_EQ("saved case", work.read(link));
  for (const char* record :
       {"user.torva.kept-file", "user.torva.kept-identity", "user.torva.kept-save", "user.torva.kept-written-since"}) {
    EXPECT_EQ("", attributeOf(work.file("stage.cas"), record)) << record;
  }
  EXPECT_EQ(std::vector<std::string>{link}, copiesIn(work.path()));
}

// Where a Save cannot mark a file (its file system has no room left for
// attributes), it takes the mark of the Save before off it, so that no copy
// that Save left gives a command any more, and says so; where it cannot
// take that mark off either, it writes nothing, and the copies give their
// commands as before.
TEST_F(UnitCaseFilesTest, ASaveThatCannotMarkAFileWithdrawsItsCopiesCommandsOrWritesNothing) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  std::string why;
  if (!launches({TORVA_REFUSE_ATTRIBUTE_WRITES}, why)) {
    GTEST_SKIP() << "no seccomp filter can be set here: " << why;
  }
  struct Case {
    const char* label;
    bool removalsRefused;
  };
  for (const Case& c : {Case{"the old mark taken off", false}, Case{"neither", true}}) {
    SCOPED_TRACE(c.label);
    TempDir work;
    writeStage(work);
    const std::vector<std::string> left = cutShortSaveOfStage(work);
    ASSERT_EQ(2u, left.size());
    const std::string cutCase = work.read("stage.cas");
    std::vector<std::string> launcher = {TORVA_REFUSE_ATTRIBUTE_WRITES};
    if (c.removalsRefused) launcher.push_back("--removals");
    startStageIn(work, {}, launcher);
    m_unit->Restore("stage.cas");
    if (c.removalsRefused) {
      EXPECT_CAPE_ERROR(m_unit->Save("stage.cas"), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
    } else {
      m_unit->Save("stage.cas");
    }
    terminate();
    std::vector<std::string> unmarked;
    for (const std::string& line : UnitHost::traceLinesOf(work.read("Quellmontsolver.txt"))) {
      if (line.find("could not be marked") != std::string::npos) unmarked.push_back(line);
    }
    EXPECT_EQ(std::vector<std::string>{c.removalsRefused
                                           ? "ERROR:  stage.cas could not be marked as written by this Save (No "
                                             "space left on device) and keeps the mark of an earlier one: this Save "
                                             "writes nothing, as the copies that one left would pass for what "
                                             "stage.cas holds."
                                           : "ERROR:  stage.cas could not be marked as written by this Save (No "
                                             "space left on device): it carries no mark now, so no copy an earlier "
                                             "Save left of it gives a command."},
              std::vector<std::string>(unmarked.begin(), unmarked.begin() + std::min<std::size_t>(1, unmarked.size())));
    EXPECT_EQ(c.removalsRefused ? 1u : 2u, unmarked.size());
    EXPECT_EQ(c.removalsRefused ? cutCase : "saved case", work.read("stage.cas"));
    EXPECT_EQ(c.removalsRefused ? "user's data" : "saved data", work.read("stage.dat"));
    EXPECT_EQ(left, copiesIn(work.path()));
    const std::string full = std::filesystem::canonical(work.path()).string() + "/";
    const auto command = [&](const std::string& p_stringFile) {
      const std::string& copy = left[p_stringFile == "stage.cas" ? 0 : 1];
      return namedCopyWarning("./" + copy, p_stringFile, writeBackCommand(full + copy, full + p_stringFile));
    };
    std::vector<std::string> named = {command("stage.cas"), command("stage.dat")};
    for (const std::string file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == "stage.cas" ? 0 : 1];
      named.push_back(c.removalsRefused ? command(file) : writtenSinceWarning("./" + copy, file, kBySave));
    }
    EXPECT_EQ(named, warningsIn(work));

    // The next Restore, of a server that marks files again.
    startStageIn(work, {});
    m_unit->Restore("stage.cas");
    terminate();
    named.clear();
    for (const std::string file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == "stage.cas" ? 0 : 1];
      named.push_back(c.removalsRefused ? command(file) : markLostWarning("./" + copy, file));
    }
    EXPECT_EQ(named, warningsIn(work));
    SetUp();
  }
}

}  // namespace
