// A child's whole visit of the own-voice book, a small child let loose on it, and
// the app killed at random moments while it records: the runs end cleanly, and a
// page's recording is always whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <set>
#include <sstream>

#include "tests/record/record_run.h"

namespace recordtest {
namespace {

namespace fs = std::filesystem;

// Content points of what a child touches on each page, once the text is out of the way.
const std::vector<std::vector<std::pair<int, int>>> kTouches = {
    {{240, 175}, {140, 82}, {340, 82}},                          // king, two fans
    {{300, 200}, {150, 150}},                                     // queen, drawing board
    {{130, 200}, {240, 140}, {200, 197}, {240, 197}, {424, 56}},  // Dumpo, stool, plates, clock
    {{75, 200}, {290, 150}, {410, 150}, {444, 56}},               // Dumpo, king, queen, clock
    {{105, 200}, {425, 150}, {336, 65}, {332, 97}, {250, 200}},   // Dumpo, shopkeeper, food
    {{305, 150}, {410, 150}, {262, 180}, {378, 190}, {310, 250}, {75, 200}},  // diners, spots, Dumpo
};

TEST(RecordTour, EveryPageRecordedPlayedAndTouchedEndsCleanly) {
  std::string script = kOpenRecordBook;
  for (size_t page = 0; page < kTouches.size(); ++page) {
    script += recordFor(1500 + 100 * static_cast<double>(page)) + kTapPlay + "wait 2500\n";
    script += kTapText + "wait 1700\n";
    for (auto [x, y] : kTouches[page]) script += "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 7000\n";
    script += kTapStoryBtn + "wait 1700\n" + kTapPlay + "wait 300\n" + kTapBook + "wait 1300\n" + kTapCover +
              "wait 4000\nshot page" + std::to_string(page + 1) + "\n";
    if (page + 1 < kTouches.size()) script += kSwipeNext + "wait 1200\n";
  }
  // Back to page five, and home from there.
  script += "key back\nwait 1200\ndump back\ntap 29 30\nwait 1500\ndump end\n";
  auto r = testrun::runApp("record-tour", script, "--local-time 09:15:00");
  ASSERT_EQ(r.status, 0) << r.output;
  std::set<std::string> voiced;
  for (auto& e : r.trace()) {
    if (!isToneNote(e)) {
      EXPECT_NE(e["ev"], "warn") << e;
    }
    if (e["ev"] == "audio" && e["op"] == "play" && e["channel"] == 2) voiced.insert(e["file"].get<std::string>());
  }
  EXPECT_EQ(r.dump("back")["scene"], "recordPageFive");
  EXPECT_EQ(r.dump("end")["scene"], "mainMenu");
  EXPECT_GE(voiced.size(), 15u);
  // Every page has its own recording, played back whole, twice.
  const char* scenes[] = {"recordPageOne",  "recordPageTwo",  "recordPageThree",
                          "recordPageFour", "recordPageFive", "recordPageSix"};
  for (int page = 0; page < 6; ++page) {
    auto f = soundInfo(r.dir / "data" / (std::string(scenes[page]) + ".aif"));
    EXPECT_TRUE(f.readable) << scenes[page];
    EXPECT_NEAR(f.ms(), 1500 + 100 * page - kFrame, kFrame + 0.01) << scenes[page];
  }
  EXPECT_EQ(playLengths(r).size(), 12u);
}

// Taps lean on the panel's controls, the book button and the characters; drags turn pages.
std::string randomVisit(unsigned seed, int actions) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Record, stop, play, book, text, story button, cover.
  const char* controls[] = {"29 215", "29 245", "29 275", "451 245", "240 250", "240 275", "240 60"};
  const int waits[] = {16, 100, 300, 700, 1100, 2500, 6000};
  std::ostringstream s;
  s << kOpenRecordBook;
  for (int i = 0; i < actions; ++i) {
    int k = pick(0, 99);
    if (k < 35) {
      s << "tap " << controls[pick(0, 6)] << "\n";
    } else if (k < 55) {
      s << "tap " << pick(-40, 520) << " " << pick(-20, 340) << "\n";
    } else if (k < 65) {
      s << "drag " << pick(-40, 520) << " " << pick(-20, 340) << " " << pick(-40, 520) << " " << pick(-20, 340) << " "
        << pick(50, 500) << "\n";
    } else if (k < 75) {
      s << "drag " << pick(300, 460) << " " << pick(20, 120) << " " << pick(100, 250) << " " << pick(20, 120) << " "
        << pick(100, 300) << "\n";  // on to the next page
    } else if (k < 80) {
      s << "suspend\nwait " << pick(0, 1500) << "\nresume\n";
    } else if (k < 83) {
      s << "key back\n";
    } else if (k < 87) {
      s << "down 29 215\nwait " << pick(0, 900) << "\ncancel 29 215\n";
    } else {
      s << "tap 440 190\n";  // back into the record book whenever the main menu is up
    }
    s << "wait " << waits[pick(0, 6)] << "\n";
  }
  return s.str();
}

TEST(RecordRandomPlay, NothingAChildDoesInTheRecordBookBreaksIt) {
  for (unsigned seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(seed);
    auto r = testrun::runApp("record-random-" + std::to_string(seed), randomVisit(seed, 300), "--local-time 16:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    int recordPages = 0;
    for (auto& e : r.trace()) {
      if (e["ev"] == "scene" && e["phase"] == "create" && e["name"].get<std::string>().rfind("recordPage", 0) == 0)
        ++recordPages;
      if (e["ev"] == "warn") {
        EXPECT_TRUE(isToneNote(e)) << e;
      }
    }
    EXPECT_GT(recordPages, 3);
    EXPECT_FALSE(records(r, "start").empty());
    // Whatever was recorded is whole.
    for (auto& entry : fs::directory_iterator(r.dir / "data"))
      if (entry.path().extension() == ".aif") {
        EXPECT_TRUE(soundInfo(entry.path()).readable) << entry.path();
      }
  }
}

// How many recordings the run has started so far, by its trace.
int startsIn(const fs::path& trace) {
  std::ifstream in(trace);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find("\"ev\":\"record\",\"op\":\"start\"") != std::string::npos;
  return n;
}

TEST(RecordKill, KilledAtAnyMomentWhileRecordingTheRecordingIsWhole) {
  auto data = testrun::freshDir("record-kill-data");
  writeRecording(data / "recordPageOne.aif", 500);
  std::string script = kOpenRecordBook;
  const int recordings = 8;
  for (int i = 0; i < recordings; ++i) script += recordFor(1100 + 37 * i) + "wait 50\n";
  auto dir = testrun::freshDir("record-kill");
  { std::ofstream(dir / "script.txt") << script; }
  const auto trace = dir / "trace.jsonl";
  const auto args = testrun::appArgs(dir / "script.txt", trace, data,
                                     {"--local-time", "10:00:00", "--assets", testrun::sourceAssets()});
  // How fast a run goes depends on the machine and its load: one whole run first,
  // watched from its first recording's start to its last, gives the pace, and each
  // kill falls within two recordings' time of its mark.
  std::chrono::steady_clock::time_point firstStart, lastStart;
  {
    pid_t pid = testrun::startApp(args);
    ASSERT_GT(pid, 0);
    int st = 0, seen = 0;
    while (waitpid(pid, &st, WNOHANG) != pid) {
      const int now = startsIn(trace);
      if (now >= 1 && seen < 1) firstStart = std::chrono::steady_clock::now();
      if (now >= recordings && seen < recordings) lastStart = std::chrono::steady_clock::now();
      seen = now;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    ASSERT_EQ(seen, recordings);
  }
  auto perRecording =
      std::chrono::duration_cast<std::chrono::microseconds>(lastStart - firstStart) / (recordings - 1);
  std::mt19937 rng(12345);
  std::set<int64_t> lengths;
  // A busy machine changes the pace from run to run: a run that ends before its kill
  // counts for nothing and makes the next kills come sooner, so the test keeps going
  // until it has its kills rather than failing on a slow stretch.
  int killed = 0, runs = 0;
  for (; killed < 90 && runs < 400; ++runs) {
    // The kill falls a random while after the k-th recording has begun: during it, at its
    // stop, or in the next one.
    const int k = std::uniform_int_distribution<int>(1, 3)(rng);
    const auto after = std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, 2 * perRecording.count())(rng));
    fs::remove(trace);
    pid_t pid = testrun::startApp(args);
    ASSERT_GT(pid, 0);
    int st = 0;
    bool exited = false;
    while (startsIn(trace) < k && !(exited = waitpid(pid, &st, WNOHANG) == pid))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!exited) {
      std::this_thread::sleep_for(after);
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
    }
    if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)
      ++killed;
    else
      perRecording = perRecording * 3 / 4;
    int64_t frames = 0;
    ASSERT_TRUE(playsWhole(data / "recordPageOne.aif", frames)) << "run " << runs;
    lengths.insert(frames);
  }
  // The runs were cut short, and many after a recording had replaced the one before.
  EXPECT_GE(killed, 90) << "in " << runs << " runs";
  EXPECT_GE(lengths.size(), 3u);
}

}  // namespace
}  // namespace recordtest
