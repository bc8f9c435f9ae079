// The headless platform: no window and no devices; a virtual clock at exactly
// 60 frames per second, and an offscreen surface drawn only for shots.
#pragma once

#include <memory>

#include "engine/platform/platform.h"

namespace eng {

std::unique_ptr<Platform> makeHeadlessPlatform(int width, int height);

}  // namespace eng
