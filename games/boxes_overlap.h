// The drop test of the painting and food games.
#pragma once

#include "engine/display/display.h"

namespace tarimbo {

// True when both objects are there and their boxes on screen meet, edges included.
bool boxesOverlap(const eng::ObjectPtr& a, const eng::ObjectPtr& b);

}  // namespace tarimbo
