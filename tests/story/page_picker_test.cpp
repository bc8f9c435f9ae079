// The page picker: where it opens, the pause it holds over the reading, how it
// closes, chooses, hands a drag to its strip, and goes with a page that leaves.
#include <gtest/gtest.h>

#include "story/page_picker.h"
#include "tests/story/story_run.h"

using namespace storytest;
using tarimbo::PagePicker;

namespace {

TEST(StoryPickerOffset, CentresTheCurrentThumbnailWithinTheContent) {
  struct Case {
    float width;
    int page;
    float offset;
  } cases[] = {
      {480, 1, 0},    {480, 2, -5},   {480, 3, -165}, {480, 4, -325},
      {480, 5, -480}, {480, 6, -480}, {568, 1, 0},    {568, 6, -392},
  };
  for (auto& c : cases)
    EXPECT_FLOAT_EQ(PagePicker::startingOffset(c.width, c.page - 1), c.offset) << c.width << " page " << c.page;
}

// Page 1 reached from the main menu, in a run of its own, for the times to place input at.
struct Page1 {
  Run run;
  double shown = 0, narration = 0;
  std::vector<Json> reds;
};
const Page1& page1() {
  static Page1* p = [] {
    auto* p = new Page1;
    p->run = testrun::runApp("picker-page1", kOpenBook + "wait 30000\n", "--local-time 09:00:00");
    p->shown = sceneTime(p->run, "firstPage1", "show-will");
    auto plays = audio(p->run, "play", 1);
    if (!plays.empty()) p->narration = t(plays[0]);
    for (auto& h : highlights(p->run))
      if (h["color"] == "red") p->reds.push_back(h);
    return p;
  }();
  return *p;
}

// The content offset of the open picker's strip, from a dump.
double stripOffset(const Json& dump) {
  const Json* strip = findNode(dump, "scrollPage");
  const Json* first = findNode(dump, "thumbnail1");
  if (!strip || !first) return 1e9;
  return (*first)["bounds"][0].get<double>() - (*strip)["bounds"][0].get<double>() - PagePicker::kFirstThumbLeft;
}

TEST(StoryPickerOpening, OnPageOneAtTheStartAndOnPageSixAtTheLeftmostOffset) {
  for (const char* screen : {"960x640", "1136x640"}) {
    SCOPED_TRACE(screen);
    const double V = std::string(screen) == "960x640" ? 480 : 568;
    std::string script = kOpenBook + "wait 3000\n" + kTapPageButton + "wait 1500\ndump first\n" + kTapCover +
                         "wait 2000\n";
    // On to page 6 by swipes, where the page button sits at the same place on both screens' content.
    script += swipeToPage(6) + kTapPageButton + "wait 1500\ndump sixth\n";
    auto r = testrun::runApp("picker-offsets", script, std::string("--local-time 09:00:00 --screen ") + screen);
    ASSERT_EQ(r.status, 0) << r.output;
    auto first = r.dump("first"), sixth = r.dump("sixth");
    ASSERT_EQ(sixth["scene"], "sixthPage1");
    EXPECT_NEAR(stripOffset(first), 0, 0.01);
    EXPECT_NEAR(stripOffset(sixth), V - 960, 0.01);
    // Open: the strip covers the bottom 100 points of the visible screen, the cover dims it all.
    const Json* strip = findNode(sixth, "scrollPage");
    const Json* cover = findNode(sixth, "myCoveringRectangle");
    ASSERT_TRUE(strip && cover);
    EXPECT_NEAR(width(*strip), V, 0.01);
    EXPECT_NEAR((*strip)["bounds"][3].get<double>(), 320, 0.01);
    EXPECT_NEAR(height(*strip), 100, 0.01);
    EXPECT_NEAR((*cover)["alpha"].get<double>(), 0.5, 1e-6);
    // (a point past each screen edge, so no light line shows there)
    EXPECT_NEAR(width(*cover), V + 2, 0.01);
    EXPECT_EQ((*cover)["touch"], true);
    EXPECT_TRUE(sixth["state"]["removeTheScroll"]);
    EXPECT_TRUE(sixth["state"]["canExit"]);
    // Thumbnail 6's right edge on the strip's right edge.
    EXPECT_NEAR(field(sixth, "thumbnail6", "bounds")[2].get<double>(), (*strip)["bounds"][2].get<double>(), 0.01);
  }
}

// Opening the picker during the reading and closing it again, by the cover or the current page.
TEST(StoryPickerPause, HoldsNarrationAndHighlightingAndClosingResumesBothAtTheSameWord) {
  auto& p = page1();
  ASSERT_GT(p.reds.size(), 10u);
  const Page page = pageContent(1);
  struct Case {
    const char* name;
    std::string close;
  } cases[] = {{"the cover", kTapCover}, {"the current thumbnail", "tap 85 280\n"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline tl(p.shown);
    tl.at(t(p.reds[4]) + 100, kTapPageButton).then(3000, "dump open\n").then(0, c.close).then(30000, "");
    auto r = testrun::runApp("picker-pause", tl.script, "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    auto pauses = audio(r, "pause", 1), resumes = audio(r, "resume", 1);
    ASSERT_EQ(pauses.size(), 1u);
    ASSERT_EQ(resumes.size(), 1u);
    const double paused = t(pauses[0]), resumed = t(resumes[0]);
    EXPECT_GT(resumed - paused, 3000);
    EXPECT_TRUE(r.dump("open")["state"]["allStop"]);

    auto hs = highlights(r);
    size_t before = 0;
    for (auto& h : hs) {
      EXPECT_FALSE(t(h) > paused && t(h) < resumed) << "word " << h["index"] << " while the picker was open";
      if (t(h) <= paused) ++before;
    }
    ASSERT_LT(before, hs.size());
    // The next word is the one after the last red one, on the old schedule shifted by the pause.
    EXPECT_EQ(hs[before]["index"], before + 1);
    const double shift = resumed - paused;
    for (size_t i = before; i < hs.size(); ++i) {
      if (hs[i]["color"] != "red") continue;
      size_t k = hs[i]["index"];
      double late = t(hs[i]) - (p.narration + shift + wordDue(page, k));
      EXPECT_GE(late, -0.01) << "word " << k;
      EXPECT_LE(late, kFrame + 0.01) << "word " << k;
    }
    EXPECT_EQ(hs.back()["color"], "black");
  }
}

TEST(StoryPickerPause, LeavingWhilePausedReleasesTheNarrationAndThePickerGoesWithThePage) {
  auto& p = page1();
  ASSERT_GT(p.reds.size(), 5u);
  Timeline tl(p.shown);
  // The back key while the picker is open: the page leaves for the main menu.
  tl.at(t(p.reds[4]) + 100, kTapPageButton).then(2000, "key back\n").then(1000, "dump menu\n");
  tl.then(0, kTapCover).then(5000, "dump later\n");
  auto r = testrun::runApp("picker-leave", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto gs = gotos(r);
  ASSERT_EQ(gs.size(), 3u);
  EXPECT_EQ(gs[2]["to"], "mainMenu");
  auto stops = audio(r, "stop", 1);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_DOUBLE_EQ(t(stops[0]), t(gs[2]));
  for (auto& h : highlights(r)) EXPECT_LT(t(h), t(gs[2]));
  auto menu = r.dump("menu");
  EXPECT_EQ(menu["scene"], "mainMenu");
  EXPECT_EQ(findNode(menu, "scrollPage"), nullptr);
  EXPECT_EQ(findNode(menu, "myCoveringRectangle"), nullptr);
  EXPECT_EQ(findNode(menu, "storyScrollView"), nullptr);
  EXPECT_FALSE(menu["state"]["removeTheScroll"]);
  EXPECT_FALSE(menu["channels"]["1"]["playing"]);
  EXPECT_FALSE(menu["channels"]["1"]["paused"]);
  // Where the cover was, the main menu answers as usual, and nothing reaches the page that went.
  EXPECT_EQ(r.dump("later")["scene"], "mainMenu");
}

TEST(StoryPickerChoice, AnotherThumbnailGoesThereAndADragGoesNowhere) {
  auto& p = page1();
  ASSERT_FALSE(p.reds.empty());
  Timeline tl(p.shown);
  tl.at(t(p.reds[0]) + 1000, kTapPageButton).then(1500, "drag 245 280 120 280 300\n").then(300, "dump dragged\n");
  tl.then(0, "tap 300 280\n").then(1500, "dump chosen\n");
  auto r = testrun::runApp("picker-choice", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto dragged = r.dump("dragged");
  EXPECT_EQ(dragged["scene"], "firstPage1");
  EXPECT_LT(stripOffset(dragged), -50);
  auto gs = gotos(r);
  ASSERT_EQ(gs.size(), 3u);
  // After the drag thumbnail 3 (content 330..480) lies under x = 300.
  const double offset = stripOffset(dragged);
  const int expected = static_cast<int>((300 - offset - 10) / 160) + 1;
  const char* scenes[] = {"firstPage1", "secondPage1", "thirdPage1", "fourthPage1", "fifthPage1", "sixthPage1"};
  EXPECT_EQ(gs[2]["to"], scenes[expected - 1]);
  EXPECT_EQ(gs[2]["effect"], "fade");
  EXPECT_EQ(gs[2]["ms"], 700);
  auto chosen = r.dump("chosen");
  EXPECT_EQ(chosen["state"]["previousPage"]["2"], "firstPage1");
  EXPECT_EQ(findNode(chosen, "scrollPage"), nullptr);
  EXPECT_EQ(findNode(chosen, "myCoveringRectangle"), nullptr);
  // The paused narration of the page left was released, not resumed.
  EXPECT_TRUE(audio(r, "resume", 1).empty());
}

TEST(StoryPickerPause, ResumingTheAppLeavesTheNarrationPausedUntilThePickerCloses) {
  auto& p = page1();
  ASSERT_GT(p.reds.size(), 5u);
  Timeline tl(p.shown);
  tl.at(t(p.reds[4]) + 100, kTapPageButton).then(1500, "suspend\n").then(500, "resume\n").then(500, "dump resumed\n");
  tl.then(0, kTapCover).then(2000, "dump closed\n");
  auto r = testrun::runApp("picker-suspend", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(r.dump("resumed")["channels"]["1"]["paused"]);
  EXPECT_TRUE(r.dump("closed")["channels"]["1"]["playing"]);
  EXPECT_EQ(audio(r, "resume", 1).size(), 1u);
}

// A reading about to start (the play button brought the strip back) waits while the picker is open.
TEST(StoryPickerPause, AReadingAboutToStartWaitsForThePickerToClose) {
  auto& p = page1();
  const Page page = pageContent(1);
  ASSERT_GT(p.narration, 0);
  const double idle = p.narration + readingLength(page) + 1400;
  Timeline tl(p.shown);
  tl.at(idle, kTapStrip).then(2000, kTapPlay).then(1000, kTapPageButton).then(3000, "dump open\n");
  tl.then(0, kTapCover).then(4000, "");
  auto r = testrun::runApp("picker-pending", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto plays = audio(r, "play", 1);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_FALSE(r.dump("open")["channels"]["1"]["playing"]);
  // The cover's tap comes after the dump; the narration only after that.
  auto opened = r.dump("open");
  EXPECT_GT(t(plays[1]), opened["t"].get<double>());
}

TEST(StoryPickerButton, TouchedTwiceOpensOnePicker) {
  auto& p = page1();
  ASSERT_FALSE(p.reds.empty());
  Timeline tl(p.shown);
  tl.at(t(p.reds[0]) + 1000, kTapPageButton).then(100, kTapPageButton).then(1500, "dump d\n");
  auto r = testrun::runApp("picker-twice", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  int strips = 0;
  std::function<void(const Json&)> walk = [&](const Json& n) {
    if (n.value("name", "") == "scrollPage") ++strips;
    if (n.contains("children"))
      for (auto& c : n["children"]) walk(c);
  };
  auto d = r.dump("d");
  for (auto& n : d["display"]) walk(n);
  EXPECT_EQ(strips, 1);
  EXPECT_EQ(audio(r, "pause", 1).size(), 1u);
}

}  // namespace

// The app is put away and back while the picker is still sliding in: the narration the
// picker paused stays paused with its highlight, and both go on together at the close.
TEST(StoryPickerPause, ASuspendWhileThePickerOpensLeavesTheNarrationWithItsHighlight) {
  auto& p = page1();
  ASSERT_GT(p.reds.size(), 5u);
  Timeline tl(p.shown);
  tl.at(t(p.reds[4]) + 100, kTapPageButton).then(100, "suspend\n").then(200, "resume\n").then(1500, "dump open\n");
  tl.then(0, kTapCover).then(3000, "dump closed\n");
  auto r = testrun::runApp("picker-opening-suspend", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(r.dump("open")["channels"]["1"]["paused"]);
  EXPECT_TRUE(r.dump("closed")["channels"]["1"]["playing"]);
  // No word turned red while the narration stood still.
  double opened = t(p.reds[4]) + 100, closedAt = 0;
  for (auto& e : audio(r, "resume", 1)) closedAt = std::max(closedAt, t(e));
  ASSERT_GT(closedAt, opened);
  for (auto& h : highlights(r))
    if (t(h) > opened + 200 && t(h) < closedAt) ADD_FAILURE() << "a word turned red while the picker held the page: " << h;
}
