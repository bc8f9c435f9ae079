// The story page scene: swipes and page turns, the history walked by the back
// key, home, and what a page leaves behind when it goes.
#include <gtest/gtest.h>

#include "tests/story/story_run.h"

using namespace storytest;

namespace {

// When page 1, reached from the main menu, answers (its first word is red), as runs without
// input before then show it.
double page1Ready() {
  static double at = [] {
    auto r = testrun::runApp("story-page1-ready", kOpenBook + "wait 4000\n", "--local-time 09:00:00");
    auto hs = highlights(r);
    return hs.empty() ? -1.0 : t(hs[0]);
  }();
  return at;
}

double page1Shown() {
  static double at = [] {
    auto r = testrun::runApp("story-page1-shown", kOpenBook + "wait 100\n", "--local-time 09:00:00");
    return sceneTime(r, "firstPage1", "show-will");
  }();
  return at;
}

TEST(StorySwipe, OnlyAHorizontalMoveOfMoreThanFiftyPointsOffTheStripTurnsThePage) {
  ASSERT_GT(page1Ready(), 0);
  struct Case {
    const char* name;
    std::string drag;
    const char* to;  // nullptr: the page stays
    const char* effect;
    double ms;
  } cases[] = {
      {"fifty points left", "drag 300 150 250 150 200\n", nullptr, "", 0},
      {"fifty-one points left", "drag 300 150 249 150 200\n", "secondPage1", "fade", 300},
      {"diagonal, dx equal to dy", "drag 300 150 220 70 200\n", nullptr, "", 0},
      {"steeper than diagonal", "drag 300 200 240 100 200\n", nullptr, "", 0},
      {"starting on the strip", "drag 400 290 150 290 300\n", nullptr, "", 0},
      {"fifty-one points right", "drag 250 150 301 150 200\n", "mainMenu", "none", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline tl(page1Shown());
    tl.at(page1Ready() + 300, c.drag).then(1000, "dump d\n");
    auto r = testrun::runApp("story-swipe", tl.script, "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    auto gs = gotos(r);
    ASSERT_GE(gs.size(), 2u);
    if (!c.to) {
      EXPECT_EQ(gs.size(), 2u);
      EXPECT_EQ(r.dump("d")["scene"], "firstPage1");
      continue;
    }
    ASSERT_EQ(gs.size(), 3u);
    EXPECT_EQ(gs[2]["to"], c.to);
    EXPECT_EQ(gs[2]["effect"], c.effect);
    EXPECT_EQ(gs[2]["ms"], c.ms);
  }
}

TEST(StorySwipe, EveryTurnFadesForThreeHundredMillisecondsButThoseOutOfTheBook) {
  // Two runs: left through the whole book and out past page 6, and right from page 3 out past page 1.
  auto forward = testrun::runApp("story-turns-forward", kOpenBook + swipeToPage(6) + kSwipeLeft + "wait 500\n",
                                 "--local-time 09:00:00");
  ASSERT_EQ(forward.status, 0) << forward.output;
  auto gs = gotos(forward);
  const char* order[] = {"secondPage1", "thirdPage1", "fourthPage1", "fifthPage1", "sixthPage1", "mainMenu"};
  ASSERT_EQ(gs.size(), 2u + 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(gs[2 + i]["to"], order[i]);
    EXPECT_EQ(gs[2 + i]["effect"], i < 5 ? "fade" : "none");
    EXPECT_EQ(gs[2 + i]["ms"], i < 5 ? 300 : 0);
  }

  std::string back = kOpenBook + swipeToPage(3);
  for (int i = 0; i < 3; ++i) back += kSwipeRight + "wait 3000\n";
  auto backward = testrun::runApp("story-turns-back", back, "--local-time 09:00:00");
  ASSERT_EQ(backward.status, 0) << backward.output;
  gs = gotos(backward);
  ASSERT_EQ(gs.size(), 2u + 2u + 3u);
  EXPECT_EQ(gs[4]["to"], "secondPage1");
  EXPECT_EQ(gs[4]["effect"], "fade");
  EXPECT_EQ(gs[4]["ms"], 300);
  EXPECT_EQ(gs[5]["to"], "firstPage1");
  EXPECT_EQ(gs[5]["ms"], 300);
  EXPECT_EQ(gs[6]["to"], "mainMenu");
  EXPECT_EQ(gs[6]["effect"], "none");
}

TEST(StoryHistory, BackKeyWalksBackThroughThePagesInTheOrderTheyWereOpened) {
  // Main menu, page 1, a swipe to page 2, the picker to page 5, then back three times.
  std::string script = kOpenBook + "wait 3000\n" + kSwipeLeft + "wait 3000\n" + kTapPageButton + "wait 1200\n";
  script += "drag 400 280 50 280 300\nwait 200\ntap 380 280\nwait 3000\ndump page5\n";
  for (const char* name : {"back1", "back2", "back3"}) script += "key back\nwait 3000\ndump " + std::string(name) + "\n";
  auto r = testrun::runApp("story-history", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto gs = gotos(r);
  ASSERT_EQ(gs.size(), 7u);
  EXPECT_EQ(gs[3]["to"], "fifthPage1");
  EXPECT_EQ(gs[3]["ms"], 700);
  EXPECT_EQ(gs[4]["to"], "secondPage1");
  EXPECT_EQ(gs[5]["to"], "firstPage1");
  EXPECT_EQ(gs[6]["to"], "mainMenu");
  EXPECT_EQ(gs[6]["effect"], "none");
  auto p5 = r.dump("page5");
  EXPECT_EQ(p5["state"]["previousPage"], (Json{{"1", "mainMenu"}, {"2", "firstPage1"}, {"3", "secondPage1"}}));
  EXPECT_EQ(p5["state"]["pageTracker"], 4);
  // Pages left by the back key are not stored again.
  EXPECT_EQ(r.dump("back1")["state"]["pageTracker"], 3);
  EXPECT_EQ(r.dump("back3")["state"]["previousPage"], p5["state"]["previousPage"]);
  EXPECT_EQ(r.dump("back3")["scene"], "mainMenu");
}

TEST(StoryBackKey, NotTakenBeforeTheFirstWordAndEndsTheAppFromTheMainMenuAfterHome) {
  // Before the first word the page has installed no handler, so the key reaches the platform.
  Timeline early(page1Shown());
  early.at(page1Shown() + 1000, "key back\n").then(500, "dump d\n");
  auto r = testrun::runApp("story-back-early", early.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto keys = events(r, "key", [](const Json& e) { return e["phase"] == "up"; });
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0]["handled"], false);
  EXPECT_EQ(r.dump("d")["scene"], "firstPage1");

  // Home leads to the main menu at once; the page's handler stays and ends the app there.
  Timeline home(page1Shown());
  home.at(page1Ready() + 500, kTapHome).then(1000, "key back\n").then(1000, "dump never\n");
  auto h = testrun::runApp("story-home-back", home.script, "--local-time 09:00:00");
  ASSERT_EQ(h.status, 0) << h.output;
  auto gs = gotos(h);
  ASSERT_EQ(gs.size(), 3u);
  EXPECT_EQ(gs[2]["to"], "mainMenu");
  EXPECT_EQ(gs[2]["effect"], "none");
  EXPECT_EQ(events(h, "exit").size(), 1u);
}

TEST(StoryHomeButton, TouchedTwiceQuicklyItLeavesOnce) {
  Timeline tl(page1Shown());
  tl.at(page1Ready() + 500, "down 25 30\n").then(0, "up 25 30\n").then(0, "down 25 30\n").then(0, "up 25 30\n");
  tl.then(1000, "");
  auto r = testrun::runApp("story-home-twice", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto gs = gotos(r);
  ASSERT_EQ(gs.size(), 3u);
  EXPECT_EQ(gs[2]["to"], "mainMenu");
}

TEST(StoryLeaving, ThePageTakesItsStripNarrationAndActorsWithIt) {
  // A swipe during the reading: the next page shows its own strip and nothing of page 1.
  Timeline tl(page1Shown());
  tl.at(page1Ready() + 2000, kSwipeLeft).then(400, "dump next\n");
  auto r = testrun::runApp("story-leave", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto gs = gotos(r);
  ASSERT_EQ(gs.size(), 3u);
  double left = t(gs[2]);
  // The narration is stopped in the frame of the turn, and no word of page 1 changes after it.
  auto stops = audio(r, "stop", 1);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_DOUBLE_EQ(t(stops[0]), left);
  for (auto& h : highlights(r)) EXPECT_LE(t(h), left);
  auto next = r.dump("next");
  EXPECT_EQ(next["scene"], "secondPage1");
  EXPECT_EQ(next["state"]["previousPage"]["2"], "firstPage1");
  // One strip only, the new page's, and no actor of page 1 left anywhere.
  int strips = 0;
  std::function<void(const Json&)> walk = [&](const Json& n) {
    if (n.value("name", "") == "storyScrollView") ++strips;
    EXPECT_NE(n.value("name", ""), "kingp1");
    if (n.contains("children"))
      for (auto& c : n["children"]) walk(c);
  };
  for (auto& n : next["display"]) walk(n);
  EXPECT_EQ(strips, 1);
  EXPECT_EQ(findNode(next, "firstPage1"), nullptr);
}

}  // namespace
