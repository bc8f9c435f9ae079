// A small child let loose: seeded random taps, drags, held and cancelled touches and
// suspends all over the screen, in the book and in the games. Whatever happens, the
// run ends cleanly and the only warnings are the scenes that are not built yet.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/support/run_app.h"

namespace {

std::string randomPlay(unsigned seed, int actions) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::ostringstream s;
  // Into the book, or into the games.
  s << "wait 1000\n" << (seed % 2 ? "tap 405 250\n" : "tap 370 190\n") << "wait 3000\n";
  const int waits[] = {16, 100, 300, 700, 1500, 4000, 9000};
  for (int i = 0; i < actions; ++i) {
    int x = pick(-40, 520), y = pick(-20, 340), k = pick(0, 99);
    if (k < 55) {
      s << "tap " << x << " " << y << "\n";
    } else if (k < 80) {
      s << "drag " << x << " " << y << " " << pick(-40, 520) << " " << pick(-20, 340) << " " << pick(50, 600) << "\n";
    } else if (k < 84) {
      s << "suspend\nwait " << pick(0, 2000) << "\nresume\n";
    } else if (k < 88) {
      s << "down " << x << " " << y << "\nwait " << pick(0, 900) << "\ncancel " << x << " " << y << "\n";
    } else if (k < 90) {
      s << "tap 370 190\n";  // back into the book whenever the main menu is up
    }
    s << "wait " << waits[pick(0, 6)] << "\n";
  }
  return s.str();
}

}  // namespace

TEST(RandomPlay, NothingAChildDoesBreaksTheApp) {
  for (unsigned seed : {4u, 7u}) {
    auto r = testrun::runApp("random-" + std::to_string(seed), randomPlay(seed, 250), "--local-time 16:00:00");
    ASSERT_EQ(r.status, 0) << "seed " << seed << ": " << r.output;
    int scenes = 0;
    for (auto& e : r.trace()) {
      if (e["ev"] == "scene" && e["phase"] == "create") ++scenes;
      if (e["ev"] == "warn")
        EXPECT_NE(e["msg"].get<std::string>().find("is not built yet"), std::string::npos) << "seed " << seed << ": " << e;
    }
    EXPECT_GT(scenes, 3) << "seed " << seed << " hardly left the first screen";
  }
}
