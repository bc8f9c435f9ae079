// What the picker holds while it opens: work that would open the page's gates
// again (a reading's reset, the show-text button's release, a voice's end) waits
// until the picker has let the page go, so nothing under it speaks or reads.
#include <gtest/gtest.h>

#include "tests/story/story_run.h"

using namespace storytest;

namespace {

// Page 1 reached from the main menu and read to its end, for the times to place input at.
struct Reading {
  double shown = 0, ended = 0;  // page 1's show; the words turning black at the reading's end
};
const Reading& reading() {
  static Reading* p = [] {
    auto* p = new Reading;
    auto r = testrun::runApp("hold-reading", kOpenBook + "wait 30000\n", "--local-time 09:00:00");
    p->shown = sceneTime(r, "firstPage1", "show-will");
    for (auto& h : highlights(r))
      if (h["index"] == 0) p->ended = t(h);
    return p;
  }();
  return *p;
}

constexpr double kScrollBackMs = 650;     // the words scroll back before the reset's last 480 ms
constexpr double kStripAwayMs = 1600;     // a tap on the strip: the show-text button arrives and releases
constexpr double kPickerAnswersMs = 700;  // from the page button until the cover takes touches
const std::string kTapKing = "tap 240 175\n";

std::vector<Json> playsBetween(const Run& r, double from, double to) {
  return events(r, "audio", [&](const Json& e) {
    return e["op"] == "play" && (e["channel"] == 1 || e["channel"] == 2) && t(e) >= from && t(e) <= to;
  });
}

TEST(PickerHold, NothingUnderAnOpeningPickerSpeaksOrReads) {
  const Reading& rd = reading();
  ASSERT_GT(rd.ended, 0);
  const double reset = rd.ended + kScrollBackMs + 250;  // in the reset's last half second
  const double stripAway = rd.ended + 3000;
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::string>> before;  // what leads up to the page button
    double book;                                        // the page button
    std::string under;                                  // touched while the picker opens
    double underAt;
    bool playReturned;  // the reset's play button is back at full opacity
  } cases[] = {
      {"the reset, then a character", {}, reset, kTapKing, reset + 450, true},
      {"the reset, then the play button", {}, reset, kTapPlay, reset + 450, true},
      {"the strip sent away, then the book and play buttons", {{stripAway, kTapStrip}}, stripAway + 1200, kTapPlay,
       stripAway + kStripAwayMs + 150, false},
      {"the strip sent away, then the book and a character", {{stripAway, kTapStrip}}, stripAway + 1200, kTapKing,
       stripAway + kStripAwayMs + 150, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.underAt, c.book + kPickerAnswersMs);
    Timeline tl(rd.shown);
    for (auto& [at, cmd] : c.before) tl.at(at, cmd);
    tl.at(c.book, kTapPageButton).at(c.underAt, c.under);
    const double open = c.book + 1500;
    tl.at(open, "dump open\n").at(open + 100, kTapCover);
    const double closed = open + 2000;
    tl.at(closed, "dump closed\n").at(closed + 100, kTapKing).then(300, "dump answers\n").then(25000, "dump end\n");
    auto r = testrun::runApp("picker-hold", tl.script, "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;

    // Under the picker nothing started, and no new strip came up.
    EXPECT_TRUE(playsBetween(r, c.book, open + 100).empty()) << playsBetween(r, c.book, open + 100).front();
    auto dumpOpen = r.dump("open");
    EXPECT_TRUE(dumpOpen["state"]["allStop"]);
    EXPECT_TRUE(dumpOpen["state"]["haveSwiped"]);
    if (!c.before.empty()) {
      EXPECT_EQ(findNode(dumpOpen, "storyScrollView"), nullptr);
    }
    if (c.playReturned) {
      EXPECT_NEAR(field(dumpOpen, "nextBtn", "alpha").get<double>(), 1, 1e-6);
    }

    // The picker gone, the page answers again: the king speaks, and then lets go.
    auto dumpClosed = r.dump("closed");
    EXPECT_EQ(dumpClosed["state"]["allStop"], false);
    EXPECT_EQ(dumpClosed["state"]["haveSwiped"], false);
    EXPECT_EQ(audio(r, "play", 2).size(), 1u);
    EXPECT_TRUE(r.dump("answers")["channels"].value("2", Json::object()).value("playing", false));
    EXPECT_EQ(r.dump("end")["state"]["allStop"], false);
  }
}

}  // namespace
