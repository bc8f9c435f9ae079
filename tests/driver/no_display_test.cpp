// Started for a window where none can be seen, the program must not run on invisibly:
// it says so in one line, names the headless driver, and exits with a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/run_app.h"

namespace {

TEST(NoDisplay, TheWindowRunRefusesWithOneLineNamingHeadless) {
  const auto dir = testrun::freshDir("no-display");
  // An empty runtime folder: no Wayland socket in it.
  const std::string runtime = testrun::quote((dir / "runtime").string());
  testrun::fs::create_directories(dir / "runtime");
  struct Case {
    const char* name;
    std::string env;  // on top of no DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER
    const char* mentions;
  } cases[] = {
      {"no display at all", "XDG_RUNTIME_DIR=" + runtime, "no DISPLAY"},
      {"a Wayland name with no socket", "XDG_RUNTIME_DIR=" + runtime + " WAYLAND_DISPLAY=wayland-7", "no DISPLAY"},
      {"SDL's offscreen driver", "SDL_VIDEODRIVER=offscreen", "\"offscreen\""},
      {"SDL's dummy driver", "SDL_VIDEODRIVER=dummy", "\"dummy\""},
  };
  for (const auto& c : cases) {
    // timeout: a run that goes on invisibly fails here (status 124) instead of hanging the test.
    auto r = testrun::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + c.env +
                                 " timeout 30 " + testrun::quote(testrun::built("tarimbo-shapes")) +
                                 " --data-dir " + testrun::quote((dir / "data").string()));
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.text;
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 1) << c.name << ": " << r.text;
    EXPECT_NE(r.text.find(c.mentions), std::string::npos) << c.name << ": " << r.text;
    EXPECT_NE(r.text.find("--headless"), std::string::npos) << c.name << ": " << r.text;
  }
  // The headless driver itself needs no display.
  auto headless = testrun::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + runtime + " " +
                                      testrun::quote(testrun::built("tarimbo-shapes")) +
                                      " --headless --script /dev/null --data-dir " +
                                      testrun::quote((dir / "data").string()));
  EXPECT_EQ(headless.status, 0) << headless.text;
  testrun::fs::remove_all(dir);
}

}  // namespace
