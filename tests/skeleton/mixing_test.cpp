// Cross-fades on track 0 and the animation state's hooks.
#include <gtest/gtest.h>

#include "tests/skeleton/skeleton_fixture.h"

using namespace skeltest;

namespace {

constexpr float kEps = 1e-4f;

// "from" and "to" both key the arm (170° and -170°: 20° apart across 180°) and the
// leg; only "from" keys the head's scale and only "to" the tail's shear.
const char* kMixFigure = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10}, {"name": "leg", "parent": "root"},
            {"name": "head", "parent": "root"}, {"name": "tail", "parent": "root"}],
  "animations": {
    "from": {"bones": {"arm": {"rotate": [{"value": 160}]}, "leg": {"translate": [{"x": 10}]},
                       "head": {"scale": [{"x": 2}]}}},
    "to": {"bones": {"arm": {"rotate": [{"value": -180}]}, "leg": {"translate": [{"x": 30}]},
                     "tail": {"shearx": [{"value": 20}]}}}}})";

}  // namespace

TEST(SkeletonMixing, CrossFadeHalfwayBlendsEveryKindOfTimeline) {
  Figure f(kMixFigure);
  ASSERT_TRUE(f.stateData->setMix("from", "to", 0.6f));
  f.play("from", true);
  f.advance(0.25f);
  EXPECT_NEAR(f.bone("arm").rotation, 170, kEps);
  f.play("to", true);
  f.advance(0.3f);  // half of the 0.6 s cross-fade
  EXPECT_NEAR(f.bone("arm").rotation, 180, kEps);  // the short way round, not through 0
  EXPECT_NEAR(f.bone("leg").x, 20, kEps);
  EXPECT_NEAR(f.bone("head").scaleX, 1.5f, kEps);  // keyed by "from" only: half way back to the setup pose
  EXPECT_NEAR(f.bone("head").scaleY, 1, kEps);
  EXPECT_NEAR(f.bone("tail").shearX, 10, kEps);  // keyed by "to" only: half way from the setup pose
  EXPECT_EQ(f.state.currentAnimationName(), "to");
}

TEST(SkeletonMixing, AfterTheMixTheNewAnimationAloneShowsAndTheOldOneEnds) {
  Figure f(kMixFigure);
  f.stateData->setMix("from", "to", 0.6f);
  std::vector<std::string> ended;
  f.state.onEnd = [&](const TrackEntry& e) { ended.push_back(e.animation->name); };
  f.play("from", true);
  f.advance(0.25f);
  f.play("to", true);
  f.advance(0.3f);
  f.advance(0.4f);  // past the mix time
  EXPECT_NEAR(f.bone("arm").rotation, -170, kEps);
  EXPECT_NEAR(f.bone("leg").x, 30, kEps);
  EXPECT_NEAR(f.bone("head").scaleX, 1, kEps);
  EXPECT_NEAR(f.bone("tail").shearX, 20, kEps);
  f.advance(0.1f);
  EXPECT_EQ(ended, std::vector<std::string>{"from"});
}

TEST(SkeletonMixing, InterruptingACrossFadeMixesFromWhereItHadGot) {
  Figure f(kMixFigure);
  f.stateData->setMix("from", "to", 1);
  f.stateData->setMix("to", "from", 1);
  f.play("from", true);
  f.advance(0.5f);
  f.play("to", true);
  f.advance(0.5f);  // leg half way: 20
  EXPECT_NEAR(f.bone("leg").x, 20, kEps);
  f.play("from", true);  // back before "to" has fully mixed in
  f.advance(0.25f);
  // "to" goes on mixing in under the new entry (now 0.75 of the way: 25), but shows
  // only as far as it had got (0.5) when interrupted: 10 + 20 × 0.75 × 0.5 = 17.5.
  // The new "from" mixes in over that by 0.25: 17.5 + (10 - 17.5) × 0.25.
  EXPECT_NEAR(f.bone("leg").x, 15.625f, kEps);
}

TEST(SkeletonMixing, WithoutAMixTimeTheSwitchIsImmediate) {
  Figure f(kMixFigure);
  f.play("from", true);
  f.advance(0.25f);
  f.play("to", true);
  f.advance(0.016f);
  EXPECT_NEAR(f.bone("arm").rotation, -170, kEps);
  EXPECT_NEAR(f.bone("head").scaleX, 1, kEps);  // what only "from" keyed is undone at once
}

TEST(SkeletonMixing, DefaultMixAppliesToPairsWithoutTheirOwn) {
  Figure f(kMixFigure);
  f.stateData->defaultMix = 1;
  f.play("from", true);
  f.advance(0.25f);
  f.play("to", true);
  EXPECT_FLOAT_EQ(f.state.current()->mixDuration, 1);
  f.advance(0.25f);
  EXPECT_NEAR(f.bone("leg").x, 15, kEps);
}

TEST(SkeletonMixing, UnknownNamesWarnAndChangeNothing) {
  Figure f(kMixFigure);
  f.play("from", true);
  f.advance(0.1f);
  EXPECT_FALSE(f.state.setAnimation(0, "nope", true));
  EXPECT_EQ(f.state.currentAnimationName(), "from");
  EXPECT_FALSE(f.stateData->setMix("from", "nope", 0.5f));
  EXPECT_FALSE(f.stateData->setMix("nope", "to", 0.5f));
  ASSERT_EQ(f.warnings.size(), 3u);
  EXPECT_NE(f.warnings[0].find("nope"), std::string::npos);
  f.play("to", true);
  EXPECT_FLOAT_EQ(f.state.current()->mixDuration, 0);
}

TEST(SkeletonMixing, HooksMaySetTheNextAnimation) {
  // The app's pattern: when a played-once animation completes, go back to a loop.
  Figure f(kMixFigure);
  f.state.onComplete = [&](const TrackEntry& e, int) {
    if (e.animation->name == "from") f.state.setAnimation(0, "to", true);
  };
  std::vector<std::string> started;
  f.state.onStart = [&](const TrackEntry& e) { started.push_back(e.animation->name); };
  f.play("from", false);
  for (int i = 0; i < 5; ++i) f.advance(0.1f);
  EXPECT_EQ(started, (std::vector<std::string>{"from", "to"}));
  EXPECT_EQ(f.state.currentAnimationName(), "to");
  EXPECT_NEAR(f.bone("leg").x, 30, kEps);
}
