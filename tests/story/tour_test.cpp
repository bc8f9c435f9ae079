// A child's whole visit: every page read to its end, every character and spot on it
// touched, the picker, the play and show-text buttons used, and home at the end. The
// run must end cleanly with no warning; under the sanitizers it proves the visit safe.
#include "tests/story/story_run.h"

namespace {

using storytest::Json;

// Content points of what a child touches on each page, after its reading.
const std::vector<std::vector<std::pair<int, int>>> kTouches = {
    {{240, 175}, {140, 82}, {340, 82}},                          // king, two fans
    {{300, 200}, {150, 150}},                                     // queen, drawing board
    {{130, 200}, {240, 140}, {200, 197}, {240, 197}, {424, 56}},  // Dumpo, stool, plates, clock
    {{75, 200}, {270, 150}, {390, 150}, {424, 56}},               // Dumpo, king, queen, clock
    {{105, 200}, {425, 150}, {336, 65}, {332, 97}, {250, 200}},   // Dumpo, shopkeeper, food
    {{305, 150}, {410, 150}, {262, 180}, {378, 190}, {310, 250}, {75, 200}},  // diners, spots, Dumpo
};

}  // namespace

TEST(StoryTour, EveryPageEveryCharacterAndEveryControlEndsCleanly) {
  std::string script = storytest::kOpenBook;
  for (size_t page = 0; page < kTouches.size(); ++page) {
    script += "wait 30000\n";  // the reading ends and the page is released
    for (auto [x, y] : kTouches[page]) script += "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 7000\n";
    script += storytest::kTapStrip + "wait 1500\n" + storytest::kTapShowText + "wait 2500\n";
    script += storytest::kTapPageButton + "wait 2500\n" + storytest::kTapCover + "wait 2500\n";
    script += "shot page" + std::to_string(page + 1) + "\n";
    script += storytest::kSwipeLeft + "wait 1500\n";
  }
  script += "wait 2000\ndump end\n";
  auto r = testrun::runApp("story-tour", script, "--local-time 09:15:00");
  ASSERT_EQ(r.status, 0) << r.output;
  std::set<std::string> voiced;
  for (auto& e : r.trace()) {
    EXPECT_NE(e["ev"], "warn") << e;
    if (e["ev"] == "audio" && e["op"] == "play" && e["channel"] == 2) voiced.insert(e["file"].get<std::string>());
  }
  // Swiping left past page six goes home.
  EXPECT_EQ(r.dump("end")["scene"], "mainMenu");
  for (auto* file : {"media/kingVoice1.ogg", "media/amitribujrani.ogg", "media/dumpoIntroP3.ogg",
                     "media/kingVoice4.ogg", "media/shopkeeperVoice.ogg"})
    EXPECT_TRUE(voiced.count(file)) << file << " never played";
  EXPECT_GE(voiced.size(), 15u);
}
