// The model-database client and the local repository behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "CLocalVKRDatabase.h"
#include "CModelDatabase.h"
#include "ICapeUnitImpl.h"
#include "ModelRepository.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace {

const char kModel[] = "/Repository/torvadb/pumps/centrifugal/stage1";
const char kModelFolder[] = "pumps/centrifugal/stage1/kirven";
const char kAdmin[] = TORVA_VKR_DEFAULT_ADMIN_USER;
const char kAdminPassword[] = TORVA_VKR_DEFAULT_ADMIN_PASSWORD;
const char kSolver[] = TORVA_VKR_DEFAULT_SOLVER_USER;
const char kSolverPassword[] = TORVA_VKR_DEFAULT_SOLVER_PASSWORD;

class ModelDatabaseTest : public ::testing::Test {
protected:
  ModelRepository m_repository;
  // The repository setting points at this test's repository, and the four account settings are
  // unset, so each test starts from the build's default accounts.
  ScopedEnvironment m_root{CLocalVKRDatabase::kRepositorySetting, m_repository.root().c_str()};
  ScopedEnvironment m_user{"VKR_ADMIN_USER", nullptr};
  ScopedEnvironment m_password{"VKR_ADMIN_PASSWORD", nullptr};
  ScopedEnvironment m_solverUser{"VKR_SOLVER_USER", nullptr};
  ScopedEnvironment m_solverPassword{"VKR_SOLVER_PASSWORD", nullptr};
};

TEST_F(ModelDatabaseTest, TheServerVersionIsAskedOrToldByAnAdministratorLogin) {
  struct Case {
    std::string configuration;
    int version;
  };
  const std::string administrator = ModelRepository::administrator();
  // Versions 1 to 3 are found through the administrator account. Version 4 lies outside that range
  // and reads 0, as does a version-2 server whose administrator password does not match.
  for (const Case& c : {Case{"version 3\n" + administrator, 3}, Case{"version 2\n" + administrator, 2},
                        Case{"version 1\n" + administrator, 1},
                        // A version-2 server that refuses the administrator is not told.
                        Case{std::string("version 2\naccount ") + kAdmin + " other\n", 0},
                        Case{"version 4\n" + administrator, 0}}) {
    SCOPED_TRACE(c.configuration);
    m_repository.writeConfiguration(c.configuration);
    EXPECT_EQ(c.version, CModelDatabase::detectVersion(nullptr));
  }
  // With no repository setting there is nothing to ask, so the version is 0.
  ScopedEnvironment none(CLocalVKRDatabase::kRepositorySetting, nullptr);
  EXPECT_EQ(0, CModelDatabase::detectVersion(nullptr));
}

TEST_F(ModelDatabaseTest, BothAccountsComeFromTheSettingsOrTheBuildsDefaults) {
  struct Case {
    // Pointers to one account's getter pair, so both accounts run through the same checks.
    char* (*user)();
    char* (*password)();
    const char* userSetting;
    const char* passwordSetting;
    const char* defaultUser;
    const char* defaultPassword;
  };
  for (const Case& c : {Case{&ICapeUnitImpl::getVKRAdminUser, &ICapeUnitImpl::getVKRAdminPassword, "VKR_ADMIN_USER",
                             "VKR_ADMIN_PASSWORD", kAdmin, kAdminPassword},
                        Case{&ICapeUnitImpl::getVKRSolverUser, &ICapeUnitImpl::getVKRSolverPassword,
                             "VKR_SOLVER_USER", "VKR_SOLVER_PASSWORD", kSolver, kSolverPassword}}) {
    SCOPED_TRACE(c.userSetting);
    // Unset settings give the build's defaults.
    char* user = c.user();
    char* password = c.password();
    EXPECT_STREQ(c.defaultUser, user);
    EXPECT_STREQ(c.defaultPassword, password);
    // Both strings from the getters go back through freeVKRCredentials, and the last call in the
    // test shows it accepts two nulls.
    ICapeUnitImpl::freeVKRCredentials(user, password);

    // Set settings win over the defaults.
    ScopedEnvironment otherUser(c.userSetting, "admin");
    ScopedEnvironment otherPassword(c.passwordSetting, "secret");
    user = c.user();
    password = c.password();
    EXPECT_STREQ("admin", user);
    EXPECT_STREQ("secret", password);
    ICapeUnitImpl::freeVKRCredentials(user, password);
  }
  ICapeUnitImpl::freeVKRCredentials(nullptr, nullptr);
}

TEST_F(ModelDatabaseTest, OpenKeepsOnlyTheClientOfTheVersionGiven) {
  CModelDatabase database;
  // Versions outside 1 to 3 are refused.
  EXPECT_FALSE(database.open(4, nullptr));
  EXPECT_FALSE(database.open(0, nullptr));
  // The version-3 client from construction still answers.
  EXPECT_FALSE(database.isLoggedIn());
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    // Each round writes a configuration of that version, so the client opened has to speak it.
    m_repository.writeConfiguration("version " + std::to_string(version) + "\n" + ModelRepository::solver());
    ASSERT_TRUE(database.open(version, nullptr));
    database.login(kSolver, kSolverPassword, "Default", 0);
    EXPECT_TRUE(database.isLoggedIn());
    database.logout();
    EXPECT_FALSE(database.isLoggedIn());
    // close lets the next round open the same object with another version.
    database.close();
  }
}

TEST_F(ModelDatabaseTest, LoginsNeedAnAccountAndTheDefaultProjectAndLeaveNoPassword) {
  // The configuration allows 4 CFD users and one account.
  m_repository.writeConfiguration("version 3\ncfd-users 4\naccount root s3cret\n");
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  // A wrong password and a project other than Default are both refused; only the right pair on
  // Default logs in.
  EXPECT_FALSE(client.login("root", "wrong", "Default", 0));
  EXPECT_FALSE(client.login("root", "s3cret", "Other", 0));
  EXPECT_TRUE(client.login("root", "s3cret", "Default", 0));
  EXPECT_EQ(4, client.getNrCFDUsers());
  EXPECT_TRUE(client.isTorvaDatabaseInstantiated());
  // The access log records each attempt's user, project, last argument and outcome, but never the
  // password.
  EXPECT_EQ("login root Default 0 refused\nlogin root Other 0 refused\nlogin root Default 0 accepted\n",
            m_repository.accessLog());
  EXPECT_EQ(std::string::npos, m_repository.accessLog().find("s3cret"));

  // The check reads the repository each time, so removing the database turns it false for a client
  // still logged in.
  m_repository.removeTorvaDatabase();
  EXPECT_FALSE(client.isTorvaDatabaseInstantiated());
}

// A client whose copying fails at a file of the chosen name.
class FailingCopyClient : public CLocalVKRDatabase {
public:
  // Behaves as the version-3 client except at the one file name.
  explicit FailingCopyClient(std::string p_stringFailing)
      : CLocalVKRDatabase(3), m_stringFailing(std::move(p_stringFailing)) {}

protected:
  void copyFile(const std::string& p_stringFrom, const std::string& p_stringTo) override {
    // Only the file name is compared, so a file of that name fails in any folder.
    if (std::filesystem::path(p_stringFrom).filename() == m_stringFailing) throw std::runtime_error("disk full");
    CLocalVKRDatabase::copyFile(p_stringFrom, p_stringTo);
  }

private:
  std::string m_stringFailing;
};

TEST_F(ModelDatabaseTest, AnUploadFilesTheFolderGivenAsOneNewInstance) {
  // Instances 7 and 9 are filed, and 9 is the highest.
  m_repository.addInstance(kModelFolder, 7, {{"pump.cas", "case 7"}, {"pump.dat", "data 7"}});
  m_repository.addInstance(kModelFolder, 9, {{"pump.cas", "case 9"}});
  TempDir work;
  TempDir upload;
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  ASSERT_TRUE(client.login(kSolver, kSolverPassword, "Default", 4));

  int instance = 7;
  // The result is the number of files written: 2 for instance 7.
  EXPECT_EQ(2, client.downloadInstance(kModel, "kirven", instance, work.path().c_str()));
  EXPECT_EQ(7, instance);
  EXPECT_EQ("case 7", work.read("pump.cas"));
  EXPECT_EQ("data 7", work.read("pump.dat"));

  // Whatever the folder holds, under its own names; the number after the
  // highest filed.
  upload.write("other.cas", "saved case");
  upload.write("other.dat", "saved data");
  // The number passed in, 7, is not used: the upload takes 10, one past the highest filed, and
  // writes it back.
  EXPECT_EQ(2, client.uploadInstance(kModel, "kirven", instance, upload.path().c_str()));
  EXPECT_EQ(10, instance);
  EXPECT_EQ("saved case", m_repository.instanceFile(kModelFolder, 10, "other.cas"));
  EXPECT_EQ("saved data", m_repository.instanceFile(kModelFolder, 10, "other.dat"));
  // The new instance holds just the uploaded files, and instance 7 is untouched.
  EXPECT_EQ("", m_repository.instanceFile(kModelFolder, 10, "pump.cas"));
  EXPECT_EQ("case 7", m_repository.instanceFile(kModelFolder, 7, "pump.cas"));

  // The first instance of a model needs nothing filed before it.
  const char newModel[] = "/Repository/torvadb/fans/axial/stage2";
  // A model with nothing filed gets instance 1, whatever number it is given.
  instance = -1;
  EXPECT_EQ(2, client.uploadInstance(newModel, "kirven", instance, upload.path().c_str()));
  EXPECT_EQ(1, instance);
  EXPECT_EQ("saved case", m_repository.instanceFile("fans/axial/stage2/kirven", 1, "other.cas"));
}

TEST_F(ModelDatabaseTest, AFailedUploadLeavesNothingToDownload) {
  TempDir upload;
  upload.write("pump.cas", "saved case");
  upload.write("pump.dat", "saved data");
  FailingCopyClient client("pump.dat");
  ASSERT_TRUE(client.open(nullptr));
  ASSERT_TRUE(client.login(kSolver, kSolverPassword, "Default", 4));
  int instance = 7;
  // The copy of pump.dat throws, the exception passes out of uploadInstance, and the number stays
  // 7.
  EXPECT_THROW(client.uploadInstance(kModel, "kirven", instance, upload.path().c_str()), std::runtime_error);
  EXPECT_EQ(7, instance);
  // Not the half-filed instance, nor anything aside.
  EXPECT_FALSE(m_repository.hasInstance(kModelFolder, 1));
  const std::filesystem::path models = std::filesystem::path(m_repository.root()) / "Repository/torvadb" / kModelFolder;
  // The model's folder exists but holds nothing, not even the files copied before the failure.
  EXPECT_TRUE(std::filesystem::is_empty(models));
  instance = 1;
  TempDir work;
  // Downloading the number the failed upload would have taken is refused, and nothing is written.
  EXPECT_THROW(client.downloadInstance(kModel, "kirven", instance, work.path().c_str()), std::runtime_error);
  EXPECT_FALSE(work.exists("pump.cas"));
}

TEST_F(ModelDatabaseTest, RefusedTransfersRaiseAndChangeNothing) {
  m_repository.addInstance(kModelFolder, 7, {{"pump.cas", "case 7"}, {"pump.dat", "data 7"}});
  TempDir work;
  TempDir upload;
  upload.write("pump.cas", "saved case");
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  int instance = 7;
  // Not logged in.
  EXPECT_THROW(client.downloadInstance(kModel, "kirven", instance, work.path().c_str()), std::runtime_error);
  EXPECT_THROW(client.uploadInstance(kModel, "kirven", instance, upload.path().c_str()), std::runtime_error);
  ASSERT_TRUE(client.login(kSolver, kSolverPassword, "Default", 4));
  struct Case {
    const char* model;
    const char* solver;
    int instance;
    bool upload;  // refused as an upload as well
  };
  // The first two numbers are not filed and are refused only on download, since an upload picks
  // its own number. The rest are bad paths: a solver of "..", a ".." in the model, a model one
  // level short or one too deep, and roots outside /Repository/torvadb.
  for (const Case& c : {Case{kModel, "kirven", 8, false}, Case{kModel, "kirven", -1, false}, Case{kModel, "..", 7, true},
                        Case{"/Repository/torvadb/pumps/../stage1", "kirven", 7, true},
                        Case{"/Repository/torvadb/pumps/centrifugal", "kirven", 7, true},
                        Case{"/Repository/other/a/b/c", "kirven", 7, true}, Case{"/etc/a/b", "kirven", 7, true},
                        Case{"/Repository/torvadb/pumps/centrifugal/stage1/x", "kirven", 7, true}}) {
    SCOPED_TRACE(std::string(c.model) + " " + c.solver + " " + std::to_string(c.instance));
    int number = c.instance;
    EXPECT_THROW(client.downloadInstance(c.model, c.solver, number, work.path().c_str()), std::runtime_error);
    // A refused call leaves the number as it was.
    EXPECT_EQ(c.instance, number);
    if (!c.upload) continue;
    EXPECT_THROW(client.uploadInstance(c.model, c.solver, number, upload.path().c_str()), std::runtime_error);
    EXPECT_EQ(c.instance, number);
  }
  EXPECT_FALSE(work.exists("pump.cas"));

  // A folder with nothing to file, and a repository without the TORVA
  // database, file nothing.
  TempDir empty;
  // An empty folder has nothing to file, so no instance 8 appears.
  EXPECT_THROW(client.uploadInstance(kModel, "kirven", instance, empty.path().c_str()), std::runtime_error);
  EXPECT_FALSE(m_repository.hasInstance(kModelFolder, 8));
  m_repository.removeTorvaDatabase();
  // Without the database, the upload is refused as well.
  EXPECT_THROW(client.uploadInstance(kModel, "kirven", instance, upload.path().c_str()), std::runtime_error);
  EXPECT_FALSE(m_repository.hasInstance(kModelFolder, 8));
  EXPECT_EQ(7, instance);
}

}  // namespace
