#ifndef TORVA_TESTS_REPORT_SERVANT_TEST_H
#define TORVA_TESTS_REPORT_SERVANT_TEST_H

#include <memory>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "ICapeUnitReportImpl.h"
#include "ReportServantCase.h"
#include "ScopedEnvironment.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

// The report object in this process over the scripted solver, called as a
// plain object. The working folder is "work" in a fresh temporary folder,
// KIRVEN_INC names "install" beside it, and the servant's and the bridge's
// lines go to one trace file with debug tracing on.
class ReportServantTest : public BridgeTest {
protected:
  struct ServantRelease {
    void operator()(ICapeUnitReportImpl* p_pServant) const { p_pServant->_remove_ref(); }
  };
  typedef std::unique_ptr<ICapeUnitReportImpl, ServantRelease> Servant;

  void SetUp() override;
  void TearDown() override;

  void install(const ReportServantCase& p_case);
  Servant makeServant();

  std::string workFile(const std::string& p_stringName) const;
  std::string installFolder() const;
  static std::string readFile(const std::string& p_stringPath);
  static void writeFile(const std::string& p_stringPath, const std::string& p_stringContent);

  // The trace file's texts without line numbers and without the bridge's
  // prefix.
  std::vector<std::string> traceLines() const;
  bool traceHas(const std::string& p_stringText) const;
  // The texts of the menu commands the solver received, in order.
  std::vector<std::string> menuTexts() const;

  static std::string bytes(const CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet& p_answer);

private:
  std::unique_ptr<TempDir> m_pRoot;
  std::unique_ptr<ScopedWorkingDirectory> m_pWorkingDirectory;
  std::unique_ptr<ScopedEnvironment> m_pInstallation;
};

#endif
