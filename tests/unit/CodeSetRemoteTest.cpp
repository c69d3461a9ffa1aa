// Texts the unit builds from outside text reach a simulator whatever its
// code set. The client holds its texts in ISO-8859-1, omniORB's default,
// where the program is built with TORVA_CLIENT_CHAR_CODE_SET, and in UTF-8
// otherwise; its loggers run on ISO-8859-1 or UTF-8. An error reaches either
// client with its reason in ASCII; a line reaches a logger with what the
// logger's code set cannot take escaped, and the logger stays; a name the
// client set comes back as it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;

namespace {

const char kInstance[] = "pumps/centrifugal/stage1/kirven/7:pipe.cas";
const char kDownloadFailure[] = "ERROR:  Unable to download instance from VKR database.\n";

// "Bär" as the client holds it.
#ifdef TORVA_CLIENT_CHAR_CODE_SET
#define CODE_SET_TEST Latin1ClientTest
const char kClientUnitName[] = "B\xe4r";
#else
#define CODE_SET_TEST Utf8ClientTest
const char kClientUnitName[] = "B\xc3\xa4r";
#endif

class CODE_SET_TEST : public UnitRemoteFixture {};

std::string repositoryLine(const std::string& p_stringFolder) {
  return "TORVA_MODEL_REPOSITORY \"" + p_stringFolder +
         "\" is not a folder: it must name the folder of the model repository";
}

int count(const std::vector<std::string>& p_astringCalls, const std::string& p_stringPart) {
  int found = 0;
  for (const std::string& call : p_astringCalls) found += call.find(p_stringPart) != std::string::npos;
  return found;
}

TEST_F(CODE_SET_TEST, AFolderNameReachesTheErrorInAsciiAndEachLoggerAsItsCodeSetTakesItAndTheLoggerStays) {
  const TempDir elsewhere;
  struct Case {
    const char* what;
    std::string folder;          // the missing folder's name, as the setting holds it (UTF-8)
    std::string errorFolder;     // as the error's description names it
    const char* loggerCodeSet;
    std::string loggerFolder;    // as the logger's line names it, in the logger's code set
    std::string loggerUnitName;  // the name the client set, in the logger's code set
  };
  const std::string lodz = "Modelle-\xc5\x81\xc3\xb3" "d\xc5\xba";  // Modelle-Łódź
  const std::string lodzInAscii = "Modelle-\\u0141\\u00f3d\\u017a";
  const std::vector<Case> cases = {
      {"a letter outside Latin-1, a Latin-1 logger", lodz, lodzInAscii, "ISO-8859-1",
       "Modelle-\\u0141\xf3" "d\\u017a", "B\xe4r"},
      {"a letter outside Latin-1, a UTF-8 logger", lodz, lodzInAscii, "UTF-8", lodz, "B\xc3\xa4r"},
      {"a stray byte, a Latin-1 logger", "Modelle-\xff", "Modelle-\\xff", "ISO-8859-1", "Modelle-\\xff",
       "B\xe4r"},
      {"a stray byte, a UTF-8 logger", "Modelle-\xff", "Modelle-\\xff", "UTF-8", "Modelle-\\xff", "B\xc3\xa4r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment repository("TORVA_MODEL_REPOSITORY", (elsewhere.path() + "/" + c.folder).c_str());
    ScopedEnvironment home("MODELDATABASE_HOME", nullptr);
    start(UnitCase().fixture());
    SimulatorProcess logger("logger log\n", std::chrono::seconds(60), std::chrono::seconds(240),
                            {"-ORBnativeCharCodeSet", c.loggerCodeSet});
    ASSERT_TRUE(logger.isReady()) << logger.standardError();
    setLoggerIOR(logger.reference("log"));
    m_unit->SetComponentName(kClientUnitName);

    const std::string description =
        kDownloadFailure + std::string("Unable to log into VKR database\n") +
        "The server is looking in the following model database:\n"
        "No database URL set for this machine: MODELDATABASE_HOME is not set\n" +
        repositoryLine(elsewhere.path() + "/" + c.errorFolder) +
        "\nMake certain the Controller is looking in the same database";
    const std::string loggerLine =
        c.loggerUnitName + ":\t" + repositoryLine(elsewhere.path() + "/" + c.loggerFolder);
    // A logger that stays takes the line of the second Restore too.
    for (int restore = 1; restore <= 2; ++restore) {
      try {
        m_unit->Restore(kInstance);
        ADD_FAILURE() << "no ECapeUnknown from Restore";
      } catch (const ECapeUnknown& e) {
        expectMembers(e, 12, description.c_str(), "ICapeUnit", "Restore");
      } catch (const CORBA::SystemException& e) {
        ADD_FAILURE() << "Restore " << restore << " raised " << e._name() << " (minor 0x" << std::hex << e.minor()
                      << ")";
      }
      EXPECT_EQ(restore, count(logger.calls("log"), loggerLine)) << ::testing::PrintToString(logger.calls("log"));
    }
    CORBA::String_var name = m_unit->GetComponentName();
    EXPECT_STREQ(kClientUnitName, name.in());
    EXPECT_FALSE(m_pHost->traceHas("The remote logger failed")) << m_pHost->trace();
    terminate();
  }
}

}  // namespace
