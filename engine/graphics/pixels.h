// A picture's pixels in memory of our own: ARGB8888 words (B, G, R, A bytes in
// memory), rows back to back. Any thread may make and work on them (the picture
// workers decode and bleed them): nothing here touches SDL, whose surfaces and
// pixel formats belong to the frame thread (SDL built without threads, as in the
// browser, guards its shared state with no real locks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace eng {

struct Pixels {
  int width = 0, height = 0;
  std::unique_ptr<uint32_t[]> argb;  // width * height words; null when empty

  // Room for w x h pixels, not cleared; empty when there is no memory for them.
  static Pixels make(int w, int h);
  bool empty() const { return !argb; }
  size_t bytes() const { return argb ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0; }
  uint32_t* row(int y) { return argb.get() + static_cast<ptrdiff_t>(y) * width; }
  const uint32_t* row(int y) const { return argb.get() + static_cast<ptrdiff_t>(y) * width; }
};

// Fully transparent pixels take the average colour of their visible neighbours
// (3 x 3). Linear filtering mixes a border pixel with its transparent neighbour;
// without this the mix would pull in the neighbour's (usually black) colour and
// draw a dark fringe around every scaled picture. The art build does it for the
// app's own pictures (art/bleed.py) and marks them; others get it at load.
void bleedEdges(Pixels& p);

}  // namespace eng
