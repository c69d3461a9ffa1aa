#ifndef TORVA_REPORT_PATH_H
#define TORVA_REPORT_PATH_H

#include <string>

// What a report path of the catalogue asks for. Data reports are told by
// their prefix alone, "NodeData_" (the catalogue's) or "CellData_", followed
// by the data key; a word inside a display name, view or custom field
// function ("myNodeData") never makes an image a data report.
//
//   CellData_<variable>            cell values
//   NodeData_NodePositions         node positions
//   NodeData_GridConnectivity      grid connectivity
//   NodeData_<variable>            node values
//   plot/residuals                 the residual plot
//   any other path with "contour" or "vector" in it: an image
//   anything else, the empty path too: no report
class ReportPath {
public:
  enum Kind { NONE, CELL_VALUES, NODE_POSITIONS, GRID_CONNECTIVITY, NODE_VALUES, RESIDUALS, IMAGE };

  static const char kNodeDataPrefix[];
  static const char kCellDataPrefix[];
  static const char kResiduals[];

  explicit ReportPath(const std::string& p_stringPath);

  Kind kind() const { return m_eKind; }
  // Cell values, node positions, grid connectivity or node values.
  bool isData() const;
  // The data key after the prefix (cell and node values).
  const std::string& variable() const { return m_stringVariable; }

private:
  Kind m_eKind;
  std::string m_stringVariable;
};

#endif
