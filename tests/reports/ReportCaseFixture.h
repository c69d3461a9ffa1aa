#ifndef TORVA_TESTS_REPORT_CASE_FIXTURE_H
#define TORVA_TESTS_REPORT_CASE_FIXTURE_H

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CAvailableReports.h"
#include "TempDir.h"

// A solver case as the report catalogue sees it, answered by the scripted
// solver. Lists are Scheme list texts as the solver answers them.
struct ReportCase {
  std::string m_stringName;
  int m_iPhaseCount = 1;
  std::string m_stringMultiphaseModel = "not-active";
  bool m_bDDPM = false;
  // Case-config keys that answer "#t" ("sg-pdf", "rp-ke", "rp-3d", ...).
  std::vector<std::string> m_astringModels;
  bool m_bSecondaryStream = false;
  std::string m_stringOptionParameters = "()";
  std::string m_stringPCAZones = "()";
  std::string m_stringModelViews;            // empty: the case has none
  std::string m_stringCustomFieldFunctions;  // empty: the case has none
  std::string m_stringPublicSpecies = "()";
  std::string m_stringPhaseNames = "()";
  std::vector<std::string> m_astringPhaseSpecies;  // by phase index
};

// Test names show the case's name.
void PrintTo(const ReportCase& p_case, std::ostream* p_pStream);

// What a catalogue answered, with the commands sent while it was built.
struct CatalogueResult {
  std::vector<std::string> m_astringReports;
  std::map<std::string, std::string> m_mapReports;
  std::map<std::string, std::string> m_mapPCA;
  std::map<std::string, std::string> m_mapVelocity;
  std::vector<std::string> m_astringCommands;
  std::vector<std::string> m_astringUnhandled;
};

// The bridge hooked to the scripted solver, and the trace file in a fresh
// temporary folder with debug lines on.
class ReportCaseTest : public BridgeTest {
protected:
  void SetUp() override;

  // Answers the case's queries; the process simulator's name of a species
  // is the species in capitals.
  void install(const ReportCase& p_case);
  // Builds a catalogue (nil logger) and reads everything it answers.
  CatalogueResult build(const ReportCase& p_case);
  std::vector<std::string> traceLines() const;
  static std::string pmeName(const std::string& p_stringSpecies);

  TempDir m_directory;
};

// The reports of a result in list order, each with its path.
std::vector<std::string> reportLines(const CatalogueResult& p_result);

#endif
