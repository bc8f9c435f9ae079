// The invariant checker catches what a gone scene leaves behind, and nothing else.
#include "engine/platform/headless/invariants.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/trace.h"
#include "engine/frame/runtime.h"
#include "tests/support/engine_up.h"

using namespace eng;

namespace {

double gNow = 100000;

// A scene that starts, on creation, whatever the test asks of it; what it keeps as
// its own (scene-owned timers) dies with it, what it starts as the app's (owner 0) may not.
struct Leaver : Scene {
  std::function<void(Leaver&)> onCreate;
  void create() override {
    if (onCreate) onCreate(*this);
  }
  void hide(ScenePhase p) override {
    if (p == ScenePhase::Will) runtime().scenes.removeScene(this);
  }
};

struct InvariantsTest : ::testing::Test {
  std::optional<test::EngineUp> up;
  InvariantChecker checker;
  InvariantChecker* active = &checker;  // the one the frames drive
  std::function<void(Leaver&)> first;
  void SetUp() override { bringUp(); }
  void TearDown() override {
    checker.stop();
    up.reset();
  }
  // A fresh engine with the two scenes, watched by `checker`.
  void bringUp() {
    up.reset();
    up.emplace();
    runtime().scenes.registerScene("leaver", [this] {
      auto s = std::make_unique<Leaver>();
      s->onCreate = first;
      return s;
    });
    runtime().scenes.registerScene("next", [] { return std::make_unique<Leaver>(); });
    checker.start({});
  }
  void frames(double ms) {
    for (double end = gNow + ms; gNow < end - 1e-9;) {
      gNow += 1000.0 / 60.0;
      runtime().frame(gNow, {});
      active->afterFrame();
    }
  }
  void visitAndLeave() {
    runtime().scenes.gotoScene("leaver", {"none", 0});
    frames(100);
    runtime().scenes.gotoScene("next", {"none", 0});
    frames(InvariantChecker::kGraceMs + 500);
  }
};

}  // namespace

TEST_F(InvariantsTest, WhatAGoneSceneLeftRunningIsReportedOnce) {
  struct Case {
    const char* name;
    std::function<void(Leaver&)> leave;
    const char* says;  // empty: nothing may be reported
  } cases[] = {
      {"its own timer", [](Leaver& s) { s.delay(60000, [] {}); }, ""},
      {"an app timer", [](Leaver&) { runtime().timers.performWithDelay(60000, [] {}); }, "timer(s) of leaver"},
      {"an app frame listener", [](Leaver&) { runtime().addFrameListener([](double) {}); },
       "frame listener(s) of leaver"},
      {"a short app fade", [](Leaver& s) { runtime().tweens.to(s.viewPtr(), alphaTo(0, 1000)); }, ""},
      {"a long app transition",
       [](Leaver&) {
         static auto kept = make<Group>();  // kept alive, as a strip above the scenes would be
         runtime().tweens.to(kept, alphaTo(0, 60000));
       },
       "transition(s) of leaver"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    InvariantChecker fresh;
    checker.stop();
    fresh.start({});
    active = &fresh;
    first = c.leave;
    visitAndLeave();
    EXPECT_EQ(fresh.broken(), std::string(c.says).empty() ? 0u : 1u);
    fresh.stop();
    active = &checker;
    checker.stop();
    bringUp();
  }
}

TEST_F(InvariantsTest, AChannelStillSoundingForAGoneSceneIsReported) {
  // The checker reads the channels from the trace's audio events: a play under the
  // scene, and no end before it goes.
  runtime().scenes.gotoScene("leaver", {"none", 0});
  frames(100);
  trace().event("audio", {{"op", "play"}, {"channel", 7}, {"file", "media/voice.ogg"}});
  trace().event("audio", {{"op", "play"}, {"channel", 8}, {"file", "media/ended.ogg"}});
  trace().event("audio", {{"op", "end"}, {"channel", 8}, {"file", "media/ended.ogg"}, {"completed", true}});
  runtime().scenes.gotoScene("next", {"none", 0});
  frames(100);
  EXPECT_EQ(checker.broken(), 1u);
}

TEST_F(InvariantsTest, TheAppsOwnRulesAreReportedOnceEach) {
  checker.stop();
  InvariantChecker withApp;
  int calls = 0;
  withApp.start([&] {
    ++calls;
    return std::vector<std::string>{"the history index fell below 1"};
  });
  active = &withApp;
  frames(200);
  EXPECT_GT(calls, 5);
  EXPECT_EQ(withApp.broken(), 1u);
  withApp.stop();
  active = &checker;
}
