/*
 * Keeps an RGB picture as a row-major vector of three bytes a pixel and writes it out as a JPEG
 * through libjpeg. All drawing goes through set, which drops points outside the picture, so
 * fillRectangle and line clip without checks of their own. save compresses into memory first and
 * opens the file only after that succeeds, so a library error leaves the file untouched.
 */
#include "JpegPicture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace {

// The base comes first so that the library's err pointer, which points at it, can be cast back to
// reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Jumps back to the setjmp in compress, so a library error unwinds there instead of returning into
// libjpeg.
void onError(j_common_ptr p_info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(p_info->err)->jump, 1);
}

// Compresses into a buffer that libjpeg allocates; false on any error of
// the library. Only plain data lives across the jump.
bool compress(const unsigned char* p_pixels, int p_nWidth, int p_nHeight, int p_nQuality,
              unsigned char** p_ppOut, unsigned long* p_pSize) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  // Non-zero only after onError jumped here; any buffer from jpeg_mem_dest is left for save to
  // free.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, p_ppOut, p_pSize);
  info.image_width = static_cast<JDIMENSION>(p_nWidth);
  info.image_height = static_cast<JDIMENSION>(p_nHeight);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, p_nQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row n starts n times width times 3 bytes in: at width 4, row 2 starts at byte 24.
    JSAMPROW row = const_cast<JSAMPROW>(p_pixels + static_cast<std::size_t>(info.next_scanline) *
                                                       static_cast<std::size_t>(p_nWidth) * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

JpegPicture::JpegPicture(int p_nWidth, int p_nHeight, Colour p_background)
    : m_nWidth(p_nWidth), m_nHeight(p_nHeight),
      m_pixels(static_cast<std::size_t>(p_nWidth) * static_cast<std::size_t>(p_nHeight) * 3) {
  fillRectangle(0, 0, p_nWidth - 1, p_nHeight - 1, p_background);
}

void JpegPicture::set(int p_nX, int p_nY, Colour p_colour) {
  if (p_nX < 0 || p_nY < 0 || p_nX >= m_nWidth || p_nY >= m_nHeight) return;
  unsigned char* pixel =
      &m_pixels[(static_cast<std::size_t>(p_nY) * static_cast<std::size_t>(m_nWidth) +
                 static_cast<std::size_t>(p_nX)) * 3];
  pixel[0] = p_colour.r;
  pixel[1] = p_colour.g;
  pixel[2] = p_colour.b;
}

void JpegPicture::fillRectangle(int p_nX0, int p_nY0, int p_nX1, int p_nY1, Colour p_colour) {
  for (int y = p_nY0; y <= p_nY1; ++y) {
    for (int x = p_nX0; x <= p_nX1; ++x) set(x, y, p_colour);
  }
}

// Bresenham's line: from (0,0) to (3,1), with dx 3, dy -1 and error 2, it plots (0,0), (1,0),
// (2,1), (3,1).
void JpegPicture::line(int p_nX0, int p_nY0, int p_nX1, int p_nY1, Colour p_colour) {
  const int dx = std::abs(p_nX1 - p_nX0);
  const int dy = -std::abs(p_nY1 - p_nY0);
  const int sx = p_nX0 < p_nX1 ? 1 : -1;
  const int sy = p_nY0 < p_nY1 ? 1 : -1;
  int error = dx + dy;
  // The step cap bounds the loop; only a line of more than that many points is cut short.
  for (int steps = 0; steps < 100000; ++steps) {
    set(p_nX0, p_nY0, p_colour);
    if (p_nX0 == p_nX1 && p_nY0 == p_nY1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p_nX0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      p_nY0 += sy;
    }
  }
}

JpegPicture::Colour JpegPicture::scale(double p_dFraction) {
  double f = p_dFraction;
  // The negated test also turns NaN into 0.
  if (!(f >= 0.0)) f = 0.0;
  if (f > 1.0) f = 1.0;
  auto channel = [](double v) {
    if (v < 0.0) v = 0.0;
    if (v > 1.0) v = 1.0;
    return static_cast<unsigned char>(v * 255.0 + 0.5);
  };
  // Piecewise linear through blue, cyan, green, yellow, red.
  const double r = f < 0.5 ? 0.0 : (f < 0.75 ? (f - 0.5) * 4.0 : 1.0);
  // At f = 0.6, r is 0.4, g is 1 and b is 0, which channel turns into 102, 255, 0.
  const double g = f < 0.25 ? f * 4.0 : (f < 0.75 ? 1.0 : (1.0 - f) * 4.0);
  const double b = f < 0.25 ? 1.0 : (f < 0.5 ? (0.5 - f) * 4.0 : 0.0);
  return Colour{channel(r), channel(g), channel(b)};
}

bool JpegPicture::save(const std::string& p_stringPath, int p_nQuality) const {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  if (!compress(m_pixels.data(), m_nWidth, m_nHeight, p_nQuality, &data, &size)) {
    // compress may have allocated the buffer before failing; free on a null pointer does nothing.
    std::free(data);
    return false;
  }
  std::ofstream out(p_stringPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::free(data);
  return static_cast<bool>(out);
}
