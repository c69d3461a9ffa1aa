// The model-database client and the local repository behind it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CLocalVKRDatabase.h"
#include "CModelDatabase.h"
#include "ICapeUnitImpl.h"
#include "ModelRepository.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace {

const char kModel[] = "/Repository/torvadb/pumps/centrifugal/stage1";
const char kModelFolder[] = "pumps/centrifugal/stage1/kirven";

class ModelDatabaseTest : public ::testing::Test {
protected:
  ModelRepository m_repository;
  ScopedEnvironment m_root{CLocalVKRDatabase::kRepositorySetting, m_repository.root().c_str()};
  ScopedEnvironment m_user{"VKR_ADMIN_USER", nullptr};
  ScopedEnvironment m_password{"VKR_ADMIN_PASSWORD", nullptr};
};

TEST_F(ModelDatabaseTest, TheServerVersionIsAskedOrToldByAnAdministratorLogin) {
  struct Case {
    const char* configuration;
    int version;
  };
  for (const Case& c : {Case{"version 3\naccount root mazu907\n", 3}, Case{"version 2\naccount root mazu907\n", 2},
                        Case{"version 1\naccount root mazu907\n", 1},
                        // A version-2 server that refuses the administrator is not told.
                        Case{"version 2\naccount root other\n", 0}, Case{"version 4\naccount root mazu907\n", 0}}) {
    SCOPED_TRACE(c.configuration);
    m_repository.writeConfiguration(c.configuration);
    EXPECT_EQ(c.version, CModelDatabase::detectVersion(nullptr));
  }
  ScopedEnvironment none(CLocalVKRDatabase::kRepositorySetting, nullptr);
  EXPECT_EQ(0, CModelDatabase::detectVersion(nullptr));
}

TEST_F(ModelDatabaseTest, AdministratorCredentialsComeFromTheSettingsOrTheBuiltInDefaults) {
  char* user = ICapeUnitImpl::getVKRAdminUser();
  char* password = ICapeUnitImpl::getVKRAdminPassword();
  EXPECT_STREQ("root", user);
  EXPECT_STREQ("mazu907", password);
  ICapeUnitImpl::freeVKRCredentials(user, password);
  ICapeUnitImpl::freeVKRCredentials(nullptr, nullptr);

  ScopedEnvironment otherUser("VKR_ADMIN_USER", "admin");
  ScopedEnvironment otherPassword("VKR_ADMIN_PASSWORD", "secret");
  user = ICapeUnitImpl::getVKRAdminUser();
  password = ICapeUnitImpl::getVKRAdminPassword();
  EXPECT_STREQ("admin", user);
  EXPECT_STREQ("secret", password);
  ICapeUnitImpl::freeVKRCredentials(user, password);
}

TEST_F(ModelDatabaseTest, OpenKeepsOnlyTheClientOfTheVersionGiven) {
  CModelDatabase database;
  EXPECT_FALSE(database.open(4, nullptr));
  EXPECT_FALSE(database.open(0, nullptr));
  // The version-3 client from construction still answers.
  EXPECT_FALSE(database.isLoggedIn());
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    m_repository.writeConfiguration("version " + std::to_string(version) + "\naccount plomkin plomkin\n");
    ASSERT_TRUE(database.open(version, nullptr));
    database.login("plomkin", "plomkin", "Default", 0);
    EXPECT_TRUE(database.isLoggedIn());
    database.logout();
    EXPECT_FALSE(database.isLoggedIn());
    database.close();
  }
}

TEST_F(ModelDatabaseTest, LoginsNeedAnAccountAndTheDefaultProjectAndLeaveNoPassword) {
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  EXPECT_FALSE(client.login("root", "wrong", "Default", 0));
  EXPECT_FALSE(client.login("root", "mazu907", "Other", 0));
  EXPECT_TRUE(client.login("root", "mazu907", "Default", 0));
  EXPECT_EQ(4, client.getNrCFDUsers());
  EXPECT_TRUE(client.isTorvaDatabaseInstantiated());
  EXPECT_EQ("login root Default 0 refused\nlogin root Other 0 refused\nlogin root Default 0 accepted\n",
            m_repository.accessLog());
  EXPECT_EQ(std::string::npos, m_repository.accessLog().find("mazu907"));

  m_repository.removeTorvaDatabase();
  EXPECT_FALSE(client.isTorvaDatabaseInstantiated());
}

TEST_F(ModelDatabaseTest, InstancesAreDownloadedAndUploadedFlatBetweenFolders) {
  m_repository.addInstance(kModelFolder, 7, {{"pump.cas", "case 7"}, {"pump.dat", "data 7"}});
  m_repository.addInstance(kModelFolder, 9, {{"pump.cas", "case 9"}});
  TempDir work;
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  ASSERT_TRUE(client.login("plomkin", "plomkin", "Default", 4));

  int instance = 7;
  EXPECT_EQ(2, client.downloadInstance(kModel, "kirven", instance, work.path().c_str()));
  EXPECT_EQ(7, instance);
  EXPECT_EQ("case 7", work.read("pump.cas"));
  EXPECT_EQ("data 7", work.read("pump.dat"));

  work.write("pump.cas", "saved case");
  work.write("pump.dat", "saved data");
  EXPECT_EQ(2, client.uploadInstance(kModel, "kirven", instance, work.path().c_str()));
  EXPECT_EQ(10, instance);
  EXPECT_EQ("saved case", m_repository.instanceFile(kModelFolder, 10, "pump.cas"));
  EXPECT_EQ("saved data", m_repository.instanceFile(kModelFolder, 10, "pump.dat"));
  EXPECT_EQ("case 7", m_repository.instanceFile(kModelFolder, 7, "pump.cas"));
}

TEST_F(ModelDatabaseTest, RefusedTransfersRaiseAndChangeNothing) {
  m_repository.addInstance(kModelFolder, 7, {{"pump.cas", "case 7"}, {"pump.dat", "data 7"}});
  TempDir work;
  CLocalVKRDatabase client(3);
  ASSERT_TRUE(client.open(nullptr));
  int instance = 7;
  // Not logged in.
  EXPECT_THROW(client.downloadInstance(kModel, "kirven", instance, work.path().c_str()), std::runtime_error);
  ASSERT_TRUE(client.login("plomkin", "plomkin", "Default", 4));
  struct Case {
    const char* model;
    const char* solver;
    int instance;
  };
  for (const Case& c : {Case{kModel, "kirven", 8}, Case{kModel, "kirven", -1}, Case{kModel, "..", 7},
                        Case{"/Repository/torvadb/pumps/../stage1", "kirven", 7},
                        Case{"/Repository/torvadb/pumps/centrifugal", "kirven", 7},
                        Case{"/Repository/other/a/b/c", "kirven", 7}, Case{"/etc/a/b", "kirven", 7},
                        Case{"/Repository/torvadb/pumps/centrifugal/stage1/x", "kirven", 7}}) {
    SCOPED_TRACE(std::string(c.model) + " " + c.solver + " " + std::to_string(c.instance));
    int number = c.instance;
    EXPECT_THROW(client.downloadInstance(c.model, c.solver, number, work.path().c_str()), std::runtime_error);
    EXPECT_THROW(client.uploadInstance(c.model, c.solver, number, work.path().c_str()), std::runtime_error);
    EXPECT_EQ(c.instance, number);
  }
  EXPECT_FALSE(work.exists("pump.cas"));

  // An upload of files the folder lacks files nothing.
  instance = 7;
  work.write("pump.cas", "saved case");
  EXPECT_THROW(client.uploadInstance(kModel, "kirven", instance, work.path().c_str()), std::runtime_error);
  EXPECT_EQ(7, instance);
  EXPECT_FALSE(m_repository.hasInstance(kModelFolder, 8));
}

}  // namespace
