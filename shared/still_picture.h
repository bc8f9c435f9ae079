// The scenes' still pictures: stored at four times their display size, placed by
// their centre and listed in `staticImages`, so that their scene fades them together.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"

namespace tarimbo {

// How many pixels of a still picture make one content point.
inline constexpr float kStillPixelsPerPoint = 4;

// Inserts into `parent` the picture `file` of pixelWidth × pixelHeight pixels, named
// `name`, centred at (x, y) with `alpha`, and lists it in `staticImages`.
std::shared_ptr<eng::Image> placeStill(eng::Group& parent, const char* name, const std::string& file,
                                       float pixelWidth, float pixelHeight, float x, float y, float alpha);

}  // namespace tarimbo
