// The circle tracing game: scene `circle`.
#pragma once

#include <memory>

#include "engine/frame/scenes.h"

namespace tarimbo {

std::unique_ptr<eng::Scene> makeCircleGame();

}  // namespace tarimbo
