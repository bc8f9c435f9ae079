// The food game `foodgame`: the child drags to Dumpo's plate the food of the shape
// he asks for, squares, then triangles, then circles; `tempLoad` passes between
// the stages.
#pragma once

#include <memory>

#include "engine/frame/scenes.h"

namespace tarimbo {

std::unique_ptr<eng::Scene> makeFoodGame();

// Registers `foodgame` and `tempLoad`.
void registerFoodGame();

}  // namespace tarimbo
