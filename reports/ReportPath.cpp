/*
 * Classifies a report path by testing the cell prefix, the node prefix, the exact residuals path
 * and then the words "contour" or "vector", in that order; the first match wins, so
 * "CellData_contour" is data, not an image. A node-data key is then split into positions,
 * connectivity or node values.
 */
#include "ReportPath.h"

#include <cstring>

const char ReportPath::kNodeDataPrefix[] = "NodeData_";
const char ReportPath::kCellDataPrefix[] = "CellData_";
const char ReportPath::kResiduals[] = "plot/residuals";

namespace {

// A text shorter than the prefix compares unequal, so it never matches.
bool startsWith(const std::string& p_stringText, const char* p_szStart) {
  return p_stringText.compare(0, std::strlen(p_szStart), p_szStart) == 0;
}

}  // namespace

ReportPath::ReportPath(const std::string& p_stringPath) : m_eKind(NONE) {
  if (startsWith(p_stringPath, kCellDataPrefix)) {
    m_eKind = CELL_VALUES;
    m_stringVariable = p_stringPath.substr(std::strlen(kCellDataPrefix));
  } else if (startsWith(p_stringPath, kNodeDataPrefix)) {
    m_stringVariable = p_stringPath.substr(std::strlen(kNodeDataPrefix));
    if (m_stringVariable == "NodePositions") {
      m_eKind = NODE_POSITIONS;
    } else if (m_stringVariable == "GridConnectivity") {
      m_eKind = GRID_CONNECTIVITY;
    } else {
      m_eKind = NODE_VALUES;
    }
  } else if (p_stringPath == kResiduals) {
    // Only the exact path counts; "plot/residuals2" is no report.
    m_eKind = RESIDUALS;
  } else if (p_stringPath.find("contour") != std::string::npos ||
             p_stringPath.find("vector") != std::string::npos) {
    m_eKind = IMAGE;
  }
}

bool ReportPath::isData() const {
  return m_eKind == CELL_VALUES || m_eKind == NODE_POSITIONS || m_eKind == GRID_CONNECTIVITY ||
         m_eKind == NODE_VALUES;
}
