/*
 * Checks how transitions move an object's properties over time. Every test has its own Tweens,
 * whose clock starts at 0 and moves on only through update(), which takes an absolute time in ms,
 * so no real waiting is needed. Targets and parameters go in through to() or from(), and results
 * are read back from the objects.
 */
#include "engine/frame/tweens.h"

#include <gtest/gtest.h>

#include "engine/display/widgets.h"

using namespace eng;

TEST(Tweens, LinearValuesDelayAndCompletion) {
  Tweens tw;
  auto r = make<Rect>();
  r->x = 0;
  int done = 0;
  TweenParams p;
  p.x = 100;
  p.alpha = 0;
  p.time = 1000;
  p.delay = 200;
  p.onComplete = [&] { ++done; };
  tw.to(r, p);
  tw.update(100);
  EXPECT_FLOAT_EQ(r->x, 0);  // still in its delay
  // The 200 ms delay comes off first: (700 - 200) / 1000 = 0.5, so x and alpha are both halfway.
  tw.update(700);
  EXPECT_FLOAT_EQ(r->x, 50);
  EXPECT_FLOAT_EQ(r->alpha, 0.5f);
  EXPECT_EQ(done, 0);
  tw.update(1200);
  EXPECT_FLOAT_EQ(r->x, 100);
  EXPECT_FLOAT_EQ(r->alpha, 0);
  EXPECT_EQ(done, 1);
  tw.update(2000);
  EXPECT_EQ(done, 1);
}

TEST(Tweens, StartValuesAreReadWhenTheDelayEnds) {
  Tweens tw;
  auto r = make<Rect>();
  TweenParams p;
  p.y = 10;
  p.time = 100;
  p.delay = 100;
  tw.to(r, p);
  r->y = 50;  // moved by someone else before the transition starts
  // Halfway through its 100 ms after the delay, y has come from 50: 50 + (10 - 50) * 0.5 = 30.
  tw.update(150);
  EXPECT_FLOAT_EQ(r->y, 30);
}

TEST(Tweens, FromSetsStartAtOnceAndReturns) {
  Tweens tw;
  auto r = make<Rect>();
  r->xScale = 1;
  TweenParams p;
  p.xScale = 3;
  p.time = 100;
  tw.from(r, p);
  EXPECT_FLOAT_EQ(r->xScale, 3);
  tw.update(50);
  EXPECT_FLOAT_EQ(r->xScale, 2);
  tw.update(100);
  EXPECT_FLOAT_EQ(r->xScale, 1);
}

TEST(Tweens, CancelledOrGoneTargetsNeverComplete) {
  Tweens tw;
  int done = 0;
  TweenParams p;
  p.x = 5;
  p.time = 100;
  p.onComplete = [&] { ++done; };
  auto a = make<Rect>();
  auto id = tw.to(a, p);
  tw.cancel(id);
  {
    auto b = make<Rect>();
    tw.to(b, p);
  }  // b is freed: the transition must not touch it
  auto g = make<Group>();
  auto c = make<Rect>();
  g->insert(c);
  tw.to(c, p);
  c->removeSelf();  // removed from the display list
  auto d = make<Rect>();
  tw.to(d, p, 9);
  tw.cancelOwner(9);
  // 500 is past the end of all four transitions, and they share one onComplete, so a single
  // survivor would show in done.
  tw.update(500);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(a->x, 0);
  EXPECT_EQ(tw.count(), 0u);
}

TEST(Tweens, ScrollViewContentPositionAndRotation) {
  Tweens tw;
  auto sv = make<ScrollView>();
  sv->width = 100;
  sv->height = 50;
  TweenParams p;
  p.contentX = -200;
  p.rotation = 90;
  p.time = 100;
  tw.to(sv, p);
  tw.update(50);
  EXPECT_FLOAT_EQ(sv->getContentPosition().x, -100);
  EXPECT_FLOAT_EQ(sv->rotation, 45);
}

TEST(Tweens, CompletionMayStartAnotherTransition) {
  Tweens tw;
  auto r = make<Rect>();
  TweenParams second;
  second.x = 0;
  second.time = 100;
  TweenParams first;
  first.x = 100;
  first.time = 100;
  first.onComplete = [&] { tw.to(r, second); };
  tw.to(r, first);
  tw.update(100);
  EXPECT_FLOAT_EQ(r->x, 100);
  // The second transition began at 100 from x = 100, so 50 ms later it is halfway back to 0.
  tw.update(150);
  EXPECT_FLOAT_EQ(r->x, 50);
}
