// The reading panel: where its parts lie on every screen, recording and playing
// back real files, the 60-second limit, the no-recording hint, the file per
// platform, and what a broken or oversized file, a lost microphone, a suspend or leaving the
// page do to a recording.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "record/static_text.h"
#include "tests/record/record_run.h"
#include "tests/support/sparse_sound.h"

namespace recordtest {
namespace {

namespace fs = std::filesystem;

double alpha(const Json& dump, const std::string& name) { return field(dump, name, "alpha").get<double>(); }
double xScale(const Json& dump, const std::string& name) { return field(dump, name, "xScale").get<double>(); }

// Idle: the record button at rest, the stop button hidden, the play button lit, nothing locked.
void expectAtRest(const Json& d) {
  EXPECT_FALSE(d["state"]["allStop"]);
  EXPECT_FALSE(d["state"]["recordingVoice"]);
  EXPECT_NEAR(alpha(d, "recordBtns1"), 1, 1e-6);
  EXPECT_NEAR(xScale(d, "recordBtns1"), 1, 1e-6);
  EXPECT_NEAR(centreY(*findNode(d, "recordBtns1")), 215, 0.01);
  EXPECT_EQ(field(d, "recordBtns2", "visible"), false);
  EXPECT_NEAR(alpha(d, "playBtn"), 1, 1e-6);
}

TEST(RecordingFile, TakesItsExtensionFromThePlatform) {
  struct Case {
    const char* environment;
    const char* platform;
    const char* name;
  } cases[] = {
      {"simulator", "simulator", "recordPageOne.aif"},
      {"device", "iPhone OS", "recordPageOne.aif"},
      {"device", "Android", "recordPageOne.wav"},
      {"device", "Windows", "recordPageOne"},
  };
  for (auto& c : cases) EXPECT_EQ(tarimbo::recordingFileName("recordPageOne", c.environment, c.platform), c.name);
}

TEST(ReadingPanel, LiesAtTheBottomWithItsButtonsInTheMarginsOnEveryScreen) {
  struct Case {
    const char* screen;
    double left, right, bottom;
  } cases[] = {
      {"960x640", 0, 480, 320},
      {"1136x640", -44, 524, 320},
      {"1024x768", 0, 480, 340},
      {"2400x1080", -115.5556, 595.5556, 320},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto r = testrun::runApp("panel-layout", kOpenRecordBook + "dump page\nshot page\n",
                             std::string("--local-time 10:00:00 --screen ") + c.screen);
    ASSERT_EQ(r.status, 0) << r.output;
    auto d = r.dump("page");
    ASSERT_EQ(d["scene"], "recordPageOne");
    const Json *text = findNode(d, "myText"), *box = findNode(d, "myRectangle"), *play = findNode(d, "playBtn"),
               *group = findNode(d, "recordGroup"), *story = findNode(d, "storyBtn"), *page = findNode(d, "pageBtn"),
               *home = findNode(d, "homeBtn");
    ASSERT_TRUE(text && box && play && group && story && page && home);
    // The text: 355 wide, centred, its bottom 20 points above the visible bottom; the box round it.
    EXPECT_NEAR(width(*text), 355, 0.01);
    EXPECT_NEAR(centreX(*text), 240, 0.01);
    EXPECT_NEAR((*text)["bounds"][3].get<double>(), c.bottom - 20, 0.01);
    EXPECT_NEAR(width(*box), width(*text) + 10, 0.01);
    EXPECT_NEAR(height(*box), height(*text) + 20, 0.01);
    EXPECT_NEAR(centreY(*box), centreY(*text), 0.01);
    EXPECT_EQ((*text)["touch"], true);
    EXPECT_EQ((*box)["touch"], false);  // a touch beside the text reaches the page
    // Left margin: play at the bottom, record 60 above it; right margin: the page button between.
    const double leftX = (c.left + (*box)["bounds"][0].get<double>()) / 2;
    const double rightX = ((*box)["bounds"][2].get<double>() + c.right) / 2;
    const double playY = c.bottom - 45;
    EXPECT_NEAR(centreX(*play), leftX, 0.01);
    EXPECT_NEAR(centreY(*play), playY, 0.01);
    EXPECT_NEAR(width(*play), 50, 0.01);
    EXPECT_NEAR(centreX(*group), leftX, 0.01);
    EXPECT_NEAR(centreY(*group), playY - 60, 0.01);
    EXPECT_NEAR(centreX(*page), rightX, 0.01);
    EXPECT_NEAR(centreY(*page), playY - 30, 0.01);
    EXPECT_NEAR(centreX(*home), leftX, 0.01);
    EXPECT_NEAR(centreY(*home), 30, 0.01);
    EXPECT_EQ((*story)["alpha"], 0);
    EXPECT_NEAR(centreY(*story), 345, 0.01);  // just below the content area
    auto s = d["state"];
    EXPECT_NEAR(s["recordingBtnPos"].get<double>(), leftX, 0.01);
    EXPECT_NEAR(s["pageBtnPos"].get<double>(), rightX, 0.01);
    EXPECT_NEAR(s["recordingBtnYPos"].get<double>(), playY - 60, 0.01);
    EXPECT_NEAR(s["recordPgeBtnY"].get<double>(), playY - 30, 0.01);
    // Ready: the characters may be touched, the page turned.
    EXPECT_FALSE(s["allStop"]);
    EXPECT_FALSE(s["haveSwiped"]);
    EXPECT_TRUE(warnings(r).empty()) << r.traceText();
  }
}

TEST(ReadingPanel, RecordsAndPlaysBackAndASecondRecordingReplacesTheFirst) {
  std::string script = kOpenRecordBook + kTapRecord + "wait 1500\ndump recording\n" + waitMs(1500 - 4 * kFrame) +
                       kTapStop + "wait 1200\ndump rested\n" + kTapPlay + "wait 500\ndump playing\nwait 3000\n" +
                       recordFor(2000) + kTapPlay + "wait 2500\ndump end\n";
  auto r = testrun::runApp("panel-record", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto starts = records(r, "start"), stops = records(r, "stop");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(starts[0]["file"], "recordPageOne.aif");
  const double first = t(stops[0]) - t(starts[0]), second = t(stops[1]) - t(starts[1]);
  EXPECT_NEAR(first, 3000, kFrame + 0.01);
  EXPECT_NEAR(second, 2000, kFrame + 0.01);
  // Each playback lasts as long as the recording it plays, from the documents folder, on channel 1.
  auto lengths = playLengths(r);
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_NEAR(lengths[0], first, kFrame + 0.01);
  EXPECT_NEAR(lengths[1], second, kFrame + 0.01);
  for (auto& p : audio(r, "play", 1)) EXPECT_EQ(p["file"], "recordPageOne.aif");
  // The file left is the second recording: AIFF, 16-bit mono at 22050 Hz, nothing half-written beside it.
  auto f = soundInfo(r.dir / "data" / "recordPageOne.aif");
  ASSERT_TRUE(f.readable);
  EXPECT_EQ(f.major, SF_FORMAT_AIFF);
  EXPECT_EQ(f.subtype, SF_FORMAT_PCM_16);
  EXPECT_EQ(f.rate, 22050);
  EXPECT_EQ(f.channels, 1);
  EXPECT_NEAR(f.ms(), second, kFrame + 0.01);
  EXPECT_FALSE(fs::exists(r.dir / "data" / "recordPageOne.aif.part"));

  // Recording: the stop button enlarged between the record and play places, the play button away.
  auto rec = r.dump("recording");
  EXPECT_TRUE(rec["state"]["recordingVoice"]);
  EXPECT_TRUE(rec["state"]["allStop"]);
  EXPECT_NEAR(alpha(rec, "recordBtns2"), 1, 1e-6);
  EXPECT_NEAR(xScale(rec, "recordBtns2"), 1.2, 1e-6);
  EXPECT_NEAR(centreY(*findNode(rec, "recordBtns2")), 245, 0.01);
  EXPECT_NEAR(alpha(rec, "recordBtns1"), 0, 1e-6);
  EXPECT_NEAR(alpha(rec, "playBtn"), 0, 1e-6);
  // At rest again, and playing: the play button half lit, the lock on until the end.
  expectAtRest(r.dump("rested"));
  auto playing = r.dump("playing");
  EXPECT_TRUE(playing["state"]["allStop"]);
  EXPECT_NEAR(alpha(playing, "playBtn"), 0.5, 1e-6);
  EXPECT_EQ(playing["channels"]["1"]["file"], "recordPageOne.aif");
  auto end = r.dump("end");
  EXPECT_FALSE(end["state"]["allStop"]);
  EXPECT_NEAR(alpha(end, "playBtn"), 1, 1e-6);
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

TEST(ReadingPanel, ARecordingLeftRunningStopsAtSixtySeconds) {
  auto r = testrun::runApp("panel-limit", kOpenRecordBook + kTapRecord + "wait 62500\ndump after\n",
                           "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto starts = records(r, "start"), stops = records(r, "stop");
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NEAR(t(stops[0]) - t(starts[0]), 60000, kFrame + 0.01);
  expectAtRest(r.dump("after"));
  EXPECT_NEAR(soundInfo(r.dir / "data" / "recordPageOne.aif").ms(), 60000, kFrame + 0.01);
}

TEST(ReadingPanel, WithNothingRecordedPlayPulsesTheRecordButtonAndPlaysNothing) {
  std::string script = kOpenRecordBook + "down 29 275\nwait 50\nup 29 275\nwait 100\ndump peak\nwait 200\ndump after\n" +
                       kTapPlay + "wait 300\ndump again\n" + recordFor(1500) + "dump recorded\n";
  auto r = testrun::runApp("panel-hint", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto peak = r.dump("peak"), after = r.dump("after");
  EXPECT_NEAR(xScale(peak, "recordBtns1"), 1.3, 0.06);
  EXPECT_NEAR(field(peak, "recordBtns1", "yScale").get<double>(), 1.3, 0.06);
  EXPECT_TRUE(peak["state"]["allStop"]);
  EXPECT_NEAR(xScale(after, "recordBtns1"), 1, 1e-6);
  EXPECT_FALSE(after["state"]["allStop"]);
  // The play button stays half lit until a recording is finished.
  EXPECT_NEAR(alpha(after, "playBtn"), 0.5, 1e-6);
  EXPECT_NEAR(alpha(r.dump("again"), "playBtn"), 0.5, 1e-6);
  EXPECT_NEAR(alpha(r.dump("recorded"), "playBtn"), 1, 1e-6);
  EXPECT_TRUE(audio(r, "play", 1).empty());
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

TEST(ReadingPanel, EachPlatformWritesItsOwnFile) {
  struct Case {
    const char* platform;
    const char* file;
    int major;
  } cases[] = {
      {"simulator", "recordPageOne.aif", SF_FORMAT_AIFF},
      {"'iPhone OS'", "recordPageOne.aif", SF_FORMAT_AIFF},
      {"Android", "recordPageOne.wav", SF_FORMAT_WAV},
      {"Plan9", "recordPageOne", SF_FORMAT_WAV},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.platform);
    auto r = testrun::runApp("panel-platform", kOpenRecordBook + recordFor(1500) + kTapPlay + "wait 2000\n",
                             std::string("--local-time 10:00:00 --platform ") + c.platform);
    ASSERT_EQ(r.status, 0) << r.output;
    auto f = soundInfo(r.dir / "data" / c.file);
    ASSERT_TRUE(f.readable);
    EXPECT_EQ(f.major, c.major);
    EXPECT_NEAR(f.ms(), 1500, kFrame + 0.01);
    auto plays = audio(r, "play", 1);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["file"], c.file);
  }
}

TEST(ReadingPanel, AnEarlierRecordingPlaysAtOnceAndABrokenOneCountsAsNone) {
  auto data = testrun::freshDir("panel-earlier-data");
  writeRecording(data / "recordPageOne.aif", 1500);
  {
    std::ofstream broken(data / "recordPageTwo.aif", std::ios::binary);
    broken << "FORM not really a sound";
  }
  std::string script = kOpenRecordBook + kTapPlay + "wait 2000\n" + kSwipeNext + "wait 1500\n" + kTapPlay +
                       "wait 50\ndump broken\nwait 300\ndump after\n";
  auto r = testrun::runApp("panel-earlier", script, "--local-time 10:00:00", data);
  ASSERT_EQ(r.status, 0) << r.output;
  auto lengths = playLengths(r);
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NEAR(lengths[0], 1500, kFrame + 0.01);
  // Page two's file is no sound: a warning, the hint, and nothing on channel 1.
  auto w = warnings(r);
  ASSERT_EQ(w.size(), 1u) << r.traceText();
  EXPECT_NE(w[0]["msg"].get<std::string>().find("recordPageTwo.aif"), std::string::npos);
  EXPECT_EQ(r.dump("broken")["scene"], "recordPageTwo");
  EXPECT_GT(xScale(r.dump("broken"), "recordBtns1"), 1.05);
  EXPECT_FALSE(r.dump("after")["state"]["allStop"]);
  EXPECT_EQ(audio(r, "play", 1).size(), 1u);
}

// A stranger's recording of any size is judged by its header and size: one too long
// for a recording or too big for one is a warning and counts as none, at once.
TEST(ReadingPanel, ARecordingTooLongOrTooBigForOneCountsAsNone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a gigabyte", [](const fs::path& p) { testrun::writeAiffClaiming(p, 1u << 29); }, "longer than a recording can"},
      {"61.5 s", [](const fs::path& p) { writeRecording(p, 61500); }, "longer than a recording can"},
      {"1.5 s and a gigabyte after it",
       [](const fs::path& p) {
         writeRecording(p, 1500);
         fs::resize_file(p, fs::file_size(p) + (uintmax_t{1} << 30));
       },
       "larger than a recording can be"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = testrun::freshDir("panel-huge-data");
    c.make(data / "recordPageOne.aif");
    auto r = testrun::runApp("panel-huge", kOpenRecordBook + kTapPlay + "wait 50\ndump hint\nwait 300\ndump after\n",
                             "--local-time 10:00:00", data);
    ASSERT_EQ(r.status, 0) << r.output;
    auto w = warnings(r);
    ASSERT_EQ(w.size(), 1u) << r.traceText();
    EXPECT_NE(w[0]["msg"].get<std::string>().find(c.says), std::string::npos) << w[0];
    EXPECT_GT(xScale(r.dump("hint"), "recordBtns1"), 1.05);
    EXPECT_FALSE(r.dump("after")["state"]["allStop"]);
    EXPECT_TRUE(audio(r, "play", 1).empty());
    fs::remove_all(data);
  }
}

// A kill during a recording leaves its unfinished file; the next start removes it,
// whatever platform it was made for, and nothing else.
TEST(ReadingPanel, WhatARecordingCutShortLeftIsRemovedAtStartUp) {
  auto data = testrun::freshDir("panel-parts-data");
  writeRecording(data / "recordPageOne.aif", 1500);
  const char* left[] = {"recordPageOne.aif.part", "recordPageTwo.wav.part", "recordPageSix.part"};
  const char* kept[] = {"recordPageOne.aif", "notes.part", "recordPageSeven.aif.part"};
  for (auto* name : left) std::ofstream(data / name) << "FORM cut short";
  for (auto* name : kept)
    if (!fs::exists(data / name)) std::ofstream(data / name) << "not ours";
  fs::create_directories(data / "recordPageThree.aif.part");  // not a file the recorder writes
  auto r = testrun::runApp("panel-parts", "wait 100\n", "--local-time 10:00:00", data);
  ASSERT_EQ(r.status, 0) << r.output;
  for (auto* name : left) EXPECT_FALSE(fs::exists(data / name)) << name;
  for (auto* name : kept) EXPECT_TRUE(fs::exists(data / name)) << name;
  EXPECT_TRUE(fs::is_directory(data / "recordPageThree.aif.part"));
  EXPECT_EQ(warnings(r).size(), std::size(left)) << r.traceText();
}

TEST(ReadingPanel, WhenNothingCanBeRecordedTheControlsStayAtRestAndTheOldFileStays) {
  auto data = testrun::freshDir("panel-nomic-data");
  writeRecording(data / "recordPageOne.aif", 700);
  // The temporary file cannot be made: something of that name is in its way.
  fs::create_directories(data / "recordPageOne.aif.part" / "x");
  std::string script = kOpenRecordBook + kTapRecord + "wait 1200\ndump after\n" + kTapPlay + "wait 1000\n";
  auto r = testrun::runApp("panel-nomic", script, "--local-time 10:00:00", data);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(records(r, "start").empty());
  ASSERT_EQ(warnings(r).size(), 1u);
  expectAtRest(r.dump("after"));
  // The page goes on: the old recording plays.
  EXPECT_NEAR(soundInfo(data / "recordPageOne.aif").ms(), 700, 0.1);
  ASSERT_EQ(playLengths(r).size(), 1u);
  EXPECT_NEAR(playLengths(r)[0], 700, kFrame + 0.01);
}

TEST(ReadingPanel, ASuspendFinishesTheRecordingAndPausesThePlayback) {
  std::string script = kOpenRecordBook + kTapRecord + "wait 1000\nsuspend\nwait 500\ndump suspended\nresume\n" +
                       "wait 1500\ndump resumed\n" + kTapPlay + "wait 300\nsuspend\nwait 2000\nresume\nwait 1500\n";
  auto r = testrun::runApp("panel-suspend", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto starts = records(r, "start"), stops = records(r, "stop");
  ASSERT_EQ(stops.size(), 1u);
  const double recorded = t(stops[0]) - t(starts[0]);
  EXPECT_NEAR(recorded, 1000, kFrame + 0.01);
  EXPECT_FALSE(r.dump("suspended")["state"]["recordingVoice"]);
  expectAtRest(r.dump("resumed"));
  EXPECT_NEAR(soundInfo(r.dir / "data" / "recordPageOne.aif").ms(), recorded, kFrame + 0.01);
  // The playback stands still while the app is away, and goes on when it comes back.
  ASSERT_EQ(audio(r, "pause", 1).size(), 1u);
  ASSERT_EQ(audio(r, "resume", 1).size(), 1u);
  auto ends = audio(r, "end", 1);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0]["completed"]);
  EXPECT_NEAR(t(ends[0]) - t(audio(r, "play", 1)[0]), recorded + 2000, 2 * kFrame + 0.01);
}

TEST(ReadingPanel, LeavingThePageWhileRecordingKeepsWhatWasRecorded) {
  std::string script = kOpenRecordBook + kTapRecord + "wait 1500\n" + kSwipeNext + "wait 1500\ndump next\n";
  auto r = testrun::runApp("panel-leave", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  auto starts = records(r, "start"), stops = records(r, "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(r.dump("next")["scene"], "recordPageTwo");
  EXPECT_FALSE(r.dump("next")["state"]["recordingVoice"]);
  auto f = soundInfo(r.dir / "data" / "recordPageOne.aif");
  ASSERT_TRUE(f.readable);
  EXPECT_NEAR(f.ms(), t(stops[0]) - t(starts[0]), kFrame + 0.01);
  EXPECT_GT(f.ms(), 1500);
  EXPECT_TRUE(warnings(r).empty()) << r.traceText();
}

// SIGTERM or SIGINT while recording: the recording is finished, kept and traced
// like one the stop button ends. On the wall clock (a window on SDL's dummy
// drivers, the microphone hearing a file), so the recording is still going when
// the signal comes.
TEST(ReadingPanel, ARecordingEndedByAStopSignalIsTracedAndKept) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    auto dir = testrun::freshDir("panel-signal-" + std::to_string(sig));
    std::ofstream(dir / "script.txt") << kOpenRecordBook + kTapRecord + "wait 86400000\n";
    writeRecording(dir / "voice.aif", 5000);
    const auto trace = dir / "trace.jsonl";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t pid = testrun::startApp({"--script", (dir / "script.txt").string(), "--trace", trace.string(), "--data-dir",
                                   (dir / "data").string(), "--local-time", "10:00:00", "--assets",
                                   testrun::sourceAssets(), "--microphone", (dir / "voice.aif").string()});
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_GT(pid, 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testrun::slurp(trace).find("\"record\"") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(pid, sig), 0);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 128 + sig);
    std::vector<Json> recordOps;
    for (auto& e : testrun::readTrace(trace))
      if (e["ev"] == "record") recordOps.push_back(e);
    ASSERT_EQ(recordOps.size(), 2u) << testrun::slurp(trace);
    EXPECT_EQ(recordOps[0]["op"], "start");
    EXPECT_EQ(recordOps[1]["op"], "stop");
    EXPECT_EQ(recordOps[1]["file"], "recordPageOne.aif");
    int64_t frames = 0;
    EXPECT_TRUE(playsWhole(dir / "data" / "recordPageOne.aif", frames));
    EXPECT_GT(frames, 0);
  }
}

TEST(ReadingPanel, RecordWaitsForACharacterAndTheTextGoesAndComesBack) {
  std::string script = kOpenRecordBook + "tap 240 100\nwait 200\n" + kTapRecord + "wait 200\ndump voiced\n" +
                       "wait 8000\n" + kTapText + "wait 1600\ndump hidden\n" + kTapStoryBtn + "wait 1600\ndump shown\n" +
                       "drag 300 143 150 143 200\nwait 1000\ndump turned\n";
  auto r = testrun::runApp("panel-text", script, "--local-time 10:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(audio(r, "play", 2).empty());
  EXPECT_TRUE(records(r, "start").empty());
  EXPECT_NEAR(alpha(r.dump("voiced"), "recordBtns1"), 1, 1e-6);
  auto hidden = r.dump("hidden");
  EXPECT_NEAR(alpha(hidden, "myText"), 0, 1e-6);
  EXPECT_NEAR(alpha(hidden, "myRectangle"), 0, 1e-6);
  EXPECT_NEAR(alpha(hidden, "storyBtn"), 1, 1e-6);
  EXPECT_NEAR(centreY(*findNode(hidden, "storyBtn")), 275, 0.01);
  auto shown = r.dump("shown");
  EXPECT_NEAR(alpha(shown, "myText"), 1, 1e-6);
  EXPECT_NEAR(alpha(shown, "storyBtn"), 0, 1e-6);
  EXPECT_NEAR(centreY(*findNode(shown, "storyBtn")), 345, 0.01);
  // A swipe on the box above the text's first line turns the page.
  EXPECT_EQ(r.dump("turned")["scene"], "recordPageTwo");
}

}  // namespace
}  // namespace recordtest
