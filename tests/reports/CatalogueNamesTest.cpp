/*
 * Tests the content and order of the report catalogue that the fixture's build produces from a
 * scripted case. They cover view ordering, how rows expand over species, custom field functions
 * and phases, the per-model error traces, the PCA and velocity-component maps, and how names that
 * cannot stand in a report path are skipped with a warning. Lookups go through small helpers over
 * line vectors. Report lines pair a display path with a solver path, separated by a tab.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ReportCaseFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A single-phase case named "case" with the given active models and all other fields left at their
// defaults.
ReportCase caseWith(std::vector<std::string> p_astringModels) {
  ReportCase c;
  c.m_stringName = "case";
  c.m_astringModels = std::move(p_astringModels);
  return c;
}

// Two phases, air and water, each with its own species list, under the multiphase model the caller
// names.
ReportCase multiphaseCase(const std::string& p_stringModel, std::vector<std::string> p_astringModels) {
  ReportCase c = caseWith(std::move(p_astringModels));
  c.m_iPhaseCount = 2;
  c.m_stringMultiphaseModel = p_stringModel;
  c.m_stringPhaseNames = "(air water)";
  c.m_astringPhaseSpecies = {"(o2 n2)", "(h2o)"};
  return c;
}

// Returns p_lines.size() when the line is absent. An absent line therefore compares greater than
// any real index, and holds relies on this.
std::size_t indexOf(const Lines& p_lines, const std::string& p_stringLine) {
  return static_cast<std::size_t>(std::find(p_lines.begin(), p_lines.end(), p_stringLine) - p_lines.begin());
}

bool holds(const Lines& p_lines, const std::string& p_stringLine) {
  return indexOf(p_lines, p_stringLine) < p_lines.size();
}

std::size_t countOf(const Lines& p_lines, const std::string& p_stringLine) {
  return static_cast<std::size_t>(std::count(p_lines.begin(), p_lines.end(), p_stringLine));
}

// Matches by substring, unlike countOf, which needs the whole line to be equal.
std::size_t countContaining(const Lines& p_lines, const std::string& p_stringPart) {
  return static_cast<std::size_t>(std::count_if(p_lines.begin(), p_lines.end(), [&](const std::string& l) {
    return l.find(p_stringPart) != std::string::npos;
  }));
}

// Every line the catalogue traces starts with this prefix, so expected trace lines are built as
// the prefix plus the text.
const std::string kPrefix = "KIRVEN CORBA Solver: \t";

class CatalogueTest : public ReportCaseTest {};

}  // namespace

// With no model views, the four standard views isometric, front, top and right are used in that
// order. Each vector row yields a Velocity line and a Relative Velocity line per view.
TEST_F(CatalogueTest, SinglePhase3DWithoutViewsOrZonesListsVectorsContoursResidualsThenModels) {
  const CatalogueResult result = build(caseWith({"rp-3d", "rp-ke"}));
  const Lines lines = reportLines(result);
  ASSERT_GE(lines.size(), 8u);
  const Lines head(lines.begin(), lines.begin() + 8);
  EXPECT_EQ(head, (Lines{
                      "Vector/Pressure.../Static Pressure/isometric/Velocity\tisometric/vector/velocity/pressure",
                      "Vector/Pressure.../Static Pressure/isometric/Relative Velocity\tisometric/vector/rel-velocity/pressure",
                      "Vector/Pressure.../Static Pressure/front/Velocity\tfront/vector/velocity/pressure",
                      "Vector/Pressure.../Static Pressure/front/Relative Velocity\tfront/vector/rel-velocity/pressure",
                      "Vector/Pressure.../Static Pressure/top/Velocity\ttop/vector/velocity/pressure",
                      "Vector/Pressure.../Static Pressure/top/Relative Velocity\ttop/vector/rel-velocity/pressure",
                      "Vector/Pressure.../Static Pressure/right/Velocity\tright/vector/velocity/pressure",
                      "Vector/Pressure.../Static Pressure/right/Relative Velocity\tright/vector/rel-velocity/pressure",
                  }));
  // 31 base rows without species or custom field functions, four views.
  const std::size_t contours = indexOf(lines, "Contour/Pressure.../Static Pressure/isometric\tisometric/contour/pressure");
  // The 31 base rows, times 4 views, times 2 vector kinds, give 248 vector lines, so the first
  // contour line is at index 248.
  EXPECT_EQ(contours, 31u * 4 * 2);
  const std::size_t residuals = indexOf(lines, "Residuals\tplot/residuals");
  // One contour line per base row and view gives 31 × 4 = 124 contours, so Residuals is at 248 +
  // 124 = 372.
  EXPECT_EQ(residuals, contours + 31u * 4);
  // In this 3D case without PCA zones, no Data/ report appears at all.
  EXPECT_EQ(countContaining(lines, "Data/"), 0u);
  ASSERT_LT(residuals + 1, lines.size());
  EXPECT_EQ(lines[residuals + 1],
            "Vector/Turbulence.../Turbulent Intensity/isometric/Velocity\tisometric/vector/velocity/turb-intensity");
  const std::size_t velocity = indexOf(lines, "Vector/Velocity.../Axial Velocity/isometric/Velocity\tisometric/vector/velocity/axial-velocity");
  // The turbulence rows take 7 rows × 4 views × 3 lines = 84 lines after Residuals, so axial
  // velocity starts at 373 + 84 = 457.
  EXPECT_EQ(velocity, residuals + 1 + 7u * 4 * 3);
  // Another 9 rows × 4 views × 3 lines = 108 lines end the list at 457 + 108 = 565.
  EXPECT_EQ(lines.size(), velocity + 9u * 4 * 3);
  EXPECT_TRUE(result.m_mapPCA.empty());
  EXPECT_TRUE(result.m_mapVelocity.empty());
}

// In a 2D case with no models and no views, no view-based rows appear ahead of Residuals, and the
// data reports follow it directly.
TEST_F(CatalogueTest, SinglePhase2DWithoutViewsHasDataReportsAndPlanarComponents) {
  const CatalogueResult result = build(caseWith({}));
  const Lines lines = reportLines(result);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
            (Lines{"Residuals\tplot/residuals", "Data/Node Data/Node Positions\tNodeData_NodePositions",
                   "Data/Node Data/Grid Connectivity\tNodeData_GridConnectivity",
                   "Data/Node Data/Static Pressure\tNodeData_pressure"}));
  // PCA keys are display names, mapped to their contour paths. The two fixed data reports get no
  // PCA entry.
  EXPECT_EQ(result.m_mapPCA.at("Static Pressure"), "Contour/Pressure.../Static Pressure");
  EXPECT_EQ(result.m_mapPCA.count("Node Positions"), 0u);
  EXPECT_EQ(result.m_mapPCA.count("Grid Connectivity"), 0u);
  // In a single-phase case, both planar components are labelled "Overall", and their PCA entries
  // map each velocity data report to itself.
  EXPECT_EQ(result.m_mapVelocity, (std::map<std::string, std::string>{
                                      {"Data/Node Data/X-Velocity", "Overall"},
                                      {"Data/Node Data/Y-Velocity", "Overall"}}));
  EXPECT_EQ(result.m_mapPCA.at("Data/Node Data/X-Velocity"), "Data/Node Data/X-Velocity");
  EXPECT_EQ(result.m_mapPCA.at("Data/Node Data/Y-Velocity"), "Data/Node Data/Y-Velocity");
  // Custom field functions have no data reports.
  EXPECT_EQ(countContaining(lines, "$$$$"), 0u);
}

// Model views come first in their own order, and "none" adds no view. The standard "front" is not
// added again after "Front", so the list stays at four views.
TEST_F(CatalogueTest, ModelViewsComeFirstAndStandardViewsFillIn) {
  ReportCase c = caseWith({"rp-3d"});
  c.m_stringModelViews = "(Front none)";
  const Lines names = build(c).m_astringReports;
  ASSERT_GE(names.size(), 8u);
  EXPECT_EQ(Lines(names.begin(), names.begin() + 8),
            (Lines{"Vector/Pressure.../Static Pressure/Front/Velocity",
                   "Vector/Pressure.../Static Pressure/Front/Relative Velocity",
                   "Vector/Pressure.../Static Pressure/isometric/Velocity",
                   "Vector/Pressure.../Static Pressure/isometric/Relative Velocity",
                   "Vector/Pressure.../Static Pressure/top/Velocity",
                   "Vector/Pressure.../Static Pressure/top/Relative Velocity",
                   "Vector/Pressure.../Static Pressure/right/Velocity",
                   "Vector/Pressure.../Static Pressure/right/Relative Velocity"}));
}

// All mass fractions are listed before any mole fraction, each in species order. Custom field
// functions get vector rows but no data report.
TEST_F(CatalogueTest, SpeciesAndCustomFieldFunctionsExpandInOrder) {
  ReportCase c = caseWith({});
  c.m_stringModelViews = "(main)";
  c.m_stringPublicSpecies = "(co2 h2o)";
  c.m_stringCustomFieldFunctions = "(cff)";
  const CatalogueResult result = build(c);
  const Lines lines = reportLines(result);
  const std::size_t mass = indexOf(lines, "Contour/Species.../Mass fraction of co2/main\tmain/contour/co2");
  ASSERT_LT(mass + 3, lines.size());
  EXPECT_EQ(lines[mass + 1], "Contour/Species.../Mass fraction of h2o/main\tmain/contour/h2o");
  EXPECT_EQ(lines[mass + 2], "Contour/Species.../Mole fraction of co2/main\tmain/contour/molef-co2");
  EXPECT_TRUE(holds(lines, "Vector/Custom Field Functions.../cff/main/Relative Velocity\tmain/vector/rel-velocity/cff"));
  EXPECT_TRUE(holds(lines, "Data/Node Data/Molar concentration of h2o\tNodeData_concentration-h2o"));
  EXPECT_TRUE(holds(lines, "Data/Node Data/Lam Diff Coeff of co2\tNodeData_diffl-co2"));
  EXPECT_EQ(countContaining(lines, "Data/Node Data/cff"), 0u);

  // An empty list "()" and an empty string both leave out every species and custom-field-function
  // row.
  c.m_stringPublicSpecies = "()";
  c.m_stringCustomFieldFunctions = "";
  const Lines bare = build(c).m_astringReports;
  EXPECT_EQ(countContaining(bare, "Species..."), 0u);
  EXPECT_EQ(countContaining(bare, "Custom Field Functions..."), 0u);
  EXPECT_EQ(countContaining(bare, " of "), 0u);
}

// Euler-Euler vector paths name the first phase's velocity with the mixture pressure. Per-phase
// rows also name their own phase.
TEST_F(CatalogueTest, EulerianVectorsFollowTheFirstPhase) {
  const Lines lines = reportLines(build(multiphaseCase("euler-euler", {"rp-3d"})));
  EXPECT_TRUE(holds(lines, "Vector/Pressure.../Static Pressure/isometric/Velocity\tisometric/vector/air/velocity/mixture/pressure"));
  EXPECT_TRUE(holds(lines, "Vector/Velocity.../Velocity Magnitude of water/top/Relative Velocity\ttop/vector/water/rel-velocity/water/velocity-magnitude"));
  EXPECT_TRUE(holds(lines, "Contour/Phases.../Volume Fraction of water/isometric\tisometric/contour/water/vof"));
}

// A refused first phase is left out with its index: the vectors follow the
// first phase that stands, and each phase's species are asked by its own
// index.
TEST_F(CatalogueTest, EulerianVectorsFollowTheFirstPhaseThatIsNotRefused) {
  // The first phase "a/b" holds a "/", so it is skipped together with its species. Phase index 0
  // is never queried, and the vectors move to "air".
  ReportCase c = multiphaseCase("euler-euler", {"rp-3d"});
  c.m_iPhaseCount = 3;
  c.m_stringPhaseNames = "(a/b air water)";
  c.m_astringPhaseSpecies = {"(co)", "(o2 n2)", "(h2o)"};
  const CatalogueResult result = build(c);
  const Lines lines = reportLines(result);
  EXPECT_TRUE(holds(lines, "Vector/Pressure.../Static Pressure/isometric/Velocity\tisometric/vector/air/velocity/mixture/pressure"));
  EXPECT_TRUE(holds(lines, "Contour/Species.../Mass fraction of O2 in air/isometric\tisometric/contour/air/o2"));
  EXPECT_TRUE(holds(lines, "Contour/Species.../Mass fraction of H2O in water/isometric\tisometric/contour/water/h2o"));
  EXPECT_EQ(countContaining(lines, "a/b"), 0u);
  EXPECT_EQ(countContaining(lines, "fraction of CO "), 0u);
  EXPECT_EQ(countOf(result.m_astringCommands, "(co-exec get-mp-phase-species 0)"), 0u);
}

// Under VOF, every vector solver path goes through the mixture, including vectors of a single
// phase's volume fraction.
TEST_F(CatalogueTest, VofVectorsAlwaysFollowTheMixture) {
  ReportCase c = multiphaseCase("vof", {"rp-ke"});
  c.m_stringModelViews = "(main)";
  const Lines lines = reportLines(build(c));
  const std::size_t vectors = countContaining(lines, "\tmain/vector/");
  EXPECT_GT(vectors, 0u);
  EXPECT_EQ(countContaining(lines, "\tmain/vector/mixture/"), vectors);
  EXPECT_TRUE(holds(lines, "Vector/Phases.../Volume Fraction of air/main/Velocity\tmain/vector/mixture/velocity/air/vof"));
}

// Display names upper-case the species and add "in <phase>". Solver paths keep the lower-case
// species under the phase.
TEST_F(CatalogueTest, MultiphaseSpeciesNameTheSimulatorComponentAndPathTheSolverSpecies) {
  ReportCase c = multiphaseCase("mixture", {});
  c.m_stringModelViews = "(main)";
  const Lines lines = reportLines(build(c));
  EXPECT_TRUE(holds(lines, "Contour/Species.../Mass fraction of O2 in air/main\tmain/contour/air/o2"));
  EXPECT_TRUE(holds(lines, "Contour/Species.../Enthalpy of H2O in water/main\tmain/contour/water/enthalpy-h2o"));
  EXPECT_TRUE(holds(lines, "Data/Node Data/Mole fraction of N2 in air\tNodeData_air-molef-n2"));
  EXPECT_TRUE(holds(lines, "Vector/Species.../Mass fraction of O2 in air/main/Velocity\tmain/vector/air/velocity/air/o2"));
}

// Each incompatible model logs exactly one error, however many rows it would have added, and none
// of its rows appear.
TEST_F(CatalogueTest, EulerianCaseRefusesRadiationAndKOmegaImagesWithOneErrorEach) {
  const CatalogueResult result = build(multiphaseCase("euler-euler", {"rp-kw", "sg-disco"}));
  const Lines trace = traceLines();
  EXPECT_EQ(countOf(trace, kPrefix + "ERROR:  p_Model=K_OMEGA not compatible with Euler-Euler Multiphase Model"), 1u);
  EXPECT_EQ(countOf(trace, kPrefix + "ERROR:  p_Model=DO not compatible with Euler-Euler Multiphase Model"), 1u);
  EXPECT_EQ(countContaining(result.m_astringReports, "Specific Dissipation Rate"), 0u);
  EXPECT_EQ(countContaining(result.m_astringReports, "Radiation..."), 0u);
  EXPECT_EQ(countContaining(result.m_astringReports, "Incident Radiation"), 0u);
}

// The unknown model's base list is not read with a table of the wrong row
// width: only the residuals and the two fixed data reports remain.
TEST_F(CatalogueTest, UnidentifiedMultiphaseModelKeepsResidualsAndFixedDataOnly) {
  // An unrecognised model name leaves only the residuals and the two fixed data rows, with empty
  // PCA and velocity maps.
  ReportCase c = multiphaseCase("weird", {"rp-ke", "sg-disco"});
  c.m_stringModelViews = "(main)";
  const CatalogueResult result = build(c);
  EXPECT_EQ(reportLines(result), (Lines{"Residuals\tplot/residuals",
                                        "Data/Node Data/Node Positions\tNodeData_NodePositions",
                                        "Data/Node Data/Grid Connectivity\tNodeData_GridConnectivity"}));
  EXPECT_TRUE(result.m_mapPCA.empty());
  EXPECT_TRUE(result.m_mapVelocity.empty());
  // countOf matches whole lines, so the messages with and without a trailing period are counted
  // apart.
  const Lines trace = traceLines();
  EXPECT_EQ(countOf(trace, kPrefix + "ERROR:  Unable to identify the active multiphase model."), 1u);
  // One for the base list, one for the model steps of the data list.
  EXPECT_EQ(countOf(trace, kPrefix + "ERROR:  Unidentified multiphase model"), 2u);
  // One per active model: k-epsilon, DO and the 2D geometry.
  EXPECT_EQ(countOf(trace, kPrefix + "ERROR:  Unidentified multiphase model."), 3u);
}

// The radiation heat flux data report is listed twice but maps to one solver path. The PCA entry
// ends at the contour path.
TEST_F(CatalogueTest, RadiationHeatFluxIsAddedTwiceAndKeepsTheLaterPcaEntry) {
  const CatalogueResult result = build(caseWith({"sg-disco"}));
  EXPECT_EQ(countOf(result.m_astringReports, "Data/Node Data/Radiation Heat Flux"), 2u);
  EXPECT_EQ(result.m_mapReports.at("Data/Node Data/Radiation Heat Flux"), "NodeData_rad-heat-flux");
  EXPECT_EQ(result.m_mapPCA.at("Radiation Heat Flux"), "Contour/Radiation.../Radiation Heat Flux");
}

// The PCA zone list "(7)" enables data reports. The mixture then lists its components under
// "Mixture" and each phase's components under that phase's name.
TEST_F(CatalogueTest, MixtureComponentsArePhaseKeyedAndListedTwice) {
  ReportCase c = multiphaseCase("mixture", {"rp-3d"});
  c.m_stringOptionParameters = "(zone-ids-for-pca)";
  c.m_stringPCAZones = "(7)";
  const CatalogueResult result = build(c);
  EXPECT_EQ(result.m_mapReports.at("Data/Node Data/X-Velocity of air"), "NodeData_air-x-velocity");
  EXPECT_EQ(countOf(result.m_astringReports, "Data/Node Data/X-Velocity of air"), 2u);
  EXPECT_EQ(countOf(result.m_astringReports, "Data/Node Data/Z-Velocity"), 2u);
  // Key order groups the components of one vector.
  std::vector<std::pair<std::string, std::string>> entries(result.m_mapVelocity.begin(), result.m_mapVelocity.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                         {"Data/Node Data/X-Velocity", "Mixture"},
                         {"Data/Node Data/X-Velocity of air", "air"},
                         {"Data/Node Data/X-Velocity of water", "water"},
                         {"Data/Node Data/Y-Velocity", "Mixture"},
                         {"Data/Node Data/Y-Velocity of air", "air"},
                         {"Data/Node Data/Y-Velocity of water", "water"},
                         {"Data/Node Data/Z-Velocity", "Mixture"},
                         {"Data/Node Data/Z-Velocity of air", "air"},
                         {"Data/Node Data/Z-Velocity of water", "water"}}));
}

// A phase belongs to the rows expanded for it, not to every name its letters
// happen to occur in.
TEST_F(CatalogueTest, VelocityComponentLabelsFollowTheExpandedPhase) {
  // Pairs a phase list with the exact velocity-component map it must give.
  struct Case {
    const char* m_szPhases;
    std::map<std::string, std::string> m_mapExpected;
  };
  // Phase names "Data" and "Velocity" also occur inside report paths. The labels must therefore
  // come from the phase each row was expanded for, not from a text search.
  const Case cases[] = {
      {"(a Data)",
       {{"Data/Node Data/X-Velocity", "Mixture"}, {"Data/Node Data/X-Velocity of a", "a"},
        {"Data/Node Data/X-Velocity of Data", "Data"}, {"Data/Node Data/Y-Velocity", "Mixture"},
        {"Data/Node Data/Y-Velocity of a", "a"}, {"Data/Node Data/Y-Velocity of Data", "Data"}}},
      {"(Velocity air)",
       {{"Data/Node Data/X-Velocity", "Mixture"}, {"Data/Node Data/X-Velocity of Velocity", "Velocity"},
        {"Data/Node Data/X-Velocity of air", "air"}, {"Data/Node Data/Y-Velocity", "Mixture"},
        {"Data/Node Data/Y-Velocity of Velocity", "Velocity"}, {"Data/Node Data/Y-Velocity of air", "air"}}},
  };
  for (const Case& testCase : cases) {
    ReportCase c = multiphaseCase("mixture", {});
    c.m_stringPhaseNames = testCase.m_szPhases;
    EXPECT_EQ(build(c).m_mapVelocity, testCase.m_mapExpected) << testCase.m_szPhases;
  }
}

// The particle row is checked to come before the first per-phase velocity row. A missing particle
// row gives index names.size(), which fails the comparison.
TEST_F(CatalogueTest, DdpmListsParticleDataBeforeVelocityData) {
  ReportCase c = multiphaseCase("mixture", {"sg-dpm"});
  c.m_bDDPM = true;
  const Lines names = build(c).m_astringReports;
  const std::size_t particles = indexOf(names, "Data/Node Data/Particle Concentration");
  const std::size_t velocity = indexOf(names, "Data/Node Data/X-Velocity of air");
  ASSERT_LT(velocity, names.size());
  EXPECT_LT(particles, velocity);
}

// Only the image error mentions K_OMEGA; no data rows or second message are added for it.
TEST_F(CatalogueTest, EulerianKOmegaAddsNoDataAndLogsOnlyTheImageError) {
  const CatalogueResult result = build(multiphaseCase("euler-euler", {"rp-kw"}));
  EXPECT_EQ(countContaining(result.m_astringReports, "Specific Dissipation Rate"), 0u);
  EXPECT_EQ(countContaining(traceLines(), "K_OMEGA"), 1u);
}

// The parameter is present but its zone list is empty: one error is traced and no data report is
// listed.
TEST_F(CatalogueTest, PcaZoneOptionListMustNotBeEmpty) {
  ReportCase c = caseWith({"rp-3d"});
  c.m_stringOptionParameters = "(zone-ids-for-pca)";
  c.m_stringPCAZones = "()";
  const CatalogueResult result = build(c);
  EXPECT_EQ(countContaining(result.m_astringReports, "Data/"), 0u);
  EXPECT_EQ(countOf(traceLines(), kPrefix + "ERROR:  The parameter \"zone-ids-for-pca\" was found but the option list is empty."), 1u);
}

// The expected lines must appear in this order, but other trace lines may come between them.
TEST_F(CatalogueTest, TracesConstructionGettersAndDestruction) {
  const CatalogueResult result = build(caseWith({"rp-ke"}));
  const Lines trace = traceLines();
  const Lines expected = {"Entering CAvailableReports Constructor",
                          "The K-Epsilon turbulence model is active in the KIRVEN case.",
                          "The KIRVEN case is 2D.",
                          "Entering CAvailableReports::getAvailableReports",
                          "Entering CAvailableReports::getAvailableReportsMap",
                          "Entering CAvailableReports::getPCAAvailableReportsMap",
                          "Entering CAvailableReports::getVelocityComponentMap",
                          "Entering CAvailableReports Destructor"};
  std::size_t from = 0;
  for (const std::string& line : expected) {
    // Each search starts just after the previous match, which enforces the order.
    const auto found = std::find(trace.begin() + static_cast<std::ptrdiff_t>(from), trace.end(), kPrefix + line);
    ASSERT_NE(found, trace.end()) << line;
    from = static_cast<std::size_t>(found - trace.begin()) + 1;
  }
  // The trace writes each newline of the summary as a backslash followed by n.
  const std::string summary = kPrefix + "Available Reports for Velocity Components:  \\n\\nData/Node Data/X-Velocity\\nData/Node Data/Y-Velocity\\n";
  EXPECT_EQ(countOf(trace, summary), 1u);
}

// A nil logger sends every line to the trace file. install must run before construction so the
// catalogue reads this case.
TEST_F(CatalogueTest, ResidualReportIsResiduals) {
  install(caseWith({}));
  CAvailableReports catalogue(TORVA::ILogger::_nil());
  EXPECT_EQ(catalogue.getResidualReport(), "Residuals");
  EXPECT_EQ(countOf(traceLines(), kPrefix + "Entering CAvailableReports::getResidualReport"), 1u);
}

// Names from the case end up in paths, solver commands and file names: a
// name that could change what those do is left out, with a warning.
TEST_F(CatalogueTest, UnsafeCaseNamesAreSkippedWithAWarning) {
  // Each list holds one accepted name and one refused name: a "/", a backslash, a quote or a tab.
  ReportCase c = multiphaseCase("mixture", {});
  c.m_stringModelViews = "(main x/y)";
  c.m_stringCustomFieldFunctions = "(cff bad\\one)";
  c.m_stringPhaseNames = "(a/b water)";
  c.m_astringPhaseSpecies = {"(o2)", "(h2o it\"s w\tx)"};
  const CatalogueResult result = build(c);
  const Lines lines = reportLines(result);
  // A refused name appears in no line, either as a display path or as a solver path.
  for (const char* part : {"x/y", "bad", "a/b", "it\"s", "w\tx"}) {
    EXPECT_EQ(countContaining(lines, part), 0u) << part;
  }
  EXPECT_TRUE(holds(lines, "Contour/Custom Field Functions.../cff/main\tmain/contour/mixture/cff"));
  EXPECT_TRUE(holds(lines, "Contour/Species.../Mass fraction of H2O in water/main\tmain/contour/water/h2o"));
  // The phase keeps its own index in the solver's list.
  EXPECT_EQ(countOf(result.m_astringCommands, "(co-exec get-mp-phase-species 1)"), 1u);
  EXPECT_EQ(countOf(result.m_astringCommands, "(co-exec get-mp-phase-species 0)"), 0u);

  const Lines trace = traceLines();
  const std::string warning = kPrefix + "WARNING:  The ";
  EXPECT_EQ(countOf(trace, warning + "view name cannot stand in a report path and is skipped:  x/y"), 1u);
  // The trace writes a backslash twice.
  EXPECT_EQ(countOf(trace, warning + "custom field function name cannot stand in a report path and is skipped:  bad\\\\one"), 1u);
  EXPECT_EQ(countOf(trace, warning + "phase name cannot stand in a report path and is skipped:  a/b"), 1u);
  EXPECT_EQ(countOf(trace, warning + "species name cannot stand in a report path and is skipped:  it\"s"), 1u);
  // The trace writes the tab in "w\tx" as "?".
  EXPECT_EQ(countOf(trace, warning + "species name cannot stand in a report path and is skipped:  w?x"), 1u);

  // A single-phase species list drops a name with an apostrophe and keeps co2.
  ReportCase single = caseWith({});
  single.m_stringPublicSpecies = "(co2 c'o)";
  single.m_stringModelViews = "(main)";
  const Lines singleLines = build(single).m_astringReports;
  EXPECT_EQ(countContaining(singleLines, "c'o"), 0u);
  EXPECT_TRUE(holds(singleLines, "Contour/Species.../Mass fraction of co2/main"));
}
