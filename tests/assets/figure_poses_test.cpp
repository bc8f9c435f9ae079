// Every figure of the app through the skeleton-pose tool: each animation at its
// start, a quarter, half way and its end gives finite transforms and shows images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/skeleton/skeleton_json.h"
#include "tests/support/run_app.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using testrun::slurp;

// Runs the built skeleton-pose tool as a separate process for each animation in the figure
// skeletons and checks the JSON it prints. The skeleton reader supplies animation names and
// durations, and run() pairs the tool's exit status with its output, which is parsed only once the
// status is known to be 0.
std::pair<int, std::string> run(const std::string& args) {
  auto o = testrun::runCommand(testrun::built("skeleton-pose") + " " + args);
  return {o.status, o.text};
}

}  // namespace

TEST(FigurePoses, EveryAnimationIsFiniteAndShowsItsParts) {
  const fs::path assets = fs::path(TARIMBO_SOURCE_DIR) / "assets";
  auto list = Json::parse(slurp(assets / "data" / "figures.json"));
  std::set<std::string> files;
  // A set, so a skeleton that two figures share is posed once.
  for (auto& [key, e] : list.items()) files.insert((assets / e["skeleton"].get<std::string>()).string());
  int poses = 0;
  for (auto& file : files) {
    eng::skel::SkeletonJson reader;
    auto data = reader.read(slurp(file));
    ASSERT_FALSE(reader.failed()) << file;
    for (auto& a : data->animations) {
      const std::string& name = a.name;
      const auto* anim = &a;
      for (double k : {0.0, 0.25, 0.5, 1.0}) {
        char t[32];
        // A 2-second animation is sampled at 0.0000, 0.5000, 1.0000 and 2.0000.
        std::snprintf(t, sizeof t, "%.4f", anim->duration * k);
        auto [status, out] = run("'" + file + "' --play '" + name + "' --advance " + t);
        ASSERT_EQ(status, 0) << file << " " << name << ": " << out;
        auto pose = Json::parse(out);
        for (auto& b : pose["bones"])
          for (auto* f : {"a", "b", "c", "d", "worldX", "worldY"})
            ASSERT_TRUE(b[f].is_number() && std::isfinite(b[f].get<double>())) << file << " " << name << " " << b;
        int shown = 0;
        // A slot that has an image but an alpha of 0 does not count as shown.
        for (auto& s : pose["slots"]) shown += s["attachment"].is_string() && s["color"][3].get<double>() > 0;
        EXPECT_GT(shown, 0) << file << " " << name << " at " << t << " shows nothing";
        ++poses;
      }
    }
  }
  // Each animation adds four poses, so this needs at least 51 animations and fails on an empty
  // figure list.
  EXPECT_GT(poses, 200);
}
