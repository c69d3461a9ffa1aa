// Storage strings of Restore and Save, and the model database's endpoint.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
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

// The bytes this process has read so far, as the kernel counts them; -1
// when it does not tell.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long count = 0;
  while (io >> key >> count) {
    if (key == "rchar:") return count;
  }
  return -1;
}

// The host and port of the service URL, and the location line that names
// the setting and the value it refused when there are none. A password may
// hold "/", "?", "#" and "@", pasted as it is, and a value may lack its
// scheme or name a file: no line holds anything of a value before its last
// "@", nor a query or fragment, and each says what it leaves out.
TEST(ModelDatabaseEndpoint, TheHostAndPortOfTheServiceUrl) {
  TempDir dir;
  const std::string file = dir.write("endpoint.txt", "  http://db.example:8080/vkr/services/IngressBinding other words\n");
  const std::string wrong = dir.write("wrong.txt", "http://db.example:8080/vkr/services/Other\n");
  // Secrets: a password in the URL's user information, and a file named by
  // mistake whose first word holds one (a password file's line, say).
  const std::string withUser =
      dir.write("user.txt", "http://alice:s3cret@db.example:8080/vkr/services/IngressBinding\n");
  const std::string withSlash =
      dir.write("slash.txt", "http://alice:s3/cret@db.example:8080/vkr/services/IngressBinding\n");
  const std::string passwords = dir.write("pgpass", "host:5432:db:alice:s3cret\n");
  // A FIFO no one writes to, read as the file would be, would hold the
  // Restore for ever; a URL longer than any taken, in a file.
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string longUrl =
      dir.write("long.txt", "http://" + std::string(1000, 'h') + ":8080/vkr/services/IngressBinding\n");
  // A first word without end, in a file of 16 MiB that takes no room: read
  // whole, it would cost memory and time in proportion to the file.
  const std::string endless = dir.write("endless.txt", "http://");
  std::filesystem::resize_file(endless, 16 << 20);
  // Words about the 64 KiB read: a URL and a word that is none running past
  // it, a URL that begins just before it, and one that ends with the file
  // there.
  const std::size_t kRead = 64 * 1024;
  const std::string pastRead =
      dir.write("past.txt", "http://" + std::string(kRead, 'h') + ":8080/vkr/services/IngressBinding\n");
  std::string passwordLines;
  while (passwordLines.size() <= kRead) passwordLines += "host:5432:db:alice:s3cret:";
  const std::string noUrlPastRead = dir.write("pgpass-long", passwordLines + "\n");
  const std::string serviceUrl = "http://db.example:8080/vkr/services/IngressBinding";
  const std::string startsAtRead = dir.write("late.txt", std::string(kRead - 4, ' ') + serviceUrl + "\n");
  const std::string endsAtRead = dir.write("exact.txt", std::string(kRead - serviceUrl.size(), ' ') + serviceUrl);
  // URLs as long as may be and one character longer.
  const std::string longest = "http://" + std::string(983, 'h') + ":8080/vkr/services/IngressBinding";
  const std::string tooLong = "http://" + std::string(984, 'h') + ":8080/vkr/services/IngressBinding";
  const std::string tooLongWithUser = "http://alice:s3cret@" + tooLong.substr(7);
  ASSERT_EQ(1023u, longest.size());
  // A file under the name an "https://" value would have as a path: a URL
  // with a scheme is never read as a file name.
  std::filesystem::create_directories(dir.file("https:/db.example/vkr/services"));
  dir.write("https:/db.example/vkr/services/IngressBinding", "http://file.example:1/vkr/services/IngressBinding\n");
  ScopedWorkingDirectory inside(dir.path());
  const std::string https = "https://db.example/vkr/services/IngressBinding";
  const std::string form = "an \"http://\" URL with a host, ending in \"/vkr/services/IngressBinding\"";
  const std::string beforeAt = " (the text before its last \"@\" not shown, as it may hold a password)";
  const std::string query = " (the text from its first \"?\" or \"#\" on not shown, as it may hold a password)";
  const std::string tooLongFor = " too long, as a URL may have at most 1023 characters";
  struct Case {
    const char* value;  // null: unset
    std::string url;
    std::string line;  // the location line, after "No database URL set for this machine: MODELDATABASE_HOME "
                       // when there is no URL
  };
  for (const Case& c :
       {Case{"http://db.example:8080/vkr/services/IngressBinding", "db.example:8080", "db.example:8080"},
        Case{"http://db.example:8080/vkr/services/IngressBinding/", "",
             "\"http://db.example:8080/vkr/services/IngressBinding/\" is refused: it must be " + form},
        Case{"http:///vkr/services/IngressBinding", "", "\"http:///vkr/services/IngressBinding\" is refused: it must be " + form},
        Case{https.c_str(), "", "\"" + https + "\" is refused: it must be " + form},
        Case{"/vkr/services/IngressBinding", "",
             "\"/vkr/services/IngressBinding\" names no file that can be read, and is not " + form},
        Case{file.c_str(), "db.example:8080", "db.example:8080"},
        Case{wrong.c_str(), "", "\"" + wrong + "\" names a file whose first word is not " + form},
        // User information, whatever characters its password holds.
        Case{"http://alice:s3cret@db.example:8080/vkr/services/IngressBinding", "db.example:8080",
             "db.example:8080" + beforeAt},
        Case{"http://al@ce:s3cret@db.example:8080/vkr/services/IngressBinding", "db.example:8080",
             "db.example:8080" + beforeAt},
        Case{"http://alice:s3/cret@db.example:8080/vkr/services/IngressBinding", "db.example:8080",
             "db.example:8080" + beforeAt},
        Case{"http://alice:s3cret#1@db.example:8080/vkr/services/IngressBinding", "db.example:8080",
             "db.example:8080" + beforeAt},
        Case{"http://alice:s3?cret@db.example:8080/vkr/services/IngressBinding", "db.example:8080",
             "db.example:8080" + beforeAt},
        // An "@" in the path cannot be told from one in a password.
        Case{"http://db.example:8080/p@th/vkr/services/IngressBinding", "th", "th" + beforeAt},
        Case{"https://alice:s3cret@db.example/vkr/services/IngressBinding", "",
             "\"" + https + "\"" + beforeAt + " is refused: it must be " + form},
        Case{"https://alice:s3/cret@db.example/vkr/services/IngressBinding", "",
             "\"" + https + "\"" + beforeAt + " is refused: it must be " + form},
        Case{"http://alice:s3cret@/vkr/services/IngressBinding", "",
             "\"http:///vkr/services/IngressBinding\"" + beforeAt + " is refused: it must be " + form},
        Case{"http://db.example:8080/vkr/services/IngressBinding?password=s3cret", "",
             "\"http://db.example:8080/vkr/services/IngressBinding\"" + query + " is refused: it must be " + form},
        Case{"http://alice:s3cret@db.example:8080/vkr/services/IngressBinding#s3cret", "",
             "\"http://db.example:8080/vkr/services/IngressBinding\" (the text before its last \"@\" and the text "
             "from its first \"?\" or \"#\" on not shown, as it may hold a password) is refused: it must be " +
                 form},
        // The scheme forgotten or mistyped: a file name that cannot be read.
        Case{"alice:s3cret@db.example:8080/vkr/services/IngressBinding", "",
             "\"db.example:8080/vkr/services/IngressBinding\"" + beforeAt + " names no file that can be read, and is not " +
                 form},
        Case{"http//alice:s3/cret@db.example:8080/vkr/services/IngressBinding", "",
             "\"db.example:8080/vkr/services/IngressBinding\"" + beforeAt + " names no file that can be read, and is not " +
                 form},
        Case{withUser.c_str(), "db.example:8080", "db.example:8080" + beforeAt},
        Case{withSlash.c_str(), "db.example:8080", "db.example:8080" + beforeAt},
        Case{passwords.c_str(), "", "\"" + passwords + "\" names a file whose first word is not " + form},
        Case{fifo.c_str(), "", "\"" + fifo + "\" names no file that can be read, and is not " + form},
        Case{longUrl.c_str(), "", "\"" + longUrl + "\" names a file whose first word is" + tooLongFor},
        Case{endless.c_str(), "", "\"" + endless + "\" names a file whose first word is" + tooLongFor},
        Case{pastRead.c_str(), "", "\"" + pastRead + "\" names a file whose first word is" + tooLongFor},
        Case{noUrlPastRead.c_str(), "", "\"" + noUrlPastRead + "\" names a file whose first word is not " + form},
        Case{startsAtRead.c_str(), "", "\"" + startsAtRead + "\" names a file whose first word is" + tooLongFor},
        Case{endsAtRead.c_str(), "db.example:8080", "db.example:8080"},
        Case{longest.c_str(), std::string(983, 'h') + ":8080", std::string(983, 'h') + ":8080"},
        Case{tooLong.c_str(), "", "\"" + tooLong + "\" is refused: it is" + tooLongFor},
        Case{tooLongWithUser.c_str(), "", "\"" + tooLong + "\"" + beforeAt + " is refused: it is" + tooLongFor},
        Case{"/no/such/file", "", "\"/no/such/file\" names no file that can be read, and is not " + form},
        Case{"", "", "is empty"}, Case{nullptr, "", "is not set"}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnvironment setting("MODELDATABASE_HOME", c.value);
    const long long before = bytesRead();
    ASSERT_LE(0, before);
    EXPECT_EQ(c.url, CModelDatabaseEndpoint::getModelDatabaseUrl());
    // A file is read no further than its first 64 KiB (the 4 KiB: this
    // test's own reading of the count).
    EXPECT_GE(64 * 1024 + 4096, bytesRead() - before);
    const std::string location = CModelDatabaseEndpoint::describeLocation();
    EXPECT_EQ(!c.url.empty() ? c.line : "No database URL set for this machine: MODELDATABASE_HOME " + c.line,
              location);
    for (const char* secret : {"cret", "alice", "al@ce"}) EXPECT_EQ(std::string::npos, location.find(secret));
    EXPECT_EQ(std::string::npos, CModelDatabaseEndpoint::getModelDatabaseUrl().find('@'));
  }
}

}  // namespace
