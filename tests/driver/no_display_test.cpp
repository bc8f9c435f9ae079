// Started for a window where none can be seen, the program must not run on invisibly:
// it says so in one line, names the headless driver, and exits with a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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
      // No X server there: SDL falls back to its offscreen driver by itself.
      {"a DISPLAY nobody answers", "XDG_RUNTIME_DIR=" + runtime + " DISPLAY=:987", "\"offscreen\""},
  };
  // SDL's video start leaves libdbus's connection to the session bus open for the process;
  // under the leak checker that is libdbus's, not ours.
  std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
  const std::string lsan =
      "LSAN_OPTIONS=print_suppressions=0:suppressions=" + testrun::quote((dir / "lsan.supp").string()) + " ";
  for (const auto& c : cases) {
    // Where a graphics device is, SDL may take the console (kmsdrm): a real display.
    if (std::string(c.mentions) == "\"offscreen\"" && testrun::fs::exists("/dev/dri")) continue;
    // timeout: a run that goes on invisibly fails here (status 124) instead of hanging the test.
    auto r = testrun::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + lsan + c.env +
                                 " timeout 30 " + testrun::quote(testrun::built("tarimbo-shapes")) +
                                 " --data-dir " + testrun::quote((dir / "data").string()));
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.text;
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 1) << c.name << ": " << r.text;
    EXPECT_NE(r.text.find(c.mentions), std::string::npos) << c.name << ": " << r.text;
    EXPECT_NE(r.text.find("--headless"), std::string::npos) << c.name << ": " << r.text;
  }
  // The headless driver needs no display, and a driver asked for by name is the user's choice.
  for (const std::string run : {"--headless", ""}) {
    auto r = testrun::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                 "XDG_RUNTIME_DIR=" + runtime + " " + testrun::quote(testrun::built("tarimbo-shapes")) +
                                 " " + run + " --script /dev/null --data-dir " + testrun::quote((dir / "data").string()));
    EXPECT_EQ(r.status, 0) << (run.empty() ? "window" : run) << ": " << r.text;
  }
  testrun::fs::remove_all(dir);
}

}  // namespace
