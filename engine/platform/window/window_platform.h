// The real platform: an SDL window with its renderer, the wall clock, and the
// mouse, touch screen, keys and window events turned into the engine's input.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/platform.h"

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

// Opens the window (resizable; F11 toggles fullscreen); returns null (SDL_GetError
// says why) when none can be had.
std::unique_ptr<Platform> makeWindowPlatform(int width, int height, const std::string& title, bool fullscreen);

// The renderer a window draws with: OpenGL or the platform's own where there is a
// graphics device, SDL's software renderer where there is none (SDL_RENDER_DRIVER
// overrides). Null when none can be had.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

}  // namespace eng
