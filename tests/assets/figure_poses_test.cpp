// Every figure of the app through the skeleton-pose tool: each animation at its
// start, a quarter, half way and its end gives finite transforms and shows images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/skeleton/skeleton_json.h"
#include "tests/support/run_app.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using testrun::slurp;

std::pair<int, std::string> run(const std::string& args) {
  auto o = testrun::runCommand(testrun::built("skeleton-pose") + " " + args);
  return {o.status, o.text};
}

}  // namespace

TEST(FigurePoses, EveryAnimationIsFiniteAndShowsItsParts) {
  const fs::path assets = fs::path(TARIMBO_SOURCE_DIR) / "assets";
  auto list = Json::parse(slurp(fs::path(TARIMBO_SOURCE_DIR) / "art" / "manifest" / "figures.json"));
  int poses = 0;
  for (auto& e : list) {
    std::string file = (assets / e["path"].get<std::string>()).string();
    eng::skel::SkeletonJson reader;
    auto data = reader.read(slurp(file));
    for (auto& a : e["animations"]) {
      std::string name = a;
      auto* anim = data->findAnimation(name);
      ASSERT_NE(anim, nullptr) << file << " " << name;
      for (double k : {0.0, 0.25, 0.5, 1.0}) {
        char t[32];
        std::snprintf(t, sizeof t, "%.4f", anim->duration * k);
        auto [status, out] = run("'" + file + "' --play '" + name + "' --advance " + t);
        ASSERT_EQ(status, 0) << file << " " << name << ": " << out;
        auto pose = Json::parse(out);
        for (auto& b : pose["bones"])
          for (auto* f : {"a", "b", "c", "d", "worldX", "worldY"})
            ASSERT_TRUE(b[f].is_number() && std::isfinite(b[f].get<double>())) << file << " " << name << " " << b;
        int shown = 0;
        for (auto& s : pose["slots"]) shown += s["attachment"].is_string() && s["color"][3].get<double>() > 0;
        EXPECT_GT(shown, 0) << file << " " << name << " at " << t << " shows nothing";
        ++poses;
      }
    }
  }
  EXPECT_GT(poses, 200);
}
