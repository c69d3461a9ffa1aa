/*
 * Checks the static report menu tables through ReportMenuReader. readAll walks a table menu by
 * menu and row by row with the given row width, and fails if any menu ends on a guard; variableOf
 * searches its output by display text. One test reads every table in kTables and checks its menu
 * and row counts and where phase and custom-function placeholders may appear. Others pin the base
 * menu's layout and a set of display-to-variable pairs. The last feeds the reader small hand-made
 * tables to show how an empty variable or phase cuts a menu short.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportMenuReader.h"
#include "ReportMenuTables.h"

using namespace ReportMenuTables;

namespace {

// Expected menu count and total row count over all menus of one table, read with the row width the
// table is encoded in.
struct TableShape {
  const char* m_szName;
  const char* const* m_aszTable;
  ReportMenuReader::RowWidth m_eWidth;
  int m_iMenus;
  int m_iRows;
};

// Changing a table's rows means changing its counts here as well, or the first test fails.
const TableShape kTables[] = {
    {"aszBaseReportMenu", aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, 8, 35},
    {"aszVelocity3DMenu", aszVelocity3DMenu, ReportMenuReader::SINGLE_PHASE, 1, 9},
    {"aszVelocity2DMenu", aszVelocity2DMenu, ReportMenuReader::SINGLE_PHASE, 1, 4},
    {"aszVelocityAxisymmetricMenu", aszVelocityAxisymmetricMenu, ReportMenuReader::SINGLE_PHASE, 1, 4},
    {"aszVelocityComponents3D", aszVelocityComponents3D, ReportMenuReader::SINGLE_PHASE, 1, 3},
    {"aszVelocityComponents2D", aszVelocityComponents2D, ReportMenuReader::SINGLE_PHASE, 1, 2},
    {"aszVelocityComponentsAxisymmetric", aszVelocityComponentsAxisymmetric, ReportMenuReader::SINGLE_PHASE, 1, 2},
    {"aszPDFMenu", aszPDFMenu, ReportMenuReader::SINGLE_PHASE, 1, 2},
    {"aszSecondaryPDFMenu", aszSecondaryPDFMenu, ReportMenuReader::SINGLE_PHASE, 1, 2},
    {"aszNonPDFSpeciesMenu", aszNonPDFSpeciesMenu, ReportMenuReader::SINGLE_PHASE, 1, 3},
    {"aszKEpsilonMenu", aszKEpsilonMenu, ReportMenuReader::SINGLE_PHASE, 1, 7},
    {"aszKOmegaMenu", aszKOmegaMenu, ReportMenuReader::SINGLE_PHASE, 1, 7},
    {"aszDORadiationMenu", aszDORadiationMenu, ReportMenuReader::SINGLE_PHASE, 1, 6},
    {"aszP1RadiationMenu", aszP1RadiationMenu, ReportMenuReader::SINGLE_PHASE, 1, 5},
    {"aszRosselandRadiationMenu", aszRosselandRadiationMenu, ReportMenuReader::SINGLE_PHASE, 1, 3},
    {"aszDPMMenu", aszDPMMenu, ReportMenuReader::SINGLE_PHASE, 1, 5},
    {"aszMixtureBaseReportMenu", aszMixtureBaseReportMenu, ReportMenuReader::MULTIPHASE, 9, 41},
    {"aszVOFBaseReportMenu", aszVOFBaseReportMenu, ReportMenuReader::MULTIPHASE, 9, 39},
    {"aszEulerianBaseReportMenu", aszEulerianBaseReportMenu, ReportMenuReader::MULTIPHASE, 9, 23},
    {"aszMixtureVelocity3DMenu", aszMixtureVelocity3DMenu, ReportMenuReader::MULTIPHASE, 1, 15},
    {"aszMixtureVelocity2DMenu", aszMixtureVelocity2DMenu, ReportMenuReader::MULTIPHASE, 1, 8},
    {"aszMixtureVelocityAxisymmetricMenu", aszMixtureVelocityAxisymmetricMenu, ReportMenuReader::MULTIPHASE, 1, 6},
    {"aszMixtureVelocityComponents3D", aszMixtureVelocityComponents3D, ReportMenuReader::MULTIPHASE, 1, 6},
    {"aszMixtureVelocityComponents2D", aszMixtureVelocityComponents2D, ReportMenuReader::MULTIPHASE, 1, 4},
    {"aszMixtureVelocityComponentsAxisymmetric", aszMixtureVelocityComponentsAxisymmetric, ReportMenuReader::MULTIPHASE, 1, 2},
    {"aszVOFVelocity3DMenu", aszVOFVelocity3DMenu, ReportMenuReader::MULTIPHASE, 1, 9},
    {"aszVOFVelocity2DMenu", aszVOFVelocity2DMenu, ReportMenuReader::MULTIPHASE, 1, 4},
    {"aszVOFVelocityAxisymmetricMenu", aszVOFVelocityAxisymmetricMenu, ReportMenuReader::MULTIPHASE, 1, 4},
    {"aszVOFVelocityComponents3D", aszVOFVelocityComponents3D, ReportMenuReader::MULTIPHASE, 1, 3},
    {"aszVOFVelocityComponents2D", aszVOFVelocityComponents2D, ReportMenuReader::MULTIPHASE, 1, 2},
    {"aszVOFVelocityComponentsAxisymmetric", aszVOFVelocityComponentsAxisymmetric, ReportMenuReader::MULTIPHASE, 1, 2},
    {"aszEulerianVelocity3DMenu", aszEulerianVelocity3DMenu, ReportMenuReader::MULTIPHASE, 1, 9},
    {"aszEulerianVelocity2DMenu", aszEulerianVelocity2DMenu, ReportMenuReader::MULTIPHASE, 1, 4},
    {"aszEulerianVelocityAxisymmetricMenu", aszEulerianVelocityAxisymmetricMenu, ReportMenuReader::MULTIPHASE, 1, 6},
    {"aszEulerianVelocityComponents3D", aszEulerianVelocityComponents3D, ReportMenuReader::MULTIPHASE, 1, 3},
    {"aszEulerianVelocityComponents2D", aszEulerianVelocityComponents2D, ReportMenuReader::MULTIPHASE, 1, 2},
    {"aszEulerianVelocityComponentsAxisymmetric", aszEulerianVelocityComponentsAxisymmetric, ReportMenuReader::MULTIPHASE, 1, 2},
    {"aszMixtureKEpsilonMenu", aszMixtureKEpsilonMenu, ReportMenuReader::MULTIPHASE, 1, 7},
    {"aszEulerianKEpsilonMenu", aszEulerianKEpsilonMenu, ReportMenuReader::MULTIPHASE, 1, 6},
    {"aszMultiphaseKOmegaMenu", aszMultiphaseKOmegaMenu, ReportMenuReader::MULTIPHASE, 1, 7},
    {"aszMultiphaseDORadiationMenu", aszMultiphaseDORadiationMenu, ReportMenuReader::MULTIPHASE, 1, 6},
    {"aszMultiphaseP1RadiationMenu", aszMultiphaseP1RadiationMenu, ReportMenuReader::MULTIPHASE, 1, 5},
    {"aszMultiphaseRosselandRadiationMenu", aszMultiphaseRosselandRadiationMenu, ReportMenuReader::MULTIPHASE, 1, 3},
    {"aszMultiphaseDPMMenu", aszMultiphaseDPMMenu, ReportMenuReader::MULTIPHASE, 1, 5},
};

struct Menu {
  std::string m_stringTitle;
  std::vector<ReportMenuRow> m_aRows;
};

// Rows are gathered until nextRow fails; a menu that stops on a guard rather than at its natural
// end fails the test, tagged with the menu's title.
std::vector<Menu> readAll(const char* const* p_aszTable, ReportMenuReader::RowWidth p_eWidth) {
  std::vector<Menu> menus;
  ReportMenuReader reader(p_aszTable, p_eWidth);
  while (reader.nextMenu()) {
    menus.push_back(Menu{reader.title(), {}});
    ReportMenuRow row;
    while (reader.nextRow(row)) menus.back().m_aRows.push_back(row);
    EXPECT_EQ(reader.guard(), ReportMenuReader::GUARD_NONE) << reader.title();
  }
  return menus;
}

// Returns the variable of the first row, across all menus, whose display equals the text. A null
// result means either that no row matches or that the matching row's variable is null.
const char* variableOf(const char* const* p_aszTable, ReportMenuReader::RowWidth p_eWidth,
                       const char* p_szDisplay) {
  for (const Menu& menu : readAll(p_aszTable, p_eWidth)) {
    for (const ReportMenuRow& row : menu.m_aRows) {
      if (std::strcmp(row.m_szDisplay, p_szDisplay) == 0) return row.m_szVariable;
    }
  }
  return nullptr;
}

}  // namespace

// Every table reads to its end with its own row width, menus ending in
// "...", and phases and placeholders where the encoding allows them.
TEST(ReportMenuTables, EveryTableReadsCleanlyWithItsRowWidth) {
  for (const TableShape& shape : kTables) {
    SCOPED_TRACE(shape.m_szName);
    const std::vector<Menu> menus = readAll(shape.m_aszTable, shape.m_eWidth);
    int rows = 0;
    for (const Menu& menu : menus) {
      const std::string& title = menu.m_stringTitle;
      EXPECT_EQ(title.substr(title.size() - 3), "...");
      for (const ReportMenuRow& row : menu.m_aRows) {
        ++rows;
        // The custom-function placeholder must appear in the rows of the "Custom Field
        // Functions..." menu and nowhere else.
        const bool custom = std::strstr(row.m_szDisplay, kCustomFieldFunctionPlaceholder) != nullptr;
        EXPECT_EQ(custom, title == "Custom Field Functions...") << row.m_szDisplay;
        // Multiphase rows carry either the phase placeholder or "mixture" as their phase, and the
        // display holds the phase placeholder exactly when the phase is the placeholder.
        // Single-phase rows have a null phase and no placeholder in the display.
        if (shape.m_eWidth == ReportMenuReader::MULTIPHASE) {
          const bool phaseRow = std::strcmp(row.m_szPhase, kPhasePlaceholder) == 0;
          EXPECT_TRUE(phaseRow || std::strcmp(row.m_szPhase, "mixture") == 0) << row.m_szDisplay;
          EXPECT_EQ(phaseRow, std::strstr(row.m_szDisplay, kPhasePlaceholder) != nullptr)
              << row.m_szDisplay;
        } else {
          EXPECT_EQ(row.m_szPhase, nullptr);
          EXPECT_EQ(std::strstr(row.m_szDisplay, kPhasePlaceholder), nullptr) << row.m_szDisplay;
        }
      }
    }
    // Counts are checked after the walk, so each failure above is reported before a count
    // mismatch.
    EXPECT_EQ(static_cast<int>(menus.size()), shape.m_iMenus);
    EXPECT_EQ(rows, shape.m_iRows);
  }
}

// Pins the order of the eight base menus and the last Wall Fluxes variable. The custom-function
// menu holds a single row whose display and variable are the same literal.
TEST(ReportMenuTables, BaseMenuHoldsEightMenusAndCustomFieldFunctionsLast) {
  const std::vector<Menu> menus = readAll(aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE);
  const std::vector<std::string> titles = {"Pressure...",    "Species...",     "Velocity...",
                                           "Residuals...",   "Temperature...", "Density...",
                                           "Wall Fluxes...", "Custom Field Functions..."};
  ASSERT_EQ(menus.size(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(menus[i].m_stringTitle, titles[i]);
  EXPECT_STREQ(menus[6].m_aRows.back().m_szVariable, "surface-stanton-number");
  ASSERT_EQ(menus[7].m_aRows.size(), 1u);
  EXPECT_STREQ(menus[7].m_aRows[0].m_szDisplay, "$$$$2");
  EXPECT_STREQ(menus[7].m_aRows[0].m_szVariable, "$$$$2");
}

// Host variables that differ from what the display name suggests.
TEST(ReportMenuTables, HostVariablesOfNote) {
  // A null m_szVariable expects variableOf to return null.
  struct Case {
    const char* const* m_aszTable;
    ReportMenuReader::RowWidth m_eWidth;
    const char* m_szDisplay;
    const char* m_szVariable;
  };
  const Case cases[] = {
      {aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, "Surface Stanton Number", "surface-stanton-number"},
      {aszMixtureBaseReportMenu, ReportMenuReader::MULTIPHASE, "Surface Stanton Number", "stanton-number"},
      {aszVOFBaseReportMenu, ReportMenuReader::MULTIPHASE, "Surface Stanton Number", "stanton-number"},
      {aszEulerianVelocityAxisymmetricMenu, ReportMenuReader::MULTIPHASE, "X-Velocity of $$$$3", "axial-velocity"},
      {aszEulerianVelocityAxisymmetricMenu, ReportMenuReader::MULTIPHASE, "Y-Velocity of $$$$3", "radial-velocity"},
      {aszDPMMenu, ReportMenuReader::SINGLE_PHASE, "DPM Enthalpy Source", "dpm-total-enthalpy-source"},
      {aszMultiphaseDPMMenu, ReportMenuReader::MULTIPHASE, "DPM Enthalpy Source", "dpm-total-enthalpy-source"},
      {aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, "Vorticity Magnitude", "vorticity-mag"},
      {aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, "Mole fraction of $$$$1", "molef-$$$$1"},
      {aszMixtureBaseReportMenu, ReportMenuReader::MULTIPHASE, "Volume Fraction of $$$$3", "vof"},
      {aszEulerianKEpsilonMenu, ReportMenuReader::MULTIPHASE, "Laminar Viscosity", nullptr},
      {aszMixtureKEpsilonMenu, ReportMenuReader::MULTIPHASE, "Laminar Viscosity", "viscosity-lam"},
      {aszP1RadiationMenu, ReportMenuReader::SINGLE_PHASE, "Refractive Index", nullptr},
      {aszMultiphaseP1RadiationMenu, ReportMenuReader::MULTIPHASE, "Refractive Index", nullptr},
      {aszRosselandRadiationMenu, ReportMenuReader::SINGLE_PHASE, "Incident Radiation", nullptr},
  };
  for (const Case& c : cases) {
    const char* variable = variableOf(c.m_aszTable, c.m_eWidth, c.m_szDisplay);
    if (c.m_szVariable) {
      EXPECT_STREQ(variable, c.m_szVariable) << c.m_szDisplay;
    } else {
      EXPECT_EQ(variable, nullptr) << c.m_szDisplay;
    }
  }
}

// A row with an empty host variable or phase ends its menu; the text after
// it is read as the next title.
TEST(ReportMenuReader, EmptyVariableOrPhaseEndsTheMenu) {
  // "A" with an empty variable stops the first menu on GUARD_EMPTY_VARIABLE, and "Second..."
  // becomes the next title. After the "b" row, the next read ends that menu with no guard, and
  // nextMenu then reports no further menu, even when called again.
  const char* const single[] = {"First...", "A", "", "Second...", "B", "b", "", "", ""};
  ReportMenuReader reader(single, ReportMenuReader::SINGLE_PHASE);
  ReportMenuRow row;
  ASSERT_TRUE(reader.nextMenu());
  EXPECT_FALSE(reader.nextRow(row));
  EXPECT_EQ(reader.guard(), ReportMenuReader::GUARD_EMPTY_VARIABLE);
  ASSERT_TRUE(reader.nextMenu());
  EXPECT_STREQ(reader.title(), "Second...");
  ASSERT_TRUE(reader.nextRow(row));
  EXPECT_STREQ(row.m_szVariable, "b");
  EXPECT_FALSE(reader.nextRow(row));
  EXPECT_EQ(reader.guard(), ReportMenuReader::GUARD_NONE);
  EXPECT_FALSE(reader.nextMenu());
  EXPECT_FALSE(reader.nextMenu());

  // With the multiphase width, the row "A", "", "a" stops the first menu on GUARD_EMPTY_PHASE. The
  // following "Second..." menu yields no rows, and no menu comes after it.
  const char* const multi[] = {"First...", "A", "", "a", "Second...", "", ""};
  ReportMenuReader multiReader(multi, ReportMenuReader::MULTIPHASE);
  ASSERT_TRUE(multiReader.nextMenu());
  EXPECT_FALSE(multiReader.nextRow(row));
  EXPECT_EQ(multiReader.guard(), ReportMenuReader::GUARD_EMPTY_PHASE);
  ASSERT_TRUE(multiReader.nextMenu());
  EXPECT_STREQ(multiReader.title(), "Second...");
  EXPECT_FALSE(multiReader.nextRow(row));
  EXPECT_FALSE(multiReader.nextMenu());
}
