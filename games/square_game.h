// The square tracing game: scene `square`.
#pragma once

#include <memory>

#include "engine/frame/scenes.h"

namespace tarimbo {

std::unique_ptr<eng::Scene> makeSquareGame();

}  // namespace tarimbo
