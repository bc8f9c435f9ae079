#include "engine/frame/timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Timers;

namespace {

// Runs frames at exactly 60 per second up to `untilMs`, as the headless platform does.
void runFrames(Timers& t, int& frame, double untilMs) {
  while (frame * 1000.0 / 60.0 < untilMs - 1e-9) {
    ++frame;
    t.update(frame * 1000.0 / 60.0);
  }
}

}  // namespace

TEST(Timers, FireAtFirstFrameAtOrAfterDeadlineInDeadlineOrder) {
  Timers t;
  std::vector<std::pair<std::string, double>> fired;
  t.performWithDelay(50, [&] { fired.push_back({"b", t.now()}); });
  t.performWithDelay(20, [&] { fired.push_back({"a", t.now()}); });
  t.performWithDelay(50, [&] { fired.push_back({"c", t.now()}); });  // same deadline: creation order
  int frame = 0;
  runFrames(t, frame, 100);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].first, "a");
  EXPECT_NEAR(fired[0].second, 2 * 1000.0 / 60.0, 1e-9);  // 20 ms -> frame 2 (33.3 ms)
  EXPECT_EQ(fired[1].first, "b");
  EXPECT_EQ(fired[2].first, "c");
  EXPECT_NEAR(fired[1].second, 50, 1e-9);  // frame 3 is exactly 50 ms
}

TEST(Timers, RepeatsDoNotDriftAndStopAfterTheirCount) {
  Timers t;
  std::vector<double> at;
  std::vector<int> counts;
  t.performWithDelay(
      25, [&](const eng::TimerEvent& e) { at.push_back(t.now()); counts.push_back(e.count); }, 8);
  int frame = 0;
  runFrames(t, frame, 1000);
  ASSERT_EQ(at.size(), 8u);
  for (size_t i = 0; i < at.size(); ++i) {
    double deadline = 25.0 * static_cast<double>(i + 1);
    // Never early, never later than one frame after its own deadline: the error does not add up.
    EXPECT_GE(at[i], deadline - 1e-9);
    EXPECT_LT(at[i], deadline + 1000.0 / 60.0);
    EXPECT_EQ(counts[i], static_cast<int>(i) + 1);
  }
}

TEST(Timers, ForeverUntilCancelledAndCancelInsideCallback) {
  Timers t;
  int n = 0;
  eng::TimerId id = 0;
  id = t.performWithDelay(
      10, [&](const eng::TimerEvent&) {
        if (++n == 5) t.cancel(id);
      },
      0);
  int frame = 0;
  runFrames(t, frame, 2000);
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(t.isActive(id));
}

TEST(Timers, PauseKeepsTheTimeLeft) {
  Timers t;
  double firedAt = -1;
  auto id = t.performWithDelay(100, [&] { firedAt = t.now(); });
  int frame = 0;
  runFrames(t, frame, 50);  // 50 ms gone, 50 left
  t.pause(id);
  EXPECT_TRUE(t.isPaused(id));
  runFrames(t, frame, 500);
  EXPECT_LT(firedAt, 0);
  EXPECT_NEAR(t.remaining(id), 50, 1e-9);
  t.resume(id);
  runFrames(t, frame, 1000);
  EXPECT_NEAR(firedAt, 550, 1000.0 / 60.0);
  EXPECT_GE(firedAt, 550 - 1e-9);
}

TEST(Timers, OwnersDieWithTheirTimers) {
  Timers t;
  int app = 0, scene = 0;
  t.performWithDelay(10, [&] { ++app; }, 0);
  t.performWithDelay(10, [&] { ++scene; }, 7);
  t.performWithDelay(20, [&] { ++scene; }, 7);
  t.cancelOwner(7);
  int frame = 0;
  runFrames(t, frame, 100);
  EXPECT_EQ(app, 1);
  EXPECT_EQ(scene, 0);
}

TEST(Timers, CallbacksMayAddTimersThatAreAlreadyDue) {
  Timers t;
  std::vector<int> order;
  t.performWithDelay(10, [&] {
    order.push_back(1);
    t.performWithDelay(0, [&] { order.push_back(2); });
  });
  int frame = 0;
  runFrames(t, frame, 17);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A delay started from a frame's time lands on a frame time when it is a whole number
// of frames: float noise in the sum must not push it a frame later (a 1200 ms wait
// started at 866.67 ms fires 72 frames on, at 2066.67 ms).
TEST(Timers, AWholeNumberOfFramesNeverSlipsAFrame) {
  Timers t;
  int frame = 0, late = 0;
  for (int start = 0; start < 400; ++start) {  // from 400 different frames
    runFrames(t, frame, t.now() + 1000.0 / 60.0 * (start % 7 + 1));
    int firedAt = 0;
    t.performWithDelay(1200, [&] { firedAt = frame; });
    int from = frame;
    runFrames(t, frame, t.now() + 1300);
    if (firedAt != from + 72) ++late;
  }
  EXPECT_EQ(late, 0);
}
