#ifndef TORVA_REPORT_IMAGE_PLOT_H
#define TORVA_REPORT_IMAGE_PLOT_H

#include <string>

// The contour or vector plot of an image report path, and the JPEG file it
// writes. The path is split at every "/" into at most six parts p0..p5 (a
// part beyond its end is empty); p0 is the view, p1 the display type:
//
//   single phase, contour   quantity p3, variable p2      file p0-p2-p1
//   single phase, vector    quantity p2, variable p3      file p0-p3-p1
//   multiphase, contour     quantity p4, phase p2, variable p2, field p3
//                                                         file p0-p2-p3-p2-p1
//   multiphase, vector      quantity p3, phase p2, variable p4, field p5
//                                                         file p0-p2-p5-p4-p1
//
// Blanks in the quantity, and in the single-phase variable or the
// multiphase field, become "-". The file gets "-rel" for the quantity
// "rel-velocity", then ".jpeg".
class ReportImagePlot {
public:
  // False when the display type is neither "contour" nor "vector".
  bool parse(const std::string& p_stringPath, bool p_bMultiphase);

  const std::string& fileName() const { return m_stringFileName; }
  const std::string& view() const { return m_stringView; }
  const std::string& displayType() const { return m_stringDisplayType; }
  const std::string& quantity() const { return m_stringQuantity; }
  const std::string& phase() const { return m_stringPhase; }
  const std::string& variable() const { return m_stringVariable; }
  const std::string& field() const { return m_stringField; }
  bool isMultiphase() const { return m_bMultiphase; }

  // Draws the plot through the bridge, which writes fileName(); the bridge's
  // exceptions pass to the caller.
  void draw() const;

private:
  bool m_bMultiphase = false;
  std::string m_stringView;
  std::string m_stringDisplayType;
  std::string m_stringQuantity;
  std::string m_stringPhase;
  std::string m_stringVariable;
  std::string m_stringField;
  std::string m_stringFileName;
};

#endif
