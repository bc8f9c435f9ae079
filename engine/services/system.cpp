/*
 * Derives the time of day from the device clock, or from a fixed start plus frame time, and traces
 * link and exit requests.
 */
#include "engine/services/system.h"

#include <SDL.h>

#include <cmath>
#include <ctime>

#include "engine/base/trace.h"

namespace eng {

LocalTime System::localTime() const {
  double secs;
  if (fixedStart_) {
    secs = static_cast<double>(startSeconds_) + nowMs_ / 1000.0;
  } else {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
  }
  double whole = std::floor(secs);
  // Wraps at midnight: a start of 23:59:50 (86390) with nowMs_ at 15500 gives 86405.5, so s is 5
  // and the result is 0:00:05 with 500 ms.
  long s = static_cast<long>(whole) % 86400;
  return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60), (secs - whole) * 1000};
}

unsigned System::randomSeed() const {
  LocalTime t = localTime();
  return static_cast<unsigned>(t.hour * 3600 + t.minute * 60 + t.second);
}

void System::openURL(const std::string& url) {
  trace().event("url", {{"url", url}});
  if (!headless && SDL_OpenURL(url.c_str()) != 0) trace().warn("could not open " + url + ": " + SDL_GetError());
}

void System::exit() {
  // Repeated calls trace a single exit.
  if (exit_) return;
  exit_ = true;
  trace().event("exit");
}

}  // namespace eng
