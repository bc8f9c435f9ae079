// A small child let loose: seeded random touches aimed at every control (the page
// button, thumbnails, cover, strip, play and show-text buttons, home, the back
// key, swipes, the menus and the games' shapes) mixed with stray taps and drags,
// held and cancelled touches, and single and double suspends. Whatever happens,
// the run ends cleanly with no warning but the headless microphone's, and once
// the app is left alone nothing of a gone scene sounds or holds a lock.
//
// TARIMBO_RANDOM_SEEDS=N runs N seeds per group instead of the few of a normal run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/run_app.h"

namespace {

using Json = nlohmann::json;

struct Spot {
  int x, y;
};
// Controls of the book (page button, play, show text, strip, cover, home, a
// thumbnail row), of the main menu (play, record, games) and of the games (the
// shapes of the game menu, the square's bars and corners, the circle's button).
const Spot kControls[] = {
    {455, 277}, {25, 277},  {240, 277}, {240, 300}, {240, 100}, {25, 30},   {80, 280},  {245, 280}, {400, 280},
    {370, 190}, {440, 190}, {405, 250}, {90, 145},  {180, 160}, {245, 90},  {310, 165}, {245, 230}, {192, 218},
    {297, 103}, {240, 168}, {240, 175}, {173, 240}, {300, 240}, {120, 250}, {380, 100},
};

std::string randomPlay(unsigned seed, int actions) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::ostringstream s;
  // Into the book, or into the games.
  s << "wait 1000\n" << (seed % 3 == 2 ? "tap 405 250\n" : "tap 370 190\n") << "wait 3000\n";
  const int waits[] = {16, 50, 100, 300, 700, 1500, 4000, 9000};
  for (int i = 0; i < actions; ++i) {
    int x = pick(-40, 520), y = pick(-20, 340), k = pick(0, 99);
    const Spot c = kControls[pick(0, static_cast<int>(std::size(kControls)) - 1)];
    if (k < 40) {
      s << "tap " << c.x << " " << c.y << "\n";
    } else if (k < 55) {
      s << "tap " << x << " " << y << "\n";
    } else if (k < 65) {
      s << "drag " << x << " " << y << " " << pick(-40, 520) << " " << pick(-20, 340) << " " << pick(50, 600) << "\n";
    } else if (k < 72) {
      s << (k % 2 ? "drag 400 150 300 150 200\n" : "drag 200 150 300 150 200\n");  // a page turn
    } else if (k < 77) {
      s << "suspend\nwait " << pick(0, 2000) << "\nresume\n";
    } else if (k < 80) {
      s << "suspend\nwait " << pick(0, 100) << "\nsuspend\nwait " << pick(0, 1500) << "\nresume\nwait " << pick(0, 100)
        << "\nresume\n";
    } else if (k < 86) {
      s << "down " << c.x << " " << c.y << "\nwait " << pick(0, 2500) << "\n" << (k % 2 ? "cancel " : "up ") << c.x
        << " " << c.y << "\n";
    } else if (k < 87) {
      s << "key back\n";
    } else if (k < 92) {
      s << "tap 370 190\n";  // back into the book whenever the main menu is up
    }
    s << "wait " << waits[pick(0, 7)] << "\n";
  }
  // Left alone: whatever was under way ends by itself.
  s << "resume\nwait 40000\ndump end\n";
  return s.str();
}

using testrun::findNode;

bool isStoryPage(const std::string& scene) { return scene.size() > 5 && scene.ends_with("Page1"); }

// After 40 s alone the scene on screen is at rest: no voice sounds or waits paused, no
// voice is held in the shared slot, and the input lock is open unless a picker or the
// strip's show-text button legitimately holds it.
void expectAtRest(const Json& end, const std::string& what) {
  const std::string scene = end["scene"];
  const auto& ch = end["channels"];
  const auto& state = end["state"];
  for (const char* c : {"1", "2"}) {
    if (!ch.contains(c)) continue;  // never used
    EXPECT_FALSE(ch[c]["playing"].get<bool>()) << what << ": channel " << c << " still plays " << ch[c]["file"];
    bool pickerOpen = findNode(end, "scrollPage") != nullptr;
    if (pickerOpen) continue;
    EXPECT_FALSE(ch[c]["paused"].get<bool>()) << what << ": channel " << c << " left paused " << ch[c]["file"];
  }
  EXPECT_FALSE(state.contains("channel2audio")) << what << ": a voice is still held";
  if (scene == "mainMenu") {
    EXPECT_EQ(state["allStop"], false) << what;
  }
  if (isStoryPage(scene) && !findNode(end, "scrollPage") && !findNode(end, "myCoveringRectangle")) {
    EXPECT_EQ(state["allStop"], false) << what << " on " << scene;
    EXPECT_EQ(state["isExiting"], false) << what << " on " << scene;
  }
}

int seedsPerGroup() {
  const char* env = std::getenv("TARIMBO_RANDOM_SEEDS");
  return env ? std::max(1, std::atoi(env)) : 4;
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, NothingAChildDoesBreaksTheApp) {
  const int group = GetParam(), n = seedsPerGroup();
  int rested = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned seed = static_cast<unsigned>(group * 1000 + i);
    const std::string what = "seed " + std::to_string(seed);
    auto r = testrun::runApp("random-" + std::to_string(seed), randomPlay(seed, 200), "--local-time 16:00:00");
    ASSERT_EQ(r.status, 0) << what << ": " << r.output;
    int scenes = 0;
    for (auto& e : r.trace()) {
      if (e["ev"] == "scene" && e["phase"] == "create") ++scenes;
      if (e["ev"] != "warn") continue;
      // The only warning a run may give: the headless microphone's tone holds no words to light up.
      EXPECT_NE(e["msg"].get<std::string>().find("no words found in"), std::string::npos) << what << ": " << e;
    }
    // The back key on the main menu ends the app: such a run has no rest to look at.
    if (!testrun::fs::exists(r.dir / "end.json")) continue;
    ++rested;
    EXPECT_GT(scenes, 2) << what << " hardly left the first screen";
    expectAtRest(r.dump("end"), what);
  }
  EXPECT_GT(rested, 0) << "every run of the group ended on the back key";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Range(0, 24));

}  // namespace
