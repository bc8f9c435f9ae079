// Kill tests: a process killed at any moment while it writes leaves the previous
// file whole or the new one whole, never half of one or none.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "tests/support/run_app.h"

namespace fs = std::filesystem;

namespace {

using testrun::slurp;

fs::path scratch(const std::string& name) { return testrun::freshDir("kill-" + name); }

}  // namespace

TEST(Kill, AWriterKilledAtRandomLeavesOneWholeVersion) {
  fs::path dir = scratch("writer");
  fs::path file = dir / "store.json";
  // The versions differ in both letter and length, so a mixed or cut-short file equals neither.
  const std::string a(200000, 'a'), b(150000, 'b');
  // A whole file must exist before the first kill, as a child may die before finishing any write.
  ASSERT_TRUE(eng::writeFileAtomically(file.string(), a));
  std::mt19937 rng(11);
  for (int kill = 0; kill < 100; ++kill) {
    pid_t pid = fork();
    if (pid == 0) {
      // The child never leaves this loop, so it cannot run on into the test's own checks.
      for (int i = 0;; ++i) eng::writeFileAtomically(file.string(), i % 2 ? a : b);
    }
    // Checked before the kill: a failed fork gives -1, and kill(-1) signals every process it may.
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    ::kill(pid, SIGKILL);
    // Once reaped, the child can write no more, so the read below sees what the kill left.
    waitpid(pid, nullptr, 0);
    std::string now = slurp(file);
    ASSERT_TRUE(now == a || now == b) << "kill " << kill << " left " << now.size() << " bytes";
  }
}

TEST(Kill, TheAppKilledDuringItsFirstLaunchLeavesNoHalfStore) {
  std::mt19937 rng(5);
  fs::path dir = scratch("app");
  std::ofstream(dir / "script.txt") << "wait 500\n";
  int whole = 0;
  for (int kill = 0; kill < 20; ++kill) {
    fs::path data = dir / "data";
    fs::remove_all(data);
    pid_t pid = testrun::startApp({"--headless", "--script", (dir / "script.txt").string(), "--data-dir", data.string(),
                                   "--assets", testrun::sourceAssets()});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 400)(rng)));
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::path store = data / "preferences.json";
    if (!fs::exists(store)) continue;  // killed before the first write: the next launch is a first launch again
    // With exceptions off, a half-written store parses to a discarded value, which is no object
    // and fails the check.
    auto j = nlohmann::json::parse(slurp(store), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "kill " << kill << ": " << slurp(store);
    EXPECT_EQ(j.value("firstRun", false), true);
    ++whole;
  }
  // Recorded and not checked, since every kill may land before the first write.
  RecordProperty("stores_written", whole);
}
