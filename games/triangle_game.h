// The triangle tracing game: scene `triangle`.
#pragma once

#include <memory>
#include <vector>

#include "engine/display/geometry.h"
#include "engine/frame/scenes.h"

namespace tarimbo {

std::unique_ptr<eng::Scene> makeTriangleGame();

// A slice of a disc as a closed outline: the tip (0, 0), then one point per
// degree from `start` to `start + sweep` on the circle of `radius` (degrees
// from the x axis, clockwise on screen).
std::vector<eng::Point> makeArc(int start = 0, int sweep = 90, float radius = 100);

}  // namespace tarimbo
