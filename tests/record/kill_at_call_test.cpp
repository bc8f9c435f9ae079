// The app killed at the calls it makes on its data folder (tools/kill_at) while it
// records, works out the words' times, plays and moves on: whatever was there before
// (recordings, their word times, the preferences, the statistics queue) is still
// there and whole, and so is anything new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/record/record_run.h"

namespace recordtest {

#if defined(__SANITIZE_ADDRESS__)
TEST(RecordKill, KilledAtItsCallsOnTheDataFolderThePreviousStateSurvivesWhole) {
  GTEST_SKIP() << "the call counter is preloaded, which the sanitizer runtime does not allow";
}
#else
namespace {

namespace fs = std::filesystem;

using testrun::slurp;

bool wholeSound(const fs::path& p) {
  int64_t frames = 0;
  return playsWhole(p, frames) && frames > 0;
}

// What is wrong with the data folder's files, or "" when each is whole. A ".part" or
// ".tmp" left by the kill is not a file of the app's: it is never read.
std::string broken(const fs::path& data, const std::map<std::string, std::string>& before) {
  for (auto& [name, bytes] : before)
    if (!fs::exists(data / name)) return name + " is gone";
  for (auto& e : fs::directory_iterator(data)) {
    std::string name = e.path().filename().string(), ext = e.path().extension().string();
    if (ext == ".part" || ext == ".tmp") continue;
    if (ext == ".aif" || ext == ".wav") {
      if (!wholeSound(e.path())) return name + " does not play whole";
    } else if (ext == ".json") {
      if (!nlohmann::json::parse(slurp(e.path()), nullptr, false).is_object()) return name + " is not whole";
    } else if (ext == ".jsonl") {
      // An append cut short leaves at most the line it was writing unfinished.
      std::istringstream lines(slurp(e.path()));
      for (std::string line; std::getline(lines, line);)
        if (!lines.eof() && nlohmann::json::parse(line, nullptr, false).is_discarded()) return name + " is not whole";
    }
  }
  return "";
}

void copyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (auto& e : fs::directory_iterator(from)) fs::copy(e.path(), to / e.path().filename());
}

}  // namespace

TEST(RecordKill, KilledAtItsCallsOnTheDataFolderThePreviousStateSurvivesWhole) {
  const std::string shim = testrun::built("libkill-at.so");
  ASSERT_TRUE(fs::exists(shim)) << shim;
  // The state before: page one recorded once, its words' times worked out, the preferences kept.
  auto before = testrun::freshDir("kill-at-before");
  auto first = testrun::runApp("kill-at-first", kOpenRecordBook + recordFor(1500) + kTapPlay + "wait 2500\n", "",
                               before);
  ASSERT_EQ(first.status, 0) << first.output;
  std::map<std::string, std::string> snapshot;
  for (auto& e : fs::directory_iterator(before)) snapshot[e.path().filename().string()] = slurp(e.path());
  ASSERT_TRUE(snapshot.count("recordPageOne.aif") && snapshot.count("recordPageOne.json"));

  // Then: page one recorded over, played, page two recorded, and the book left.
  const std::string script = kOpenRecordBook + recordFor(1300) + kTapPlay + "wait 2000\n" + kSwipeNext +
                             "wait 1500\n" + recordFor(1200) + "key back\nwait 2000\n";
  auto data = testrun::freshDir("kill-at-data");
  auto log = testrun::freshDir("kill-at-log") / "calls.txt";
  auto run = [&](long killAt) {
    copyFolder(before, data);
    setenv("LD_PRELOAD", shim.c_str(), 1);
    setenv("KILL_AT_DIR", fs::absolute(data).c_str(), 1);
    if (killAt > 0) setenv("KILL_AT_CALL", std::to_string(killAt).c_str(), 1);
    else setenv("KILL_AT_LOG", log.c_str(), 1);
    auto r = testrun::runApp("kill-at-run", script, "--local-time 10:00:00", data);
    for (const char* v : {"LD_PRELOAD", "KILL_AT_DIR", "KILL_AT_CALL", "KILL_AT_LOG"}) unsetenv(v);
    return r;
  };

  auto counted = run(0);
  ASSERT_EQ(counted.status, 0) << counted.output;
  std::vector<std::string> calls;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) calls.push_back(line);
  }
  // Both recordings and the new times went through the folder.
  ASSERT_GT(calls.size(), 20u);
  EXPECT_NE(slurp(data / "recordPageOne.aif"), snapshot["recordPageOne.aif"]);
  EXPECT_TRUE(fs::exists(data / "recordPageTwo.aif"));

  // A hundred kills spread over every kind of call: each rename, sync and close, and writes between.
  std::vector<long> at;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].find(" write ") == std::string::npos) at.push_back(static_cast<long>(i + 1));
  for (size_t i = 0; at.size() < 100 && i < calls.size(); i += std::max<size_t>(1, calls.size() / 60))
    at.push_back(static_cast<long>(i + 1));
  if (at.size() > 100) at.resize(100);
  int killed = 0;
  for (long n : at) {
    auto r = run(n);
    killed += r.status != 0;
    std::string why = broken(data, snapshot);
    ASSERT_EQ(why, "") << "killed at call " << n << " (" << calls[static_cast<size_t>(n - 1)] << ")";
    // And the next launch takes the state as it is.
    auto next = testrun::runApp("kill-at-next", kOpenRecordBook + kTapPlay + "wait 1500\n", "--local-time 10:00:00",
                                data);
    ASSERT_EQ(next.status, 0) << "after the kill at call " << n << ": " << next.output;
  }
  EXPECT_GE(killed, static_cast<int>(at.size()) * 9 / 10);
  RecordProperty("calls", static_cast<int>(calls.size()));
  RecordProperty("kills", static_cast<int>(at.size()));
}
#endif

}  // namespace recordtest
