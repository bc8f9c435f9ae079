// The skeleton-pose command: its exit status for bad input and the pose it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <nlohmann/json.hpp>
#include <sstream>

#include <unistd.h>

#include "tests/skeleton/skeleton_fixture.h"
#include "tests/support/run_app.h"

using skeltest::fixturePath;

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun runTool(const std::string& args) {
  const std::string tool = testrun::built("skeleton-pose");
  // ctest runs tests in parallel, each in a process of its own: the files are per process.
  const std::string id = std::to_string(::getpid());
  const std::string out = testing::TempDir() + "skeleton_pose_out_" + id + ".txt";
  const std::string err = testing::TempDir() + "skeleton_pose_err_" + id + ".txt";
  ToolRun run;
  int raw = std::system((tool + " " + args + " > " + out + " 2> " + err).c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = testrun::slurp(out);
  run.err = testrun::slurp(err);
  return run;
}

const nlohmann::json* byName(const nlohmann::json& list, const std::string& name) {
  for (const auto& item : list)
    if (item["name"] == name) return &item;
  return nullptr;
}

}  // namespace

TEST(SkeletonPoseTool, BadArgumentsOrUnreadableFilesExitWithStatus2) {
  const std::string figure = fixturePath("figure.json");
  struct Case {
    std::string args;
    const char* mentions;
  };
  const Case cases[] = {
      {"", "no skeleton file"},
      {fixturePath("no-such-file.json"), "no-such-file.json"},
      {fixturePath("truncated.json"), "truncated.json"},
      {figure + " --advance", "--advance"},
      {figure + " --advance soon", "soon"},
      {figure + " --advance -1", "-1"},
      {figure + " --scale 0", "--scale"},
      {figure + " --mix wave rest", "--mix"},
      {figure + " --play", "--play"},
      {figure + " --loop", "--loop"},
      {figure + " --jump", "--jump"},
      {figure + " " + figure, "unexpected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = runTool(c.args);
    ASSERT_NE(run.status, -1) << "the tool did not run; is it built?";
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(SkeletonPoseTool, PrintsTheWorldPoseAndSlotsInDrawOrder) {
  ToolRun run = runTool(fixturePath("figure.json") + " --scale 0.5 --play wave --advance 0.5");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  nlohmann::json pose = nlohmann::json::parse(run.out);

  ASSERT_EQ(pose["bones"].size(), 3u);
  EXPECT_EQ(pose["bones"][0]["name"], "root");
  // Halfway: the body has moved 5 (20 × 0.5 scale × half), the arm has turned from 90° to 45°.
  const nlohmann::json& body = pose["bones"][1];
  EXPECT_NEAR(body["worldX"].get<double>(), 5, 1e-4);
  EXPECT_NEAR(body["worldY"].get<double>(), 10, 1e-4);
  const nlohmann::json& arm = pose["bones"][2];
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(arm["a"].get<double>(), h, 1e-5);
  EXPECT_NEAR(arm["b"].get<double>(), -h, 1e-5);
  EXPECT_NEAR(arm["c"].get<double>(), h, 1e-5);
  EXPECT_NEAR(arm["d"].get<double>(), h, 1e-5);
  EXPECT_NEAR(arm["worldX"].get<double>(), 10, 1e-4);
  EXPECT_NEAR(arm["worldY"].get<double>(), 25, 1e-4);

  // The draw order key moved the body slot to the top; the badge's attachment key showed the star.
  const nlohmann::json& slots = pose["slots"];
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0]["name"], "arm");
  EXPECT_EQ(slots[1]["name"], "badge");
  EXPECT_EQ(slots[2]["name"], "body");
  EXPECT_EQ(slots[0]["attachment"], "hand-fist");
  EXPECT_EQ(slots[1]["attachment"], "star");
  const nlohmann::json& color = slots[0]["color"];
  EXPECT_NEAR(color[0].get<double>(), 1, 1e-5);
  EXPECT_NEAR(color[1].get<double>(), 0.5, 1e-5);
  EXPECT_NEAR(color[3].get<double>(), (128 / 255.0 + 1) / 2, 1e-5);
}

TEST(SkeletonPoseTool, StepsRunInOrderFromTheSetupPose) {
  // No steps: the setup pose, the badge slot empty (null).
  ToolRun setup = runTool(fixturePath("figure.json"));
  ASSERT_EQ(setup.status, 0) << setup.err;
  nlohmann::json pose = nlohmann::json::parse(setup.out);
  EXPECT_TRUE((*byName(pose["slots"], "badge"))["attachment"].is_null());
  EXPECT_NEAR((*byName(pose["bones"], "arm"))["c"].get<double>(), 1, 1e-5);  // turned 90°

  // Cross-fade from "wave" to "rest" over 0.4 s, then back to the setup pose.
  const std::string mixed = fixturePath("figure.json") + " --mix wave rest 0.4 --play wave --loop --advance 0.5" +
                            " --play rest --advance 0.2";
  ToolRun mid = runTool(mixed);
  ASSERT_EQ(mid.status, 0) << mid.err;
  // wave at 0.7 s holds the arm at 90 - 63 = 27° and rest at 0°; halfway through the mix: 13.5°.
  double c = (*byName(nlohmann::json::parse(mid.out)["bones"], "arm"))["c"].get<double>();
  EXPECT_NEAR(c, std::sin(13.5 * std::numbers::pi / 180), 1e-5);
  ToolRun reset = runTool(mixed + " --setup");
  EXPECT_EQ(nlohmann::json::parse(reset.out), pose);

  // An unknown animation only warns.
  ToolRun unknown = runTool(fixturePath("figure.json") + " --play dance --advance 0.1");
  EXPECT_EQ(unknown.status, 0);
  EXPECT_NE(unknown.err.find("dance"), std::string::npos);
}
