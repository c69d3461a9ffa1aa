// The report object of a unit served by the real library in kirven-host,
// seen from the simulator's side across a second Restore and across
// Calculates: the reference it holds stays the same, and the reports follow
// the case, the mesh and the solution now loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MeshGeneratorSetUp.h"
#include "ReportServantCase.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitHost.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Business::UnitOp::Unit;

namespace {

std::string bytes(const CapeArrayOctet& p_answer) {
  return std::string(reinterpret_cast<const char*>(p_answer.get_buffer()), p_answer.length());
}

std::string fetch(ICapeUnitReport_ptr p_pReport, const char* p_szName) {
  CapeArrayOctet_var answer = p_pReport->GetImageReport(p_szName);
  return bytes(answer.in());
}

std::string dataRecord(const std::string& p_stringText) {
  return recordField("TORVA_Report_2") + recordField(std::to_string(p_stringText.size())) + p_stringText;
}

// The pipe as a planar case "pipe2d" and as a 3D case "pipe3d" with the PCA
// zones 3 and 7 on the surfaces 11 and 12; loading a case file sets the
// geometry. The solver exports the static pressure and the z-velocity.
std::string twoCasesFixture() {
  const std::string header3D = "nodenumber, x-coordinate, y-coordinate, z-coordinate, value\n";
  std::string out = "menu prefix rc \"pipe3d\nset rp-3d #t\nend\n";
  out += "menu prefix rc \"pipe2d\nset rp-3d #f\nend\n";
  out += "var cape-open/param-spec/zone-ids-for-pca ((spec-type . option) (option-list 3 7))\n";
  out += "var cape-open/param/zone-ids-for-pca 3\n";
  out += ReportServantCase::menuAnswers("(zone-id->surface-id (list 3 ))", "(11)");
  out += ReportServantCase::menuAnswers("(zone-id->surface-id (list 7 ))", "(12)");
  out += ReportServantCase::menuAnswers("(surface-id->name 11)", "inlet-3");
  out += ReportServantCase::menuAnswers("(surface-id->name 12)", "outlet-7");
  out += ReportServantCase::menuWrites(ReportServantCase::nodeExport("pressure.dat", "pressure"), "pressure.dat",
                                       "x\n1, 0.5, 0.25, 101.5\n2, 0.75, 0.25, 102.5\n");
  out += ReportServantCase::menuWrites(ReportServantCase::surfaceExport("pressure_3.dat", "pressure", 11),
                                       "pressure_3.dat", header3D + "1, 0, 0, 0, 1.5\n2, 0, 0, 1, 2.5\n");
  out += ReportServantCase::menuWrites(ReportServantCase::surfaceExport("pressure_7.dat", "pressure", 12),
                                       "pressure_7.dat", header3D + "5, 0, 1, 0, 7.25\n6, 0, 1, 1, 8.25\n");
  out += ReportServantCase::menuWrites(ReportServantCase::surfaceExport("z-velocity_3.dat", "z-velocity", 11),
                                       "z-velocity_3.dat", header3D + "1, 0, 0, 0, -0.125\n2, 0, 0, 1, -0.25\n");
  out += ReportServantCase::menuWrites(ReportServantCase::surfaceExport("z-velocity_7.dat", "z-velocity", 12),
                                       "z-velocity_7.dat", header3D + "5, 0, 1, 0, 0.375\n6, 0, 1, 1, 0.5\n");
  out += "menu exact (map surface? surface)\nend\nmenu exact (%export-torva-data arglist)\nend\n";
  return out + UnitCase().fixture();
}

// The 3D pipe whose PCA zones 3 and 7 lie on the surfaces given, with the
// static pressure the solver exports on each; a new mesh is requested or
// not, and a geometry journal "geometry.jou" is active or not.
std::string meshFixture(int p_iSurface3, int p_iSurface7, bool p_bRemesh, bool p_bGeometryJournal = false) {
  const std::string header3D = "nodenumber, x-coordinate, y-coordinate, z-coordinate, value\n";
  std::string out = "var cape-open/param-spec/zone-ids-for-pca ((spec-type . option) (option-list 3 7))\n";
  out += "var cape-open/param/zone-ids-for-pca 3\n";
  for (const std::pair<int, int>& zone : {std::make_pair(3, p_iSurface3), std::make_pair(7, p_iSurface7)}) {
    const std::string surface = std::to_string(zone.second);
    const std::string file = "pressure_" + std::to_string(zone.first) + ".dat";
    out += ReportServantCase::menuAnswers("(zone-id->surface-id (list " + std::to_string(zone.first) + " ))",
                                          "(" + surface + ")");
    out += ReportServantCase::menuAnswers("(surface-id->name " + surface + ")", "wall-" + surface);
    out += ReportServantCase::menuWrites(ReportServantCase::surfaceExport(file, "pressure", zone.second), file,
                                         header3D + "1, 0, 0, 0, " + surface + ".25\n2, 0, 0, 1, " + surface +
                                             ".75\n");
  }
  out += "menu exact (map surface? surface)\nend\nmenu exact (%export-torva-data arglist)\nend\n";
  UnitCase pipe;
  pipe.threeD = true;
  if (p_bRemesh) MeshGeneratorSetUp::requestRemesh(pipe);
  if (p_bGeometryJournal) {
    pipe.addParameter("geometry-user-journal-activate", "integer", "1");
    pipe.addParameter("geometry-user-journal-name", "option", "\"geometry.jou\"");
  }
  return out + MeshGeneratorSetUp::rules() + pipe.fixture();
}

// The data report of the PCA zones on the surfaces given (meshFixture).
std::string pcaReport(int p_iSurface3, int p_iSurface7) {
  std::string out = recordField("TORVA_Report_3") + recordField("2") +
                    recordField("wall-" + std::to_string(p_iSurface3) + ", wall-" + std::to_string(p_iSurface7), 1000);
  for (int surface : {p_iSurface3, p_iSurface7}) {
    out += dataRecord("2\n" + std::to_string(surface) + ".25\n" + std::to_string(surface) + ".75\n");
  }
  return out;
}

// The index of the first command at or after p_nFrom that holds the part;
// the command count when none does.
std::size_t firstCommandWith(const std::vector<std::string>& p_astringCommands, const std::string& p_stringPart,
                             std::size_t p_nFrom = 0) {
  for (std::size_t i = p_nFrom; i < p_astringCommands.size(); ++i) {
    if (p_astringCommands[i].find(p_stringPart) != std::string::npos) return i;
  }
  return p_astringCommands.size();
}

// The report object of a unit that calculates.
class UnitReportCalculateTest : public UnitRemoteFixture {};

// The 3D pipe's solver draws the isometric contour of the static pressure
// and answers the range of the last display; the scale image lies in the
// installation folder.
std::string imageFixture(const std::string& p_stringImage) {
  const std::string file = "isometric-pressure-contour.jpeg";
  std::string out = ReportServantCase::menuWrites(ReportServantCase::hardCopy(file), file, p_stringImage);
  out += ReportServantCase::menuAnswers("(mvgetvar 'render/max)", "312.5");
  out += ReportServantCase::menuAnswers("(mvgetvar 'render/min)", "-4.25");
  out += ReportServantCase::menuAnswers("(getversion)", "19.2.0");
  out += "menu prefix display\\x20\nend\nmenu prefix view\\x20\nend\n";
  return out + twoCasesFixture();
}

}  // namespace

TEST_F(UnitReportCalculateTest, TheReportObjectFollowsANewMesh) {
  MeshGeneratorSetUp generator;
  // Reading the new mesh gives the zones other surfaces.
  start("menu prefix file read-journal kirven_journal_file.jou\ncase remeshed.fixture\nend\n" +
            meshFixture(11, 12, true),
        generator.environment());
  m_pHost->dir().write("remeshed.fixture", meshFixture(21, 22, false));
  m_unit->Restore("pipe.cas");
  ICapeUnitReport_var report = m_unit->GetReportObject();
  const std::string head = recordField("TORVA_Report_3") + recordField("2");
  EXPECT_EQ(head + recordField("wall-11, wall-12", 1000) + dataRecord("2\n11.25\n11.75\n") +
                dataRecord("2\n12.25\n12.75\n"),
            fetch(report, "Data/Node Data/Static Pressure"));

  connect();
  m_unit->Calculate();
  EXPECT_TRUE(m_pHost->traceHas("Enabling Geometry Parameterization"));
  EXPECT_EQ(head + recordField("wall-21, wall-22", 1000) + dataRecord("2\n21.25\n21.75\n") +
                dataRecord("2\n22.25\n22.75\n"),
            fetch(report, "Data/Node Data/Static Pressure"));
  EXPECT_EQ(1, m_pHost->traceCount("Entering ICapeUnitReportImpl::refreshCase"));
  terminate();
}

TEST_F(UnitReportCalculateTest, TheReportObjectReadsANewMeshAsSoonAsItIsRead) {
  // Reading the new mesh puts the zones on the surfaces 21 and 22; a
  // geometry journal after it, where there is one, on 31 and 32. The
  // product then refuses the outlet's values: the calculation fails after
  // the mesh and the journal were read.
  const struct {
    const char* label;
    bool journal;
    int surface3, surface7;  // of the case as the calculation leaves it
    int refreshes;
  } cases[] = {
      {"no geometry journal", false, 21, 22, 1},
      {"a geometry journal that moves the zones", true, 31, 32, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MeshGeneratorSetUp generator;
    start("menu prefix file read-journal kirven_journal_file.jou\ncase remeshed.fixture\nend\n" +
              meshFixture(11, 12, true, c.journal),
          generator.environment());
    m_pHost->dir().write("remeshed.fixture", "menu prefix file read-journal geometry.jou\ncase journaled.fixture\nend\n" +
                                                 meshFixture(21, 22, false, c.journal));
    m_pHost->dir().write("journaled.fixture", meshFixture(31, 32, false, c.journal));
    m_unit->Restore("pipe.cas");
    ICapeUnitReport_var report = m_unit->GetReportObject();
    EXPECT_EQ(pcaReport(11, 12), fetch(report, "Data/Node Data/Static Pressure"));

    connect();
    m_product->load("raise SetProp ECapeSolvingError code=42");
    EXPECT_THROW(m_unit->Calculate(), CAPEOPEN100::Common::Error::ECapeSolvingError);
    EXPECT_TRUE(m_pHost->traceHas("Enabling Geometry Parameterization"));
    EXPECT_EQ(pcaReport(c.surface3, c.surface7), fetch(report, "Data/Node Data/Static Pressure"));
    EXPECT_EQ(c.refreshes, m_pHost->traceCount("Entering ICapeUnitReportImpl::refreshCase"));
    terminate();

    // The report object read the zones of the new mesh before anything
    // else was sent to the solver.
    const std::vector<std::string> commands = m_pHost->commands();
    const std::size_t meshRead = firstCommandWith(commands, "file read-journal kirven_journal_file.jou");
    ASSERT_LT(meshRead, commands.size());
    const std::size_t zonesRead = firstCommandWith(commands, "(zone-id->surface-id (list 3 ))", meshRead);
    ASSERT_LT(zonesRead, commands.size());
    for (std::size_t i = meshRead + 1; i < zonesRead; ++i) {
      EXPECT_EQ(std::string::npos, commands[i].find("read-journal")) << commands[i];
    }
    EXPECT_EQ(c.journal ? 1 : 0, m_pHost->commandCount("file read-journal geometry.jou"));
    SetUp();
  }
}

TEST_F(UnitReportCalculateTest, AFailedCalculationForgetsTheImageDrawnBefore) {
  const char contour[] = "Contour/Pressure.../Static Pressure/isometric";
  TempDir installation;
  std::filesystem::create_directories(installation.file("kirven19.2.0/addons/corba/lib"));
  installation.write("kirven19.2.0/addons/corba/lib/scale001.jpg", "\xff\xd8 colour scale");
  start(imageFixture("\xff\xd8 isometric pressure"), {{"KIRVEN_INC", installation.path()}});
  for (const char* file : {"pipe3d.cas", "pipe3d.dat"}) m_pHost->dir().write(file, "case");
  m_unit->Restore("pipe3d.cas");
  connect();
  m_unit->Calculate();
  ICapeUnitReport_var report = m_unit->GetReportObject();
  const std::string image = fetch(report, contour);
  EXPECT_EQ(recordField("TORVA_Report_1"), image.substr(0, 20));
  EXPECT_EQ(image, fetch(report, contour));

  // The product's flash fails once the solver has run: its solution is not
  // the one the image shows.
  m_product->load("raise CalcEquilibrium ECapeComputation code=7");
  EXPECT_THROW(m_unit->Calculate(), CAPEOPEN100::Common::Error::ECapeSolvingError);
  EXPECT_EQ(image, fetch(report, contour));
  terminate();
  EXPECT_EQ(2, m_pHost->commandCount("display hard-copy isometric-pressure-contour.jpeg"));
}

TEST(UnitReportRestoreTest, TheReportObjectFollowsEveryRestore) {
  UnitHost host(twoCasesFixture());
  for (const char* file : {"pipe2d.cas", "pipe2d.dat", "pipe3d.cas", "pipe3d.dat"}) host.dir().write(file, "case");
  std::string error;
  ASSERT_TRUE(host.start(&error)) << error;
  ICapeUnit_var unit = ICapeUnit::_duplicate(host.unit());

  unit->Restore("pipe2d.cas");
  ICapeUnitReport_var report = unit->GetReportObject();
  EXPECT_EQ(dataRecord("2\n101.5\n102.5\n"), fetch(report, "Data/Node Data/Static Pressure"));
  // A planar case has no z-velocity.
  EXPECT_EQ(recordField("TORVA_Report_Error"), fetch(report, "Data/Node Data/Z-Velocity"));

  unit->Restore("pipe3d.cas");
  ICapeUnitReport_var after = unit->GetReportObject();
  EXPECT_TRUE(report->_is_equivalent(after.in()));
  // Records of five tokens, one data record per zone.
  const std::string head =
      recordField("TORVA_Report_3") + recordField("2") + recordField("inlet-3, outlet-7", 1000);
  EXPECT_EQ(head + dataRecord("2\n1.5\n2.5\n") + dataRecord("2\n7.25\n8.25\n"),
            fetch(report, "Data/Node Data/Static Pressure"));
  EXPECT_EQ(head + dataRecord("2\n-0.125\n-0.25\n") + dataRecord("2\n0.375\n0.5\n"),
            fetch(report, "Data/Node Data/Z-Velocity"));

  // And back: the zones go with the 3D case.
  unit->Restore("pipe2d.cas");
  EXPECT_EQ(dataRecord("2\n101.5\n102.5\n"), fetch(report, "Data/Node Data/Static Pressure"));
  EXPECT_EQ(1, host.traceCount("Entering ICapeUnitImpl::createReportObject"));
  EXPECT_EQ(2, host.traceCount("Entering ICapeUnitReportImpl::refreshCase"));
  EXPECT_TRUE(host.terminate(&error)) << error;
}

// An image is drawn once and answered again while nothing changed; a
// Restore loads a case whose image of the same name shows something else.
TEST(UnitReportRestoreTest, ARestoreForgetsTheImageDrawnBefore) {
  const std::string image("\xff\xd8 isometric pressure \x00\xff", 25);
  const std::string scale("\xff\xd8scale\x00\x00\x7f\x80\x81\x82", 14);
  TempDir installation;
  std::filesystem::create_directories(installation.file("kirven19.2.0/addons/corba/lib"));
  installation.write("kirven19.2.0/addons/corba/lib/scale001.jpg", scale);
  UnitHost host(imageFixture(image), {{"KIRVEN_INC", installation.path()}});
  for (const char* file : {"pipe3d.cas", "pipe3d.dat"}) host.dir().write(file, "case");
  std::string error;
  ASSERT_TRUE(host.start(&error)) << error;
  ICapeUnit_var unit = ICapeUnit::_duplicate(host.unit());
  const char contour[] = "Contour/Pressure.../Static Pressure/isometric";
  const std::string record = recordField("TORVA_Report_1") + recordField("-4.25") + recordField("312.5") +
                             recordField(std::to_string(image.size())) +
                             recordField(std::to_string(scale.size())) + image + scale;
  unit->Restore("pipe3d.cas");
  ICapeUnitReport_var report = unit->GetReportObject();
  EXPECT_EQ(record, fetch(report, contour));
  EXPECT_EQ(record, fetch(report, contour));
  unit->Restore("pipe3d.cas");
  EXPECT_EQ(record, fetch(report, contour));
  EXPECT_TRUE(host.terminate(&error)) << error;
  // Drawn for the first request and again after the Restore.
  EXPECT_EQ(2, host.commandCount("display hard-copy isometric-pressure-contour.jpeg"));
}
