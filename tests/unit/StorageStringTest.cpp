// Storage strings of Restore and Save, and the model database's endpoint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CModelDatabaseEndpoint.h"
#include "CStorageString.h"
#include "ScopedEnvironment.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

namespace {

TEST(StorageString, AColonOtherThanADriveLettersNamesAStoredInstance) {
  struct Case {
    const char* storage;
    bool instance;
  };
  for (const Case& c : {Case{"C:\\work\\case.cas", false}, Case{"case.cas", false},
                        Case{"\\\\server\\share\\case.cas", false}, Case{"7:case.cas", false},
                        Case{"a/b/c/kirven/7:case.cas", true},
                        Case{"a/b/c/kirven/7:C:\\cases\\pump.cas.gz", true}, Case{":case.cas", true},
                        Case{"", false}}) {
    SCOPED_TRACE(c.storage);
    EXPECT_EQ(c.instance, CStorageString(c.storage).namesInstance());
  }
}

TEST(StorageString, TheInstancePartGivesModelPathSolverAndNumber) {
  const CStorageString storage("pumps/centrifugal/stage1/kirven/12:cases/pump.cas.gz");
  EXPECT_EQ(34, storage.colonPosition());
  EXPECT_EQ("pumps/centrifugal/stage1/kirven/12", storage.instancePart());
  EXPECT_EQ("cases/pump.cas.gz", storage.localCasePath());
  EXPECT_EQ("/Repository/torvadb/pumps/centrifugal/stage1", storage.modelPath());
  EXPECT_EQ("kirven", storage.solver());
  EXPECT_EQ("12", storage.instanceText());
  EXPECT_EQ(12, storage.instanceNumber());
  EXPECT_TRUE(storage.hasPlainSegments());

  // Every colon after the first belongs to the local path; a number that is
  // none reads as 0, leading digits as themselves.
  EXPECT_EQ("x:y.cas", CStorageString("a/b/c/kirven/7:x:y.cas").localCasePath());
  EXPECT_EQ(0, CStorageString("a/b/c/kirven/latest:pump.cas").instanceNumber());
  EXPECT_EQ(42, CStorageString("a/b/c/kirven/42nd:pump.cas").instanceNumber());
  EXPECT_EQ("7/8", CStorageString("a/b/c/kirven/7/8:pump.cas").instanceText());
}

TEST(StorageString, InstancePathsThatWouldLeaveTheRepositoryAreRefused) {
  for (const char* storage : {"../b/c/kirven/1:p.cas", "a/../c/kirven/1:p.cas", "a/b/./kirven/1:p.cas",
                              "a/b/c/../1:p.cas", "a//c/kirven/1:p.cas", "a\\..\\x/b/c/kirven/1:p.cas", ":p.cas",
                              "a/b/c/kir\tven/1:p.cas"}) {
    SCOPED_TRACE(storage);
    EXPECT_FALSE(CStorageString(storage).hasPlainSegments());
  }
}

TEST(StorageString, TheLocalFileOfAnInstanceLiesInTheWorkingDirectoryItself) {
  TempDir work;
  TempDir elsewhere;
  std::filesystem::create_directory(work.file("cases"));
  std::filesystem::create_symlink(elsewhere.write("pump.cas", "elsewhere"), work.file("linked.cas"));
  const ScopedWorkingDirectory inWork(work.path());
  struct Case {
    std::string local;
    bool inside;
  };
  // The flat download fills the working directory and nothing below it.
  for (const Case& c : {Case{"pump.cas", true}, Case{"./pump.cas", true}, Case{work.file("pump.cas"), true},
                        Case{work.path() + "/cases/../pump.cas", true}, Case{"cases/../pump.cas", true},
                        Case{"a..b.cas", true}, Case{"cases/pump.cas", false}, Case{"missing/pump.cas", false},
                        Case{elsewhere.file("pump.cas"), false}, Case{"../pump.cas", false},
                        Case{"linked.cas", false}, Case{"", false}, Case{".", false}, Case{"pump.cas/", false},
                        Case{"cases\\pump.cas", false}, Case{"C:\\cases\\pump.cas", false},
                        Case{"pump\n.cas", false}}) {
    SCOPED_TRACE(c.local);
    EXPECT_EQ(c.inside, CStorageString("a/b/c/kirven/1:" + c.local).localPathStaysInWorkingDirectory());
  }
}

TEST(ModelDatabaseEndpoint, TheHostAndPortOfTheServiceUrl) {
  TempDir dir;
  const std::string file = dir.write("endpoint.txt", "  http://db.example:8080/vkr/services/IngressBinding other words\n");
  const std::string wrong = dir.write("wrong.txt", "http://db.example:8080/vkr/services/Other\n");
  struct Case {
    const char* value;  // null: unset
    const char* url;
  };
  for (const Case& c :
       {Case{"http://db.example:8080/vkr/services/IngressBinding", "db.example:8080"},
        Case{"http://db.example:8080/vkr/services/IngressBinding/", ""},
        Case{"http:///vkr/services/IngressBinding", ""}, Case{"/vkr/services/IngressBinding", ""},
        Case{"https://db.example/vkr/services/IngressBinding", ""}, Case{file.c_str(), "db.example:8080"},
        Case{wrong.c_str(), ""}, Case{"/no/such/file", ""}, Case{"", ""}, Case{nullptr, ""}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnvironment setting("MODELDATABASE_HOME", c.value);
    EXPECT_EQ(c.url, CModelDatabaseEndpoint::getModelDatabaseUrl());
  }
}

}  // namespace
