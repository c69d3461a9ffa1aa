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
  // directory, cut short: the host ends at the file-size limit while the
  // solver writes the case. Answers the copies it left, the case's first.
  std::vector<std::string> cutShortSaveOfStage(const TempDir& p_folder,
                                               const std::map<std::string, std::string>& p_environment) {
    const std::size_t limit = 1 << 20;
    p_folder.write("stage.cas", std::string(100 * 1024, 'c'));
    p_folder.write("stage.dat", "user's data");
    const std::string fixture = "menu prefix wc \"stage\nwrite stage.cas " + std::string(limit + limit / 2, 'n') +
                                "\nend\n" + stage().fixture();
    p_folder.write("quellmont", fixture);
    start(fixture, p_environment, {}, false,
          inFolder(p_folder.path(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"}));
    m_unit->Restore("stage.cas");
    EXPECT_THROW(m_unit->Save("stage.cas"), CORBA::SystemException);
    EXPECT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(SIGXFSZ, m_pHost->process().terminatingSignal()) << "the host did not end while the solver wrote";
    const std::vector<std::string> left = copiesIn(p_folder.path());
    EXPECT_EQ(2u, left.size());
    if (left.size() == 2u) EXPECT_EQ(0u, left[0].rfind(".stage.cas.kept-", 0)) << left[0];
    return left;
  }

  // The host on the stage's case, in the folder, through the rest of the
  // launcher if any.
  void startStageIn(const TempDir& p_folder, const std::map<std::string, std::string>& p_environment,
                    const std::vector<std::string>& p_astringThen = {}) {
    p_folder.write("quellmont", stage().fixture());
    start(stage().fixture(), p_environment, {}, false, inFolder(p_folder.path(), p_astringThen));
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

std::string uncheckedCopyWarning(const std::string& p_stringCopy, const std::string& p_stringFile) {
  return "WARNING:  " + p_stringCopy + " keeps the content " + p_stringFile +
         " had before a Save that failed or was cut short, and is left as it is; the copy or " + p_stringFile +
         " may have moved or been replaced since, so check that " + p_stringFile +
         " is the file it came from before you write it back, or remove it.";
}

std::string untoldCopyWarning(const std::string& p_stringCopy, const std::string& p_stringName) {
  return "WARNING:  " + p_stringCopy + " keeps the content a file named " + p_stringName +
         ", in a folder it does not record, had before a Save that failed or was cut short, and is left as it "
         "is; it cannot tell which file of that name it keeps, so write it back only into the one you know it "
         "came from, or remove it.";
}

std::string partWarning(const std::string& p_stringPart, const std::string& p_stringWhose) {
  return "WARNING:  " + p_stringPart + " is an incomplete copy of " + p_stringWhose +
         " that a Save cut short left; it holds nothing to get back: remove it.";
}

std::string writtenSinceWarning(const std::string& p_stringCopy, const std::string& p_stringFile,
                                const std::string& p_stringWriter) {
  return "WARNING:  " + p_stringCopy + " keeps the content " + p_stringFile +
         " had before a Save that failed or was cut short, and is left as it is; " + p_stringFile +
         " was written since, by " + p_stringWriter + ", and writing the copy back would lose what that wrote, "
         "so check that " + p_stringFile + " should go back to the older content before you write it back, or "
         "remove it.";
}

const char kBySave[] = "a Save that succeeded";
const char kByDownload[] = "a download of a stored instance";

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
// copy whose record tells that this file is still the one it was made of
// gives the command to write it back, wherever the copy lies, and only
// until a Save has written that file: from then on the line says so and
// gives none. One without a record in the working directory, which takes
// copies of files of that name from any folder, names no file to write it
// back into, not even the working directory's own. A ".part" is an
// incomplete copy. Only the exact names count.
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
  const std::vector<Left> left = {
      // Beside the case: recorded for a file elsewhere, without a record, a part.
      {"cases/.pipe.cas.kept-0ther1", "/elsewhere/pipe.cas", caseIdentity,
       uncheckedCopyWarning("cases/.pipe.cas.kept-0ther1", "/elsewhere/pipe.cas")},
      {"cases/.pipe.cas.kept-Ab12Cd", "", "", uncheckedCopyWarning("cases/.pipe.cas.kept-Ab12Cd", "cases/pipe.cas"),
       "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Ab12Cd.part", "", "",
       partWarning("cases/.pipe.cas.kept-Ab12Cd.part", "cases/pipe.cas")},
      // Recorded for the case: removed and made again since, replaced
      // since, and as it is.
      {"cases/.pipe.cas.kept-Again1", caseFile, removedIdentity,
       uncheckedCopyWarning("cases/.pipe.cas.kept-Again1", "cases/pipe.cas"), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Gone01", caseFile, dataIdentity,
       uncheckedCopyWarning("cases/.pipe.cas.kept-Gone01", "cases/pipe.cas"), "cases/pipe.cas"},
      {"cases/.pipe.cas.kept-Same01", caseFile, caseIdentity,
       namedCopyWarning("cases/.pipe.cas.kept-Same01", "cases/pipe.cas",
                        writeBackCommand(full + "/cases/.pipe.cas.kept-Same01", caseFile)),
       "cases/pipe.cas"},
      // In the working directory: the copy of its own pipe.cas, as it records,
      // and of the data, recorded with and without what tells the file.
      {".pipe.cas.kept-Wk0wn1", full + "/pipe.cas", ownIdentity,
       namedCopyWarning("./.pipe.cas.kept-Wk0wn1", full + "/pipe.cas",
                        writeBackCommand(full + "/.pipe.cas.kept-Wk0wn1", full + "/pipe.cas"))},
      {".pipe.dat.kept-N0idnt", dataFile, "", uncheckedCopyWarning("./.pipe.dat.kept-N0idnt", "cases/pipe.dat"),
       "cases/pipe.dat"},
      {".pipe.dat.kept-Pa1234.part", "", "",
       partWarning("./.pipe.dat.kept-Pa1234.part", "a file named pipe.dat, in a folder it does not record,")},
      {".pipe.dat.kept-Rec0rd", dataFile, dataIdentity,
       namedCopyWarning("./.pipe.dat.kept-Rec0rd", "cases/pipe.dat",
                        writeBackCommand(full + "/.pipe.dat.kept-Rec0rd", dataFile)),
       "cases/pipe.dat"},
      {".pipe.dat.kept-x.Y-9z", "", "", untoldCopyWarning("./.pipe.dat.kept-x.Y-9z", "pipe.dat")},
  };
  std::vector<std::string> warnings;
  std::vector<std::string> afterTheSave;
  for (const Left& copy : left) {
    work.write(copy.path, "old content of " + copy.path);
    const std::string path = work.file(copy.path);
    if ((!copy.record.empty() &&
         setxattr(path.c_str(), "user.torva.kept-file", copy.record.data(), copy.record.size(), 0) != 0) ||
        (!copy.identity.empty() &&
         setxattr(path.c_str(), "user.torva.kept-identity", copy.identity.data(), copy.identity.size(), 0) != 0)) {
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
  EXPECT_EQ(std::vector<std::string>{uncheckedCopyWarning(old + "/" + left[0], full + "/proj/pipe.cas")},
            traceLinesWith("WARNING:  "));
  m_unit->Restore((project + "/pipe.cas").c_str());
  EXPECT_EQ((std::vector<std::string>{uncheckedCopyWarning(old + "/" + left[0], full + "/proj/pipe.cas"),
                                      uncheckedCopyWarning(project + "/" + left[1], project + "/pipe.dat")}),
            traceLinesWith("WARNING:  "));
  terminate();
  EXPECT_EQ("new case", TextFile::read(project + "/pipe.cas"));
  EXPECT_EQ("new data", TextFile::read(project + "/pipe.dat"));
}

// A line's command holds for the file as the operation that prints it
// leaves that file. After a Save of stage.cas cut short, a Restore of a
// stored instance that brings stage.cas and stage.dat names the copies once
// its download has replaced the pair, and a Save that succeeds names them
// once it has written the pair: neither gives the command, which would write
// the old content over what the solver has just read or saved, and no later
// Restore gives it either. The copies and the files stay as the operations
// left them.
TEST_F(UnitCaseFilesTest, ACopyOfAFileADownloadOrASaveHasWrittenSinceGivesNoCommand) {
  ASSERT_EQ(0, access("/usr/bin/prlimit", X_OK)) << "prlimit (util-linux) sets the server's file-size limit";
  const std::string model = "pumps/centrifugal/stage1/kirven";
  ModelRepository repository;
  repository.addInstance(model, 7, {{"stage.cas", "stored case"}, {"stage.dat", "stored data"}});
  const std::map<std::string, std::string> settings = {{"TORVA_MODEL_REPOSITORY", repository.root()}};
  const std::string oldCase(100 * 1024, 'c');

  {
    SCOPED_TRACE("a download");
    TempDir work;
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
  // A Save that succeeds marks the copies, also where the user protected
  // them by their mode (the server must lack the right to override modes to
  // see it). A copy of another owner takes no mark: the Save says so, and
  // its own lines give no command all the same.
  struct Case {
    const char* label;
    mode_t mode;
    bool otherOwner;
  };
  for (const Case& c : {Case{"copies as left", 0600, false}, Case{"copies of mode 0400", 0400, false},
                        Case{"copies of another owner", 0644, true}}) {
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
    const std::vector<std::string> left = cutShortSaveOfStage(work, settings);
    ASSERT_EQ(2u, left.size());
    for (const std::string& copy : left) {
      if (c.otherOwner) ASSERT_EQ(0, chown(work.file(copy).c_str(), 65534, 65534));
      ASSERT_EQ(0, chmod(work.file(copy).c_str(), c.mode));
    }
    startStageIn(work, settings, rights);
    m_unit->Restore("stage.cas");
    m_unit->Save("stage.cas");
    m_unit->Restore("stage.cas");
    terminate();
    const std::string full = std::filesystem::canonical(work.path()).string() + "/";
    std::vector<std::string> named;
    for (const std::string& file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == std::string("stage.cas") ? 0 : 1];
      named.push_back(namedCopyWarning("./" + copy, file, writeBackCommand(full + copy, full + file)));
    }
    for (const std::string& file : {"stage.cas", "stage.dat"}) {
      const std::string& copy = left[file == std::string("stage.cas") ? 0 : 1];
      named.push_back(writtenSinceWarning("./" + copy, file, kBySave));
    }
    std::vector<std::string> warnings = warningsIn(work);
    if (c.otherOwner) {
      // The next Restore cannot tell: only the Save's own lines are checked.
      ASSERT_LE(named.size(), warnings.size());
      warnings.resize(named.size());
      std::vector<std::string> unmarked;
      for (const std::string& line : UnitHost::traceLinesOf(work.read("Quellmontsolver.txt"))) {
        if (line.find("could not be marked") != std::string::npos) unmarked.push_back(line);
      }
      EXPECT_EQ((std::vector<std::string>{
                    "ERROR:  ./" + left[0] + " could not be marked as older than stage.cas, which a Save that "
                    "succeeded has written since (Permission denied): should a later line give a command that "
                    "writes it back, do not run it.",
                    "ERROR:  ./" + left[1] + " could not be marked as older than stage.dat, which a Save that "
                    "succeeded has written since (Permission denied): should a later line give a command that "
                    "writes it back, do not run it."}),
                unmarked);
    } else {
      // And again by the next Restore, from the marks.
      const std::vector<std::string> bySave(named.end() - 2, named.end());
      named.insert(named.end(), bySave.begin(), bySave.end());
    }
    EXPECT_EQ(named, warnings);
    EXPECT_EQ("saved case", work.read("stage.cas"));
    EXPECT_EQ("saved data", work.read("stage.dat"));
    EXPECT_TRUE(oldCase == work.read(left[0])) << "the case's copy changed";
    EXPECT_EQ("user's data", work.read(left[1]));
    for (const std::string& copy : left) {
      struct stat status {};
      ASSERT_EQ(0, stat(work.file(copy).c_str(), &status));
      EXPECT_EQ(c.mode, status.st_mode & 07777) << copy;
    }
    SetUp();
  }
}

}  // namespace
