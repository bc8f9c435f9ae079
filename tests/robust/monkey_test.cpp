// A short slice of the monkey (tools/monkey): a few seeds of each kind, every run
// clean, and a failure replays and shrinks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_app.h"

namespace {

std::string monkey(const std::string& args, int& status) {
  auto o = testrun::runCommand(testrun::built("monkey") + " " + args);
  status = o.status;
  return o.text;
}

}  // namespace

TEST(Monkey, AShortSliceOfBothKindsBreaksNothing) {
  // The phone kind gets the larger slice: double suspends are where a paused
  // narration once outlived its page.
  auto out = testrun::freshDir("monkey-slice");
  struct Slice {
    const char* args;
    const char* events;
  } slices[] = {{"--seeds 1-2 --kind desktop", "240 events"}, {"--seeds 1-8 --kind phone", "960 events"}};
  for (auto& sl : slices) {
    int status = 0;
    std::string log = monkey(std::string(sl.args) + " --events 120 --out " + testrun::quote(out.string()), status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find(std::string(sl.events) + ", 0 failing"), std::string::npos) << log;
  }
}

TEST(Monkey, AFailingScriptReplaysAndTheReportNamesTheRule) {
  // The checker's own rule on the app's exit status: a script the driver refuses fails
  // every replay the same way, which is all replay and shrinking rely on.
  auto out = testrun::freshDir("monkey-replay");
  std::ofstream(out / "bad.txt") << "wait 10\ntap 1e300 0\n";
  int status = 0;
  std::string log = monkey("--replay " + testrun::quote((out / "bad.txt").string()) + " --out " +
                               testrun::quote(out.string()),
                           status);
  EXPECT_EQ(status, 1) << log;
  EXPECT_NE(log.find("exit status 2"), std::string::npos) << log;
  std::ofstream(out / "good.txt") << "wait 1000\ntap 370 190\nwait 3000\n";
  log = monkey("--replay " + testrun::quote((out / "good.txt").string()) + " --out " + testrun::quote(out.string()),
               status);
  EXPECT_EQ(status, 0) << log;
}

TEST(Monkey, TheWayHomeClearsWhatAChildLeftInTheWay) {
  // Not faults of the app, so not failures: the information panel left open over the
  // menu's play button, and the painting game's brush left lying over its home button
  // (the back key does nothing in a game, so home is the only way out).
  auto out = testrun::freshDir("monkey-way-home");
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"panel", "wait 1000\ntap 445 35\nwait 100\n"},
      {"brush", "wait 1000\ntap 405 250\nwait 2000\ntap 405 130\nwait 20000\ndrag 170 250 38 30 500\nwait 500\n"},
  };
  for (auto& c : cases) {
    std::ofstream(out / (std::string(c.name) + ".txt")) << c.script;
    int status = 0;
    std::string log = monkey("--replay " + testrun::quote((out / (std::string(c.name) + ".txt")).string()) +
                                 " --out " + testrun::quote(out.string()),
                             status);
    EXPECT_EQ(status, 0) << c.name << ": " << log;
  }
}
