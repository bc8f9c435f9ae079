/*
 * Drives the scene manager through scene changes one 60 Hz frame at a time and checks the order of
 * scene events, what ends with a scene, and how changes behave under fades, cancelled transitions
 * and suspends. Each probe scene appends its lifecycle calls to one shared list, which the fixture
 * clears before a test. A change is only requested by the call, so a test must run frames before
 * it looks at the result.
 */
#include "engine/frame/scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/runtime.h"
#include "engine/display/touch.h"
#include "tests/support/engine_up.h"

using namespace eng;

namespace {

std::vector<std::string> events;
// Not reset between tests, so the clock never runs backwards within one process.
double now = 0;

class Probe : public Scene {
 public:
  explicit Probe(bool removeSelf = true) : removeSelf_(removeSelf) {}
  void create() override { events.push_back(name() + ":create"); }
  void show(ScenePhase p) override { events.push_back(name() + (p == ScenePhase::Will ? ":show-will" : ":show-did")); }
  void hide(ScenePhase p) override {
    events.push_back(name() + (p == ScenePhase::Will ? ":hide-will" : ":hide-did"));
    // Asked for before the fade, yet the fade test expects destroy only after hide-did.
    if (p == ScenePhase::Will && removeSelf_) runtime().scenes.removeScene(this);
  }
  void destroy() override { events.push_back(name() + ":destroy"); }

 private:
  bool removeSelf_;
};

struct ScenesTest : ::testing::Test {
  test::EngineUp up;
  // Refers into `up`, so it must be declared after it.
  SceneManager& sm = up->runtime.scenes;
  void SetUp() override {
    events.clear();
    sm.registerScene("a", [] { return std::make_unique<Probe>(); });
    sm.registerScene("b", [] { return std::make_unique<Probe>(); });
  }
  void frames(double ms) {
    double end = now + ms;
    // The tolerance keeps rounding from adding a frame. A part frame counts as a whole one: 20 ms
    // runs two frames, 33.3 ms.
    while (now < end - 1e-9) {
      now += 1000.0 / 60.0;
      runtime().frame(now, {});
    }
  }
};

}  // namespace

TEST_F(ScenesTest, EventOrderWithAFadeAndRemovalAfterHide) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  events.clear();
  sm.gotoScene("b", {"fade", 400});
  EXPECT_EQ(sm.currentName(), "a");  // carried out in the frame, not in the call
  frames(20);
  EXPECT_EQ(events, (std::vector<std::string>{"a:hide-will", "b:create", "b:show-will"}));
  EXPECT_TRUE(sm.changing());
  EXPECT_FALSE(touchInput().enabled());
  // Half way the old view is gone to black; then the new one comes in.
  frames(200);
  // With the first two frames this makes about 433 ms, past the 400 ms fade.
  frames(200);
  EXPECT_EQ(events, (std::vector<std::string>{"a:hide-will", "b:create", "b:show-will", "a:hide-did", "a:destroy",
                                              "b:show-did"}));
  EXPECT_TRUE(touchInput().enabled());
  EXPECT_EQ(sm.currentName(), "b");
  EXPECT_FLOAT_EQ(sm.current()->view().alpha, 1);
  EXPECT_EQ(sm.sceneLayer().numChildren(), 1u);
}

TEST_F(ScenesTest, TimersAndTransitionsDieWithTheirScene) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  int fired = 0;
  auto r = make<Rect>();
  sm.current()->view().insert(r);
  sm.current()->delay(500, [&] { ++fired; });
  TweenParams p;
  p.x = 100;
  p.time = 1000;
  p.onComplete = [&] { ++fired; };
  sm.current()->tweenTo(r, p);
  // Called by hand after the scene is gone, the wrapped callback must do nothing.
  auto guarded = sm.current()->guard(std::function<void()>([&] { ++fired; }));
  sm.gotoScene("b", {"none", 0});
  frames(2000);
  guarded();
  EXPECT_EQ(fired, 0);
}

TEST_F(ScenesTest, UnknownSceneStaysWhereItIs) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  EXPECT_FALSE(sm.gotoScene("nowhere"));
  frames(100);
  EXPECT_EQ(sm.currentName(), "a");
}

TEST_F(ScenesTest, AChangeAskedDuringAFadeFollowsIt) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  sm.gotoScene("b", {"fade", 300});
  // About 100 ms into a 300 ms fade, so the next request arrives while the change is under way.
  frames(100);
  sm.gotoScene("a", {"none", 0});
  frames(400);
  EXPECT_EQ(sm.currentName(), "a");
  EXPECT_EQ(sm.sceneLayer().numChildren(), 1u);
}

TEST_F(ScenesTest, CancellingEveryTransitionLeavesTheSceneEffectAlone) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  sm.gotoScene("b", {"fade", 400});
  frames(100);
  // Were the fade cancelled too, the change would never finish and the new view would stay partly
  // faded.
  runtime().tweens.cancelAll();
  frames(400);
  EXPECT_EQ(sm.currentName(), "b");
  EXPECT_FLOAT_EQ(sm.current()->view().alpha, 1);
  EXPECT_FALSE(sm.changing());
}

TEST_F(ScenesTest, NothingTheAppStartedRunsWhileItIsSuspended) {
  sm.gotoScene("a", {"none", 0});
  frames(20);
  int fired = 0;
  sm.current()->delay(1000, [&] { ++fired; });
  // Runs one frame that carries the app event, so it moves the clock on as well.
  auto app = [&](eng::AppEvent type) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::App;
    e.app = type;
    now += 1000.0 / 60.0;
    runtime().frame(now, {e});
  };
  frames(500);
  app(eng::AppEvent::Suspend);
  double frozen = runtime().appTime();
  frames(5000);  // the device keeps its clock; the app's stands still
  EXPECT_EQ(fired, 0);
  EXPECT_DOUBLE_EQ(runtime().appTime(), frozen);
  app(eng::AppEvent::Resume);
  // 500 ms before the suspend and 400 after, plus at most the two event frames, is about 933 ms:
  // still short of 1000.
  frames(400);
  EXPECT_EQ(fired, 0);
  frames(200);
  EXPECT_EQ(fired, 1);
}
