#ifndef TORVA_HOST_JPEG_PICTURE_H
#define TORVA_HOST_JPEG_PICTURE_H

#include <string>
#include <vector>

// A small RGB picture with the few drawing operations the stand-in's hard
// copies need, saved as a JPEG file (libjpeg).
class JpegPicture {
public:
  struct Colour {
    unsigned char r, g, b;
  };

  JpegPicture(int p_nWidth, int p_nHeight, Colour p_background);

  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }
  void set(int p_nX, int p_nY, Colour p_colour);
  void fillRectangle(int p_nX0, int p_nY0, int p_nX1, int p_nY1, Colour p_colour);
  void line(int p_nX0, int p_nY0, int p_nX1, int p_nY1, Colour p_colour);

  // Blue through cyan, green and yellow to red for 0 to 1.
  static Colour scale(double p_dFraction);

  // False when the file cannot be written.
  bool save(const std::string& p_stringPath, int p_nQuality = 90) const;

private:
  int m_nWidth;
  int m_nHeight;
  std::vector<unsigned char> m_pixels;
};

#endif
