// The story text strip: splitting, the line rule, the timing of a reading, the
// tap that sends the strip away and what brings it back.
#include <gtest/gtest.h>

#include <cstdio>

#include "story/text_strip.h"
#include "tests/story/story_run.h"

using namespace storytest;
using tarimbo::scroll::layoutWords;
using tarimbo::scroll::mysplit;

namespace {

// ---- splitting and layout (no app run needed)

TEST(StripSplit, WordsAreMaximalRunsOfNonBlanks) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"এক রাজা।", {"এক", "রাজা।"}},
      {"এক  রাজা।", {"এক", "রাজা।"}},  // a double blank makes no empty word
      {"  এক\tরাজা।\n", {"এক", "রাজা।"}},
      {"“আমি চৌকো-জিনিস”", {"“আমি", "চৌকো-জিনিস”"}},  // punctuation and dashes stay in their word
      {"", {}},
      {"   ", {}},
  };
  for (auto& c : cases) EXPECT_EQ(mysplit(c.text), c.words) << c.text;
  EXPECT_EQ(mysplit("a,b,,c", ","), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StripLineRule, FollowsTheLineRule) {
  const float W = 380;
  // One word: 5 + w/2 on the first line.
  auto one = layoutWords({60}, W);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 35);
  EXPECT_FLOAT_EQ(one[0].y, 20);

  // Gaps of 10; a word whose right edge would reach exactly W starts a new line.
  // 5..105, 115..215, 225..380 would end on W: new line.
  auto exact = layoutWords({100, 100, 155}, W);
  EXPECT_FLOAT_EQ(exact[1].x, 165);
  EXPECT_FLOAT_EQ(exact[1].y, 20);
  EXPECT_FLOAT_EQ(exact[2].x, 5 + 77.5f);
  EXPECT_FLOAT_EQ(exact[2].y, 60);
  // One point narrower fits.
  auto fits = layoutWords({100, 100, 154}, W);
  EXPECT_FLOAT_EQ(fits[2].x, 225 + 77);
  EXPECT_FLOAT_EQ(fits[2].y, 20);

  // A word wider than the strip sits at the start of its own line and runs past the edge;
  // the next word goes to the line after.
  auto wide = layoutWords({50, 500, 50}, W);
  EXPECT_FLOAT_EQ(wide[1].x, 255);
  EXPECT_FLOAT_EQ(wide[1].y, 60);
  EXPECT_FLOAT_EQ(wide[2].y, 100);
}

// ---- a reading, as the app runs it

struct FirstReading {
  Run run;
  Page page = pageContent(1);
  double shown = 0, narration = 0, black = 0;
  std::vector<Json> reds;
};

// Page 1 from the main menu, left alone until well after its reading.
const FirstReading& firstReading() {
  static FirstReading* r = [] {
    auto* f = new FirstReading;
    f->run = testrun::runApp("story-first-reading", kOpenBook + "wait 40000\n", "--local-time 09:00:00");
    f->shown = sceneTime(f->run, "firstPage1", "show-will");
    auto plays = audio(f->run, "play", 1);
    if (!plays.empty()) f->narration = t(plays[0]);
    for (auto& h : highlights(f->run)) {
      if (h["color"] == "red") f->reds.push_back(h);
      else if (f->black == 0) f->black = t(h);
    }
    return f;
  }();
  return *r;
}

TEST(StoryFirstReading, NarrationStartsTwoSecondsAfterTheShowAndEveryWordTurnsRedOnSchedule) {
  auto& r = firstReading();
  ASSERT_EQ(r.run.status, 0) << r.run.output;
  ASSERT_GT(r.shown, 0);
  auto plays = audio(r.run, "play", 1);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["file"], "media/page1voice.ogg");
  // 800 ms slide-in, then 1200 ms: the frame that reaches 2000 ms, or the next.
  EXPECT_GE(r.narration - r.shown, 2000 - 0.01);
  EXPECT_LE(r.narration - r.shown, 2000 + 2 * kFrame);

  const size_t n = mysplit(r.page.text).size();
  ASSERT_EQ(n, r.page.times.size());
  ASSERT_EQ(r.reds.size(), n);
  // Each word at the narration's start plus the durations before it, within one
  // frame, to the last: the ticks do not drift as they chain.
  for (size_t k = 1; k <= n; ++k) {
    const Json& h = r.reds[k - 1];
    EXPECT_EQ(h["index"], k);
    double late = t(h) - (r.narration + wordDue(r.page, k));
    EXPECT_GE(late, -0.01) << "word " << k;
    EXPECT_LE(late, kFrame + 0.01) << "word " << k;
  }
  // Then all turn black together, one duration after the last word.
  double late = r.black - (r.narration + 1 + readingLength(r.page));
  EXPECT_GE(late, -0.01);
  EXPECT_LE(late, kFrame + 0.01);
  EXPECT_EQ(highlights(r.run).back()["index"], 0);
  EXPECT_EQ(highlights(r.run).back()["color"], "black");
}

TEST(StoryFirstReading, GatesOpenAtTheFirstWordAndTouchesAreReleasedAfterTheReset) {
  auto& base = firstReading();
  ASSERT_GT(base.black, 0);
  const double word1 = t(base.reds[0]);
  // Dumps before the first word, during the reading, during the reset and after it.
  Timeline tl(base.shown);
  tl.at(base.narration - 300, "dump before\n")
      .at(word1 + 500, "dump reading\n")
      .at(base.black + 1100, "dump resetting\n")
      .at(base.black + 1200, "dump idle\n");
  const std::string script = tl.script;
  auto r = testrun::runApp("story-gates", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;

  auto before = r.dump("before"), reading = r.dump("reading"), resetting = r.dump("resetting"),
       idle = r.dump("idle");
  // Before the first word nothing of the page answers: no handlers on the page and home buttons.
  EXPECT_TRUE(before["state"]["allStop"]);
  EXPECT_EQ(field(before, "pageBtn", "touch"), false);
  EXPECT_EQ(field(before, "homeBtn", "touch"), false);
  EXPECT_EQ(findNode(before, "mySwipeRectangle"), nullptr);
  // From the first word: swipes, home and the picker; actors and the play button still wait.
  EXPECT_TRUE(reading["state"]["allStop"]);
  EXPECT_FALSE(reading["state"]["haveSwiped"]);
  EXPECT_FALSE(reading["state"]["stopPageBtn"]);
  EXPECT_EQ(field(reading, "pageBtn", "touch"), true);
  EXPECT_EQ(field(reading, "homeBtn", "touch"), true);
  EXPECT_NE(findNode(reading, "mySwipeRectangle"), nullptr);
  EXPECT_EQ(field(reading, "nextBtn", "alpha"), 0.5);
  // 650 ms back to the top, then 480 ms: touches come back, the play button turns opaque.
  EXPECT_TRUE(resetting["state"]["allStop"]);
  EXPECT_TRUE(resetting["state"]["haveSwiped"]);
  EXPECT_FALSE(idle["state"]["allStop"]);
  EXPECT_FALSE(idle["state"]["haveSwiped"]);
  EXPECT_FALSE(idle["state"]["aboutToPlay"]);
  EXPECT_EQ(field(idle, "nextBtn", "alpha"), 1);
  // The text is back at its first line: content scrolled to -20 + 25.
  const Json* word1Node = findNode(idle, "word1");
  const Json* strip = findNode(idle, "storyScrollView");
  ASSERT_TRUE(word1Node && strip);
  EXPECT_NEAR(centreY(*word1Node) - (*strip)["bounds"][1].get<double>(), 25, 0.5);
}

// The play and home buttons at each stage of the first reading.
TEST(StoryFirstReading, PlayAndHomeButtonsFollowTheirGates) {
  auto& base = firstReading();
  ASSERT_GT(base.black, 0);
  const double word1 = t(base.reds[0]);
  struct Case {
    const char* name;
    double at;
    std::string tap;
    bool leaves;  // goes to the main menu
    bool replays;  // a second reading starts
  } cases[] = {
      {"home before the first word", base.shown + 1500, kTapHome, false, false},
      {"play before the first word", base.shown + 1500, kTapPlay, false, false},
      {"home during the reading", word1 + 2000, kTapHome, true, false},
      {"play during the reading", word1 + 2000, kTapPlay, false, false},
      {"play during the reset", base.black + 300, kTapPlay, false, false},
      {"play when idle", base.black + 1400, kTapPlay, false, true},
      {"home when idle", base.black + 1400, kTapHome, true, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline tl(base.shown);
    tl.at(c.at, c.tap).then(3000, "");
    auto r = testrun::runApp("story-buttons", tl.script, "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    auto gs = gotos(r);
    bool left = gs.size() == 3 && gs[2]["to"] == "mainMenu";
    EXPECT_EQ(left, c.leaves);
    if (left) {
      EXPECT_EQ(gs[2]["effect"], "none");
      // Leaving during the reading stops the narration, and no word changes after.
      for (auto& h : highlights(r)) EXPECT_LE(t(h), t(gs[2]));
    }
    auto plays = audio(r, "play", 1);
    EXPECT_EQ(plays.size(), c.replays ? 2u : 1u);
    if (c.replays && plays.size() == 2) {
      // The repeat highlights from word 1 again, 1 ms (one frame) after its narration starts.
      auto hs = highlights(r);
      auto again = std::find_if(hs.begin(), hs.end(), [&](const Json& h) { return t(h) > t(plays[1]); });
      ASSERT_NE(again, hs.end());
      EXPECT_EQ((*again)["index"], 1);
      EXPECT_LE(t(*again) - t(plays[1]), kFrame + 0.01);
    }
  }
}

// ---- the words as laid out

std::string shell(const std::string& cmd) { return testrun::runCommand(cmd).text; }

// A word's advance width in points, as HarfBuzz's own tool shapes it at size 26.
double hbWidth(const std::string& word) {
  std::string font = std::string(TARIMBO_SOURCE_DIR) + "/assets/fonts/NotoSansBengali-Regular.ttf";
  auto out = shell("hb-shape --output-format=json --font-size=26000 " + testrun::quote(font) + " " +
                   testrun::quote(word) + " 2>/dev/null");
  auto j = Json::parse(out, nullptr, false);
  if (!j.is_array()) return -1;
  double sum = 0;
  for (auto& g : j) sum += g["ax"].get<double>();
  return sum / 1000;
}

TEST(StripLayout, WordsOfEveryPageFollowTheLineRuleAtTheirShapedWidths) {
  std::string script = kOpenBook;
  for (int p = 1; p <= 6; ++p) {
    script += "wait 3000\ndump page" + std::to_string(p) + "\n";
    if (p < 6) script += kSwipeLeft;
  }
  auto r = testrun::runApp("story-layout", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    auto d = r.dump("page" + std::to_string(p));
    auto words = mysplit(pageContent(p).text);
    const Json* strip = findNode(d, "storyScrollView");
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(width(*strip), 380, 0.01);
    EXPECT_NEAR(height(*strip), 85, 0.01);
    ASSERT_EQ((*strip)["children"].size(), words.size());
    std::vector<float> widths;
    for (size_t k = 0; k < words.size(); ++k) {
      const Json& w = (*strip)["children"][k];
      EXPECT_EQ(w["name"], "word" + std::to_string(k + 1));
      EXPECT_EQ(w["text"], words[k]);
      widths.push_back(static_cast<float>(width(w)));
      if (k > 0) {
        EXPECT_NEAR(height(w), 38, 0.01) << words[k];
      }
      EXPECT_NEAR(width(w), hbWidth(words[k]), 2) << words[k];
    }
    auto places = layoutWords(widths, 380);
    for (size_t k = 0; k < words.size(); ++k) {
      const Json& w = (*strip)["children"][k];
      EXPECT_NEAR(w["x"].get<double>(), places[k].x, 0.01) << words[k];
      EXPECT_NEAR(w["y"].get<double>(), places[k].y, 0.01) << words[k];
    }
  }
}

// ---- the tap that sends the strip away, and what brings it back

TEST(StripTap, SendsTheIdleStripAwayAndTheShowTextButtonBringsItBackWithoutNarration) {
  auto& base = firstReading();
  ASSERT_GT(base.black, 0);
  Timeline tl(base.shown);
  // A drag scrolls the text and never hides the strip.
  tl.at(base.black + 1400, "drag 240 300 240 260 300\n").then(200, "dump dragged\n");
  tl.then(0, kTapStrip).then(1000, "dump away\n");
  // The show-text button arrives over 1000 ms and frees the page 600 ms later.
  tl.then(700, "dump offered\n").then(0, kTapShowText).then(2200, "dump back\n");
  auto r = testrun::runApp("story-tap", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;

  auto dragged = r.dump("dragged"), away = r.dump("away"), offered = r.dump("offered"), back = r.dump("back");
  const Json* still = findNode(dragged, "storyScrollView");
  ASSERT_NE(still, nullptr);
  EXPECT_DOUBLE_EQ((*still)["alpha"].get<double>(), 1);
  EXPECT_EQ(findNode(away, "storyScrollView"), nullptr);
  EXPECT_TRUE(away["state"]["canPlayAgain"]);
  EXPECT_EQ(field(offered, "playStoryBtn", "alpha"), 1);
  EXPECT_EQ(field(offered, "playStoryBtn", "y"), 277.5);
  EXPECT_FALSE(offered["state"]["allStop"]);

  const Json* strip = findNode(back, "storyScrollView");
  ASSERT_NE(strip, nullptr);
  EXPECT_NEAR((*strip)["y"].get<double>(), 277.5, 0.01);
  EXPECT_FALSE(back["state"]["allStop"]);
  // Shown again, but not read: one narration only, and no word red after the first reading.
  EXPECT_EQ(audio(r, "play", 1).size(), 1u);
  for (auto& h : highlights(r)) EXPECT_LE(t(h), base.black + 1);
}

TEST(StripTap, PlayButtonBringsATappedAwayStripBackWithTheNarration) {
  auto& base = firstReading();
  ASSERT_GT(base.black, 0);
  Timeline tl(base.shown);
  tl.at(base.black + 1400, kTapStrip).then(2000, kTapPlay).then(2500, "dump reading\n");
  auto r = testrun::runApp("story-tap-play", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto plays = audio(r, "play", 1);
  ASSERT_EQ(plays.size(), 2u);
  auto reading = r.dump("reading");
  ASSERT_NE(findNode(reading, "storyScrollView"), nullptr);
  EXPECT_EQ(field(reading, "playStoryBtn", "alpha"), 0);
  auto hs = highlights(r);
  auto first = std::find_if(hs.begin(), hs.end(), [&](const Json& h) { return t(h) > t(plays[1]); });
  ASSERT_NE(first, hs.end());
  EXPECT_EQ((*first)["index"], 1);
}

TEST(StripTap, IgnoredDuringTheReading) {
  auto& base = firstReading();
  Timeline tl(base.shown);
  tl.at(t(base.reds[2]), kTapStrip).then(1500, "dump d\n");
  auto r = testrun::runApp("story-tap-reading", tl.script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(field(r.dump("d"), "storyScrollView", "alpha"), 1);
}

}  // namespace

// A narration cut short (half of page one's file) against the page's full word times:
// a warning, and each reading's highlight ends the frame its voice ends, the page
// then as live as after any reading.
TEST(StripShortNarration, TheHighlightStopsWhenTheVoiceEnds) {
  std::string voice = testrun::slurp(testrun::sourceAssets() + "/media/page1voice.ogg");
  auto assets = testrun::assetsWith("story-short-voice-assets", {{"media/page1voice.ogg", voice.substr(0, voice.size() / 2)}});
  auto r = testrun::runApp("story-short-voice", kOpenBook + "wait 15000\ndump idle\n" + kTapPlay + "wait 15000\n",
                           "--local-time 09:00:00 --assets " + testrun::quote(assets.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  auto warnings = events(r, "warn");
  ASSERT_EQ(warnings.size(), 1u) << r.traceText();
  EXPECT_NE(warnings[0]["msg"].get<std::string>().find("media/page1voice.ogg"), std::string::npos);
  auto ends = audio(r, "end", 1);
  std::vector<Json> blacks;
  for (auto& h : highlights(r))
    if (h["color"] == "black") blacks.push_back(h);
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(blacks.size(), 2u);
  const size_t words = mysplit(pageContent(1).text).size();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ends[i]["completed"], true);
    EXPECT_EQ(t(blacks[i]), t(ends[i]));
    size_t reds = 0;
    for (auto& h : highlights(r)) reds += h["color"] == "red" && t(h) < t(ends[i]) && (i == 0 || t(h) > t(ends[0]));
    EXPECT_GT(reds, 0u);
    EXPECT_LT(reds, words);
  }
  EXPECT_FALSE(r.dump("idle")["state"]["allStop"]);
  EXPECT_EQ(field(r.dump("idle"), "nextBtn", "alpha"), 1);
}
