// The user's case and data files around a unit served by the real library in
// kirven-host: a Restore of files the solver refuses to read, and a Save
// that fails part way, never leave them other than as they were; a Restore
// of another case leaves no verdict of the case held before.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ModelRepository.h"
#include "TempDir.h"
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

  std::map<std::string, std::string> m_files;
};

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

}  // namespace
