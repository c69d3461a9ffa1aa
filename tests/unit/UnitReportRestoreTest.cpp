// The report object of a unit served by the real library in kirven-host,
// seen from the simulator's side across a second Restore: the reference it
// holds stays the same, and the reports follow the case now loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReportServantCase.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitHost.h"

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
