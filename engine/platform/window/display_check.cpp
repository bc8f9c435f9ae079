#include "engine/platform/window/display_check.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The Wayland socket a client would connect to: WAYLAND_DISPLAY, "wayland-0" when it is
// unset, in XDG_RUNTIME_DIR unless it is a path of its own.
bool waylandSocket() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::filesystem::path socket = name && *name ? name : "wayland-0";
  if (socket.is_relative()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    socket = std::filesystem::path(runtime) / socket;
  }
  std::error_code ec;
  return std::filesystem::is_socket(socket, ec);
}
#endif

}  // namespace

std::string missingDisplay() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
  if (isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || waylandSocket()) return "";
  return std::string("no display to open a window on (no DISPLAY, no Wayland socket)") + kUseHeadless;
#else
  return "";  // the platform's own windowing is always there
#endif
}

std::string invisibleVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return "";
  // Asked for by name (tests run a window on the wall clock that way), it is no accident.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && asked && SDL_strcasecmp(asked, driver) == 0) return "";
  return std::string("no display to open a window on (SDL's video driver is \"") + (driver ? driver : "none") +
         "\", which shows nothing)" + kUseHeadless;
}

}  // namespace eng
