/*
 * Allocates pixel buffers and recolours their fully transparent pixels in place from visible
 * neighbours.
 */
#include "engine/graphics/pixels.h"

#include <new>

namespace eng {

Pixels Pixels::make(int w, int h) {
  Pixels p;
  if (w <= 0 || h <= 0) return p;
  p.argb.reset(new (std::nothrow) uint32_t[static_cast<size_t>(w) * static_cast<size_t>(h)]);
  // The size is set only once the memory exists, so a failed allocation stays 0 x 0.
  if (p.argb) p.width = w, p.height = h;
  return p;
}

void bleedEdges(Pixels& p) {
  for (int y = 0; y < p.height; ++y) {
    uint32_t* line = p.row(y);
    for (int x = 0; x < p.width; ++x) {
      if (line[x] >> 24) continue;
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        int ny = y + dy;
        if (ny < 0 || ny >= p.height) continue;
        const uint32_t* other = p.row(ny);
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx;
          if (nx < 0 || nx >= p.width) continue;
          uint32_t c = other[nx];
          if (!(c >> 24)) continue;
          r += (c >> 16) & 0xff;
          g += (c >> 8) & 0xff;
          b += c & 0xff;
          ++n;
        }
      }
      // Alpha stays 0, so a filled pixel is not counted as a neighbour later and the scan order
      // does not matter.
      if (n) line[x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
    }
  }
}

}  // namespace eng
