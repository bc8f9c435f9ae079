// Voices paused by a suspend or held by the picker, and the ways a child leaves
// them behind: every run ends cleanly, nothing of a gone page sounds, and what
// a suspend paused plays on when it may.
#include <gtest/gtest.h>

#include "shared/my_data.h"
#include "story/text_strip.h"
#include "tests/story/story_run.h"

using namespace storytest;

namespace {

// Page 1's reading is over by 30 s; the king (on the right of the page's middle) then speaks.
const std::string kKingSpeaks = kOpenBook + "wait 30000\ntap 240 175\nwait 300\n";
const std::string kSuspendBriefly = "suspend\nwait 200\nresume\nwait 200\n";

// No warning, and no sound of a page that has gone.
void expectCleanRun(const Run& r, const std::string& what) {
  ASSERT_EQ(r.status, 0) << what << ": " << r.output;
  for (auto& e : r.trace()) EXPECT_NE(e["ev"], "warn") << what << ": " << e;
}

TEST(VoiceOwnership, AVoicePausedUnderThePickerGoesWithThePageHoweverItIsLeft) {
  struct Case {
    const char* name;
    std::string start, leave;
    const char* lands;  // the scene on screen at the end
  };
  const std::string underPicker = kKingSpeaks + kTapPageButton + "wait 1200\n" + kSuspendBriefly;
  const Case cases[] = {
      {"a thumbnail", underPicker, "tap 245 280\nwait 2000\n", "secondPage1"},
      {"the cover, then a swipe", underPicker, kTapCover + "wait 3000\n" + kSwipeLeft + "wait 2000\n", "secondPage1"},
      {"the cover, then home", underPicker, kTapCover + "wait 2000\n" + kTapHome + "wait 2000\n", "mainMenu"},
      {"the back key", underPicker, "key back\nwait 2000\n", "mainMenu"},
      {"a suspend twice, then a thumbnail", kKingSpeaks + kTapPageButton + "wait 1200\nsuspend\nsuspend\nresume\nresume\n",
       "tap 245 280\nwait 2000\n", "secondPage1"},
      {"a swipe while suspended", kKingSpeaks + "suspend\n", kSwipeLeft + "wait 2000\nresume\nwait 500\n", "secondPage1"},
  };
  for (auto& c : cases) {
    auto r = testrun::runApp("voice-leave", c.start + c.leave + "dump end\n", "--local-time 09:00:00");
    expectCleanRun(r, c.name);
    auto end = r.dump("end");
    EXPECT_EQ(end["scene"], c.lands) << c.name;
    // The king's voice ended with his page, released.
    EXPECT_FALSE(end["channels"]["2"]["playing"].get<bool>() || end["channels"]["2"]["paused"].get<bool>()) << c.name;
    EXPECT_FALSE(end["state"].contains("channel2audio")) << c.name;
  }
}

TEST(VoiceOwnership, TheTitleVoicePausedByASuspendGoesWithTheMainMenu) {
  for (const char* target : {"tap 370 190\n", "tap 405 250\n"}) {
    auto r = testrun::runApp("title-paused", std::string("wait 1000\ntap 380 100\nwait 300\nsuspend\n") + target +
                                                 "wait 2000\nresume\nwait 1000\ndump end\n");
    expectCleanRun(r, target);
    EXPECT_NE(r.dump("end")["scene"], "mainMenu") << target;
    EXPECT_FALSE(r.dump("end")["channels"]["1"]["paused"].get<bool>()) << target;
  }
}

// Phones deliver the suspend and the resume twice.
TEST(VoiceOwnership, ADoubleSuspendAndResumeLetsTheNarrationPlayOnWithItsHighlight) {
  const Page page = pageContent(1);
  for (double into : {300.0, 2500.0, 6000.0}) {
    auto r = testrun::runApp("double-suspend", kOpenBook + waitMs(2800 + into) + "suspend\nwait 100\nsuspend\nwait 1500\n" +
                                                   "resume\nwait 100\nresume\nwait 400\ndump after\nwait 30000\ndump end\n",
                             "--local-time 09:00:00");
    expectCleanRun(r, "double suspend");
    EXPECT_TRUE(r.dump("after")["channels"]["1"]["playing"]) << into;
    EXPECT_EQ(audio(r, "pause", 1).size(), 1u) << into;
    EXPECT_EQ(audio(r, "resume", 1).size(), 1u) << into;
    // Every word turned red once, and the reading ended with its narration.
    size_t reds = 0;
    for (auto& h : highlights(r)) reds += h["color"] == "red";
    EXPECT_EQ(reds, tarimbo::scroll::mysplit(page.text).size()) << into;
    EXPECT_EQ(r.dump("end")["state"]["allStop"], false) << into;
  }
}

// Phones suspend twice and the child may still touch: a narration paused by a
// suspend goes with its page however the page is left, and nothing of it sounds after.
TEST(VoiceOwnership, ANarrationPausedByASuspendGoesWithItsPage) {
  struct Case {
    const char* name;
    std::string before, leave;  // the leave is given while suspended
    const char* lands;
  } cases[] = {
      {"home", "", kTapHome, "mainMenu"},
      {"the back key", "", "key back\n", "mainMenu"},
      {"a swipe", "", kSwipeLeft, "secondPage1"},
      {"a thumbnail of the open picker", kTapPageButton + "wait 1500\n", "tap 245 280\n", "secondPage1"},
  };
  for (auto& c : cases) {
    for (const char* suspends : {"suspend\n", "suspend\nwait 100\nsuspend\n"}) {
      SCOPED_TRACE(std::string(c.name) + (std::string(suspends).size() > 8 ? ", suspended twice" : ""));
      auto r = testrun::runApp("narration-suspended-leave",
                               kOpenBook + "wait 5000\n" + c.before + suspends + c.leave + "wait 1000\nresume\nwait 100\nresume\n" +
                                   "wait 2000\ndump end\n",
                               "--local-time 09:00:00");
      expectCleanRun(r, c.name);
      auto end = r.dump("end");
      EXPECT_EQ(end["scene"], c.lands);
      auto ch1 = end["channels"].value("1", Json::object());
      bool held = ch1.value("playing", false) || ch1.value("paused", false);
      EXPECT_FALSE(held && ch1.value("file", "") == "media/page1voice.ogg") << ch1;
    }
  }
}

TEST(VoiceOwnership, AVoicePausedBehindThePickerPlaysOnWhenThePickerCloses) {
  auto r = testrun::runApp("voice-behind-picker",
                           kKingSpeaks + kTapPageButton + "wait 1200\n" + kSuspendBriefly + "dump open\n" + kTapCover +
                               "wait 1600\ndump closed\nwait 20000\ndump later\n",
                           "--local-time 09:00:00");
  expectCleanRun(r, "voice behind the picker");
  EXPECT_TRUE(r.dump("open")["channels"]["2"]["paused"]);
  EXPECT_TRUE(r.dump("closed")["channels"]["2"]["playing"]);
  // The king finished his line: the page answers again.
  auto later = r.dump("later")["state"];
  EXPECT_EQ(later["allStop"], false);
  EXPECT_EQ(later["haveSwiped"], false);
  EXPECT_FALSE(later.contains("channel2audio"));
}

}  // namespace
