// Whether a window would be seen at all. Without a display SDL falls back to its
// offscreen driver and the program would run on, invisibly, for ever; the window
// platform refuses that instead and says what to do.
#pragma once

#include <string>

namespace eng {

// Ends each of these messages: what to use where there is no display.
inline constexpr const char* kUseHeadless = "; --headless runs without one (for scripted runs)";

// Asked before SDL's video starts: empty when there is a display to open a window
// on (or SDL_VIDEODRIVER names a driver, which is then the user's choice), else one
// line saying there is none.
std::string missingDisplay();

// Asked once SDL's video is up: empty when the driver SDL chose shows windows, or is
// the one SDL_VIDEODRIVER names; else one line naming the driver that would hide them
// (SDL falls back to "offscreen" when no display answers, a stale DISPLAY say).
std::string invisibleVideoDriver();

}  // namespace eng
