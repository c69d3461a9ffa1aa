/*
 * Splits an image report path into parts and picks the quantity, phase, variable and field from
 * them by display type and phase model. It builds the JPEG file name from those parts and hands
 * the same strings to Mirvak::generateGraphics. draw reads only the members that parse fills.
 */
#include "ReportImagePlot.h"

#include <initializer_list>
#include <vector>

#include "Mirvak.h"

namespace {

const std::size_t kMaxParts = 6;

std::vector<std::string> splitPath(const std::string& p_stringPath) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Text after a sixth slash is dropped: "a/b/c/d/e/f/g" gives a to f without g, and "a/contour/p"
  // gives a, contour, p and three empty parts.
  while (parts.size() < kMaxParts) {
    const std::size_t slash = p_stringPath.find('/', start);
    parts.push_back(p_stringPath.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  parts.resize(kMaxParts);
  return parts;
}

std::string dashed(std::string p_stringText) {
  for (char& c : p_stringText) {
    if (c == ' ') c = '-';
  }
  return p_stringText;
}

std::string joined(std::initializer_list<const std::string*> p_parts) {
  std::string name;
  for (const std::string* part : p_parts) {
    // Only a leading dash is skipped, so an empty part after the first still adds one: "top", "",
    // "contour" gives "top--contour".
    if (!name.empty()) name += '-';
    name += *part;
  }
  return name;
}

}  // namespace

bool ReportImagePlot::parse(const std::string& p_stringPath, bool p_bMultiphase) {
  const std::vector<std::string> p = splitPath(p_stringPath);
  const bool contour = p[1] == "contour";
  // Returns before any member changes, so a rejected path leaves the previous plot in place.
  if (!contour && p[1] != "vector") return false;
  m_bMultiphase = p_bMultiphase;
  m_stringView = p[0];
  m_stringDisplayType = p[1];
  m_stringPhase.clear();
  m_stringField.clear();
  if (!p_bMultiphase) {
    // The single-phase contour "front/contour/pressure/static pressure" gives quantity
    // static-pressure, variable pressure and file front-pressure-contour.jpeg.
    m_stringQuantity = dashed(contour ? p[3] : p[2]);
    m_stringVariable = dashed(contour ? p[2] : p[3]);
    m_stringFileName = joined({&m_stringView, &m_stringVariable, &m_stringDisplayType});
  } else {
    m_stringQuantity = dashed(contour ? p[4] : p[3]);
    m_stringPhase = p[2];
    // The multiphase variable is not dashed; for a contour it is the phase text itself.
    m_stringVariable = contour ? p[2] : p[4];
    m_stringField = dashed(contour ? p[3] : p[5]);
    m_stringFileName = joined(
        {&m_stringView, &m_stringPhase, &m_stringField, &m_stringVariable, &m_stringDisplayType});
  }
  // Compared after dashing, so "rel velocity" matches as well.
  if (m_stringQuantity == "rel-velocity") m_stringFileName += "-rel";
  m_stringFileName += ".jpeg";
  return true;
}

void ReportImagePlot::draw() const {
  if (m_bMultiphase) {
    Mirvak::generateGraphics(m_stringView.c_str(), m_stringDisplayType.c_str(),
                             m_stringQuantity.c_str(), m_stringPhase.c_str(),
                             m_stringVariable.c_str(), m_stringField.c_str());
  } else {
    Mirvak::generateGraphics(m_stringView.c_str(), m_stringDisplayType.c_str(),
                             m_stringQuantity.c_str(), m_stringVariable.c_str());
  }
}
