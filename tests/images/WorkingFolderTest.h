#ifndef TORVA_TEST_WORKING_FOLDER_TEST_H
#define TORVA_TEST_WORKING_FOLDER_TEST_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BridgeTest.h"
#include "ScopedEnvironment.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

// A bridge test that runs in a fresh working folder ("work" in a temporary
// folder) with KIRVEN_INC naming a fresh installation folder ("install")
// and KIRVEN6_HOME unset.
class WorkingFolderTest : public BridgeTest {
public:
  static const char kInterface[];
  // The command the bridge sends for a text-menu line.
  static std::string menu(const std::string& text);

protected:
  void SetUp() override;
  void TearDown() override;

  // Sets (null: removes) an environment variable until the test ends.
  void setEnv(const std::string& name, const char* value);

  const std::string& root() const { return m_pRoot->path(); }
  std::string workFolder() const { return root() + "/work"; }
  std::string installFolder() const { return root() + "/install"; }

  // Files by path, relative paths in the working folder; folders on the
  // way are created.
  static void writeFile(const std::string& path, const std::string& content);
  static std::string readFile(const std::string& path);
  static bool fileExists(const std::string& path);

  // Rules of the scripted solver.
  void answerCommand(const std::string& command, const std::string& answer);
  void answerMenu(const std::string& text, const std::string& output);
  void menuWrites(const std::string& text, const std::string& path,
                  const std::string& content = "written by the solver\n");
  // Every other menu line is accepted without output; add it last.
  void acceptOtherMenus();
  // The case's parameters: listed in this order by getParameters(4), each
  // with a value and a param-spec entry; every other parameter is absent.
  void caseParameters(const std::vector<std::pair<std::string, std::string>>& parameters);

  // The lines logged at level 0 and at level 3, without the bridge prefix.
  std::vector<std::string> errorLines() const;
  std::vector<std::string> traceLines() const;

private:
  std::unique_ptr<TempDir> m_pRoot;
  std::unique_ptr<ScopedWorkingDirectory> m_pWorkingDirectory;
  std::vector<std::unique_ptr<ScopedEnvironment>> m_environment;
};

// Runs the call and checks that it raises ECapeUnknown with code 1, the
// description and operation given, interface "Mirvak API in Quellmont" and
// empty scope and moreInfo.
#define EXPECT_CAPE_UNKNOWN(CALL, DESCRIPTION, OPERATION)                                      \
  do {                                                                                         \
    try {                                                                                      \
      CALL;                                                                                    \
      ADD_FAILURE() << "no ECapeUnknown from " #CALL;                                          \
    } catch (const CAPEOPEN100::Common::Error::ECapeUnknown& e_) {                             \
      EXPECT_EQ(1, e_.code);                                                                   \
      EXPECT_EQ(std::string(DESCRIPTION), static_cast<const char*>(e_.description));           \
      EXPECT_STREQ("", static_cast<const char*>(e_.scope));                                    \
      EXPECT_STREQ(WorkingFolderTest::kInterface, static_cast<const char*>(e_.interfaceName)); \
      EXPECT_STREQ(OPERATION, static_cast<const char*>(e_.operation));                         \
      EXPECT_STREQ("", static_cast<const char*>(e_.moreInfo));                                 \
    }                                                                                          \
  } while (0)

#endif
