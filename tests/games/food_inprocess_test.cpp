// The food game's cook and its fingers, in the headless engine of the test
// process: what a script cannot do (several fingers) or cannot see (timers).
#include <gtest/gtest.h>

#include "actors/actor.h"
#include "shared/app_context.h"
#include "games/food_cook.h"
#include "games/food_game.h"
#include "tests/support/headless_engine.h"

using namespace tarimbo;
using testrun::HeadlessEngine;

namespace {

eng::DisplayObject* find(const std::string& name) {
  eng::DisplayObject* found = nullptr;
  eng::forEachObject(eng::runtime().scenes.stage(), [&](eng::DisplayObject& o) {
    if (o.name == name) found = &o;
  });
  return found;
}

std::string animation() {
  auto* n = dynamic_cast<eng::SkeletonNode*>(find("dumpoFoodAnim"));
  return n ? n->animation : "(none)";
}

// A scene of its own for the cook, with the food game's table.
class CookPage : public eng::Scene, public PageHost {
 public:
  eng::Group& sceneGroup() override { return view(); }
};

struct Cook : ::testing::Test {
  HeadlessEngine& e = HeadlessEngine::get();
  std::shared_ptr<DumpoFood> cook;
  size_t timersBefore = 0;

  void SetUp() override {
    auto& rt = eng::runtime();
    rt.scenes.registerScene("cookPage", [] { return std::make_unique<CookPage>(); });
    rt.scenes.gotoScene("cookPage", {"none", 0});
    e.frame();
    auto* page = dynamic_cast<CookPage*>(rt.scenes.current());
    ASSERT_NE(page, nullptr);
    page->tableX = 320;
    page->tableY = 260;
    app().myData.currentPlayPage = "cookPage";
    timersBefore = rt.timers.count();
    cook = loadDumpoFood({page, page});
    e.run(900);
  }
};

}  // namespace

TEST_F(Cook, StandsAtTheTableAndIdles) {
  auto* fig = find("dumpoFoodAnim");
  ASSERT_NE(fig, nullptr);
  EXPECT_FLOAT_EQ(fig->x, 0);
  EXPECT_FLOAT_EQ(fig->y, 270);
  EXPECT_EQ(animation(), "idle-food");
  EXPECT_FLOAT_EQ(fig->alpha, 1);
}

// Each line restarts the timer: the cook talks until 100 ms after the last
// line's own length, counted from its start, however long the one before was.
TEST_F(Cook, EveryLineRestartsTheTalkingTime) {
  constexpr double kFrame = 1000.0 / 60;
  struct Case {
    double first, after, second;
  };
  for (Case c : {Case{1000, 500, 200}, Case{300, 100, 1000}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    cook->talkingAnimation(c.first);
    EXPECT_EQ(animation(), "speaking-food");
    e.run(c.after);
    cook->talkingAnimation(c.second);
    e.run(c.second + 100 - kFrame);
    EXPECT_EQ(animation(), "speaking-food");
    e.run(2 * kFrame);
    EXPECT_EQ(animation(), "idle-food");
    e.run(c.first + 100);
    EXPECT_EQ(animation(), "idle-food") << "the first line's timer is gone";
    EXPECT_EQ(eng::runtime().timers.count(), timersBefore);
  }
}

TEST_F(Cook, StoppingIdlesAtOnceAndTheLateTimerOnlyIdlesAgain) {
  cook->talkingAnimation(600);
  e.run(100);
  cook->stopTalkingAnimation();
  EXPECT_EQ(animation(), "idle-food");
  e.run(700);
  EXPECT_EQ(animation(), "idle-food");
}

// Removed while he talks: no timer of his is left, and the frames after it
// touch nothing of the figure (the sanitizer run watches).
TEST_F(Cook, RemovedWhileTalkingLeavesNoTimer) {
  cook->talkingAnimation(5000);
  e.run(100);
  cook->removeAnim();
  EXPECT_EQ(eng::runtime().timers.count(), timersBefore);
  e.run(100);
  EXPECT_EQ(find("dumpoFoodAnim"), nullptr);
  cook->talkingAnimation(300);
  cook->stopTalkingAnimation();
  cook->insertToScene();
  cook.reset();
  e.run(6000);
  EXPECT_EQ(eng::runtime().timers.count(), timersBefore);
}

// One finger drags one piece: a second finger on another piece, or on the held
// one, neither starts a drag nor takes the piece, and a finger that began during
// a drag starts none later.
TEST(FoodFingers, OneFingerDragsOnePiece) {
  auto& e = HeadlessEngine::get();
  auto& rt = eng::runtime();
  app().myData = MyData{};
  registerFoodGame();
  rt.scenes.gotoScene("foodgame", {"none", 0});
  e.run(500);
  auto* food1 = find("food1");
  auto* food4 = find("food4");
  ASSERT_TRUE(food1 && food4);
  auto at = [](eng::DisplayObject* o) { return std::make_pair(o->x, o->y); };
  using XY = std::pair<float, float>;

  e.touch(eng::Phase::Began, 237, 186, 1);
  e.frame();
  e.touch(eng::Phase::Moved, 237, 250, 1);
  e.frame();
  EXPECT_EQ(at(food1), (XY{237, 250}));

  e.touch(eng::Phase::Began, 352, 189, 2);  // on another piece
  e.touch(eng::Phase::Began, 237, 250, 3);  // on the held piece
  e.frame();
  e.touch(eng::Phase::Moved, 352, 260, 2);
  e.touch(eng::Phase::Moved, 300, 300, 3);
  e.frame();
  EXPECT_EQ(at(food4), (XY{352, 189}));
  EXPECT_EQ(at(food1), (XY{237, 250}));

  e.touch(eng::Phase::Moved, 240, 270, 1);
  e.frame();
  EXPECT_EQ(at(food1), (XY{240, 270}));
  e.touch(eng::Phase::Ended, 240, 270, 1);
  e.frame();
  e.touch(eng::Phase::Moved, 352, 280, 2);
  e.touch(eng::Phase::Moved, 240, 300, 3);
  e.frame();
  EXPECT_EQ(at(food4), (XY{352, 189})) << "finger 2 began during the drag";
  EXPECT_EQ(at(food1), (XY{240, 270}));
  e.touch(eng::Phase::Ended, 352, 280, 2);
  e.touch(eng::Phase::Cancelled, 240, 300, 3);
  e.frame();

  e.touch(eng::Phase::Began, 352, 189, 4);
  e.frame();
  e.touch(eng::Phase::Moved, 352, 260, 4);
  e.frame();
  EXPECT_EQ(at(food4), (XY{352, 260})) << "a new finger drags again";
  e.touch(eng::Phase::Ended, 352, 260, 4);
  e.frame();
}
