// The six record pages: their table, what they add to the shared page scene in
// this mode, the history the back key walks, and the picker with its hold on the
// child's own playback.
#include <gtest/gtest.h>

#include "story/page_picker.h"
#include "tests/record/record_run.h"

namespace recordtest {
namespace {

const char* kScenes[] = {"recordPageOne",  "recordPageTwo",  "recordPageThree",
                         "recordPageFour", "recordPageFive", "recordPageSix"};

TEST(RecordPages, TurnThroughTheBookWithTheirOwnPicturesAndNamesAndOutAtBothEnds) {
  std::string script = kOpenRecordBook + kSwipePrevious + "wait 1500\n" + kOpenRecordBook;
  for (int page = 1; page <= 6; ++page) script += "dump page" + std::to_string(page) + "\n" + kSwipeNext + "wait 1000\n";
  script += "dump out\n";
  auto r = testrun::runApp("record-pages", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> screens;
  for (auto& e : events(r, "analytics"))
    if (e.contains("screen") && e["screen"] != "on load") screens.push_back(e["screen"]);
  ASSERT_EQ(screens.size(), 7u);
  EXPECT_EQ(screens[0], "record page 1");
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(screens[static_cast<size_t>(page)], "record page " + std::to_string(page));
    auto d = r.dump("page" + std::to_string(page));
    EXPECT_EQ(d["scene"], kScenes[page - 1]);
    EXPECT_EQ(field(d, "background", "file"), "img/page" + std::to_string(page) + "/bg-p" + std::to_string(page) + ".png");
    // No narration, no strip, no play button of the page's own.
    EXPECT_EQ(findNode(d, "storyScrollView"), nullptr);
    EXPECT_EQ(findNode(d, "nextBtn"), nullptr);
    EXPECT_NE(findNode(d, "myText"), nullptr);
  }
  EXPECT_EQ(r.dump("out")["scene"], "mainMenu");
  // Out of the book at both ends at once; between pages a 300 ms fade.
  std::vector<std::string> changes;
  for (auto& e : gotos(r))
    changes.push_back(e["to"].get<std::string>() + " " + e["effect"].get<std::string>() + " " +
                      std::to_string(e["ms"].get<int>()));
  EXPECT_EQ(changes, (std::vector<std::string>{"mainMenu fade 500", "recordPageOne fade 700", "mainMenu none 0",
                                               "recordPageOne fade 700", "recordPageTwo fade 300",
                                               "recordPageThree fade 300", "recordPageFour fade 300",
                                               "recordPageFive fade 300", "recordPageSix fade 300", "mainMenu none 0"}));
  EXPECT_TRUE(audio(r, "play", 1).empty());
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

TEST(RecordPages, DifferFromTheReadModeOnlyWhereTheyShould) {
  std::string script = kOpenRecordBook + kSwipeNext + "wait 1000\ndump two\n" + kSwipeNext + "wait 1000\n" + kSwipeNext +
                       "wait 1000\ndump four\n" + kSwipeNext + "wait 1000\ndump five\n" + kSwipeNext +
                       "wait 1000\ndump six\n" + kTapText + "wait 1600\ntap 300 223\nwait 3000\n";
  auto r = testrun::runApp("record-contents", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  // Page two: the bottle table further left; the queen is there from the start, above the board cover.
  auto two = r.dump("two");
  EXPECT_NEAR(centreX(*findNode(two, "bottleTable")), 5, 0.01);
  const Json* scene = findNode(two, "recordPageTwo");
  ASSERT_TRUE(scene);
  int cover = -1, queen = -1, i = 0;
  for (auto& c : (*scene)["children"]) {
    if (c.value("name", "") == "boardCover") cover = i;
    if (c.value("name", "") == "queenPaints") queen = i;
    ++i;
  }
  EXPECT_GE(cover, 0);
  EXPECT_GT(queen, cover);
  // Page four: everything from the content centre + 80.
  auto four = r.dump("four");
  EXPECT_NEAR(centreX(*findNode(four, "leftChair")), 320 - 30, 0.01);
  EXPECT_NEAR(centreX(*findNode(four, "table")), 320, 0.01);
  // Page five: food spots 10 and 12 are smaller.
  auto five = r.dump("five");
  EXPECT_NEAR(width(*findNode(five, "foodSpot10")), 50, 0.01);
  EXPECT_NEAR(centreX(*findNode(five, "foodSpot10")), 390 - 58, 0.01);
  EXPECT_NEAR(width(*findNode(five, "foodSpot12")), 27, 0.01);
  EXPECT_NEAR(width(*findNode(five, "foodSpot11")), 56, 0.01);
  // Page six draws no first speaker: the first dinner of the run is the queen's.
  bool queenSpoke = false;
  for (auto& e : audio(r, "play", 2)) queenSpoke |= e["file"] == "media/queenVoice6.ogg";
  EXPECT_TRUE(queenSpoke) << r.traceText();
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

TEST(RecordPages, TheBackKeyWalksTheHistoryBack) {
  std::string script = kOpenRecordBook + kSwipeNext + "wait 1000\n" + kSwipeNext + "wait 1000\n" + "key back\nwait 1000\n" +
                       "dump b1\nkey back\nwait 1000\ndump b2\nkey back\nwait 1000\ndump b3\n";
  auto r = testrun::runApp("record-back", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.dump("b1")["scene"], "recordPageTwo");
  EXPECT_EQ(r.dump("b2")["scene"], "recordPageOne");
  EXPECT_EQ(r.dump("b3")["scene"], "mainMenu");
}

// The content offset of the open picker's strip, from a dump.
double stripOffset(const Json& dump) {
  const Json* strip = findNode(dump, "scrollPage");
  const Json* first = findNode(dump, "thumbnail1");
  if (!strip || !first) return 1e9;
  return (*first)["bounds"][0].get<double>() - (*strip)["bounds"][0].get<double>() - tarimbo::PagePicker::kFirstThumbLeft;
}

TEST(RecordPicker, OpensCentredOnItsPageAndChoosingTheSamePageStays) {
  std::string script = kOpenRecordBook;
  struct Case {
    int page;
    double offset;
  } cases[] = {{1, 0}, {3, -165}, {5, -480}, {6, -480}};
  int at = 1;
  for (auto& c : cases) {
    for (; at < c.page; ++at) script += kSwipeNext + "wait 1000\n";
    script += kTapBook + "wait 1200\ndump open" + std::to_string(c.page) + "\n" + kTapCover + "wait 2000\n";
  }
  // On page six, its own thumbnail closes the picker and the page stays.
  script += kTapBook + "wait 1200\ntap 431 270\nwait 2000\ndump stayed\n";
  auto r = testrun::runApp("record-picker", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  for (auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto d = r.dump("open" + std::to_string(c.page));
    EXPECT_EQ(d["scene"], kScenes[c.page - 1]);
    EXPECT_NE(findNode(d, "pageScrollRecord"), nullptr);
    EXPECT_NEAR(stripOffset(d), c.offset, 0.01);
    EXPECT_EQ(field(d, "myCoveringRectangle", "touch"), true);
    EXPECT_TRUE(d["state"]["removeTheScroll"]);
  }
  auto stayed = r.dump("stayed");
  EXPECT_EQ(stayed["scene"], "recordPageSix");
  EXPECT_EQ(findNode(stayed, "scrollPage"), nullptr);
  EXPECT_FALSE(stayed["state"]["allStop"]);
  EXPECT_FALSE(stayed["state"]["haveSwiped"]);
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

TEST(RecordPicker, HoldsTheOwnVoiceAndGivesItBackOrReleasesIt) {
  // Two seconds recorded, played, the picker opened over it and closed by the cover.
  std::string held = kOpenRecordBook + recordFor(2000) + kTapPlay + "wait 500\n" + kTapBook + "wait 1200\ndump held\n" +
                     kTapCover + "wait 3500\ndump after\n";
  auto r = testrun::runApp("record-picker-hold", held, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto d = r.dump("held");
  EXPECT_TRUE(d["channels"]["1"]["paused"]);
  EXPECT_TRUE(d["state"]["allStop"]);
  ASSERT_EQ(audio(r, "pause", 1).size(), 1u);
  ASSERT_EQ(audio(r, "resume", 1).size(), 1u);
  auto ends = audio(r, "end", 1);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0]["completed"]);
  EXPECT_FALSE(r.dump("after")["state"]["allStop"]);

  // Another page chosen instead: the playback stops, the stream goes, and back leads home to page one.
  std::string chosen = kOpenRecordBook + recordFor(2000) + kTapPlay + "wait 500\n" + kTapBook +
                       "wait 1200\ntap 245 270\nwait 1500\ndump chosen\nkey back\nwait 1500\ndump back\n";
  r = testrun::runApp("record-picker-choose", chosen, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto c = r.dump("chosen");
  EXPECT_EQ(c["scene"], "recordPageTwo");
  EXPECT_FALSE(c["channels"]["1"]["playing"]);
  EXPECT_FALSE(c["channels"]["1"]["paused"]);
  ends = audio(r, "end", 1);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0]["completed"]);
  auto g = gotos(r);
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(r.dump("back")["scene"], "recordPageOne");
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

}  // namespace
}  // namespace recordtest
