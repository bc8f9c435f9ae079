// The real platform: an SDL window with its renderer, the wall clock, and the
// mouse, touch screen, keys and window events turned into the engine's input.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace eng {

// Opens the window (resizable; F11 toggles fullscreen); returns null (SDL_GetError
// says why) when none can be had.
std::unique_ptr<Platform> makeWindowPlatform(int width, int height, const std::string& title, bool fullscreen);

}  // namespace eng
