#ifndef TORVA_CCO_KIRVEN_REPORTS_H
#define TORVA_CCO_KIRVEN_REPORTS_H

#include <string>
#include <vector>

#include "TORVA.hh"

class CCorbaSchemeController;

// The reports that the co-simulation unit offers: the boundary conditions
// as text and JPEG images of the residuals, the mesh, pressure and
// temperature. The solver writes each into the working directory; the
// client gets the file's bytes.
class CCoKirvenReports {
public:
  // The controller sends every command and outlives this object.
  explicit CCoKirvenReports(CCorbaSchemeController& p_controller);

  // Reads the solver's view names again and resets the report names;
  // returns the number of reports.
  CORBA::Long rebuild();
  // "" for an index outside the list.
  std::string getName(CORBA::Long p_lIndex) const;
  // The XML report header; "" for an unknown report.
  std::string getDescription(const char* p_szReportName) const;
  // Has the solver write the report and returns its bytes. An unknown
  // report, a path naming an unusable view, or a file the solver did not
  // write is a system exception.
  TORVA::CoOctetBuffer* produce(const char* p_szReportName, const char* p_szReportPath);

private:
  static void removeStaleFile(const char* p_szFileName);
  static TORVA::CoOctetBuffer* readReportFile(const char* p_szFileName);
  void sendMenu(const char* p_szText);
  void produceFieldImage(bool p_bPressure, const char* p_szReportPath);

  CCorbaSchemeController& m_controller;
  std::vector<std::string> m_astringReportNames;
  std::vector<std::string> m_astringViewNames;
};

#endif
