#include "engine/display/touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/runtime.h"
#include "engine/display/widgets.h"
#include "tests/support/engine_up.h"

using namespace eng;

namespace {

// An engine of its own whose touches go to a root of the test's.
struct Stage {
  test::EngineUp up;
  std::shared_ptr<Group> root = make<Group>();
  TouchInput& in = up->touch;
  std::vector<std::string> log;
  Stage() {
    in.setRoot(root.get());
    in.setEnabled(true);
  }
  ~Stage() { in.setRoot(nullptr); }
  std::shared_ptr<Rect> rect(const std::string& name, float x, float y, float w, float h, bool consume,
                             Group* parent = nullptr) {
    auto r = make<Rect>();
    r->name = name;
    r->x = x;
    r->y = y;
    r->width = w;
    r->height = h;
    r->touch = [this, name, consume](const TouchEvent& e) {
      log.push_back(name + ":" + phaseName(e.phase));
      return consume;
    };
    (parent ? parent : root.get())->insert(r);
    return r;
  }
  void send(Phase p, float x, float y, double t = 0) { in.deliver(p, x, y, 0, t); }
};

// A view 200 x 100 at the origin scrolling one way only, with one rectangle of
// content 200 wide and `contentHeight` high when that is given.
std::shared_ptr<ScrollView> newView(Stage& s, bool horizontal, float contentHeight = 0) {
  auto sv = make<ScrollView>();
  sv->anchorX = sv->anchorY = 0;
  sv->width = 200;
  sv->height = 100;
  (horizontal ? sv->verticalScrollDisabled : sv->horizontalScrollDisabled) = true;
  s.root->insert(sv);
  if (contentHeight > 0) {
    auto content = make<Rect>();
    content->anchorX = content->anchorY = 0;
    content->width = 200;
    content->height = contentHeight;
    sv->content().insert(content);
  }
  return sv;
}

}  // namespace

TEST(Touch, TopMostFirstThenDownUntilConsumed) {
  Stage s;
  s.rect("bottom", 50, 50, 100, 100, true);
  s.rect("middle", 50, 50, 100, 100, false);
  s.rect("top", 50, 50, 100, 100, false);
  s.rect("elsewhere", 300, 300, 10, 10, true);
  s.send(Phase::Began, 50, 50);
  EXPECT_EQ(s.log, (std::vector<std::string>{"top:began", "middle:began", "bottom:began"}));
}

TEST(Touch, GroupsAnswerAfterTheirChildren) {
  Stage s;
  auto g = make<Group>();
  g->x = 100;
  s.root->insert(g);
  s.rect("child", 0, 0, 20, 20, false, g.get());
  g->touch = [&](const TouchEvent&) {
    s.log.push_back("group");
    return true;
  };
  s.send(Phase::Began, 100, 0);
  s.send(Phase::Began, 0, 0);  // outside every child: the group is not hit
  EXPECT_EQ(s.log, (std::vector<std::string>{"child:began", "group"}));
}

TEST(Touch, InvisibleAndTransparentObjectsGetNoTouchUnlessHitTestable) {
  struct Case {
    bool visible;
    float alpha;
    bool hitTestable;
    bool receives;
  } cases[] = {
      {true, 1, false, true},     {false, 1, false, false}, {true, 0, false, false},
      {true, 0.01f, false, true}, {true, 0, true, true},    {false, 1, true, true},
  };
  for (auto& c : cases) {
    Stage s;
    auto r = s.rect("r", 0, 0, 10, 10, true);
    r->isVisible = c.visible;
    r->alpha = c.alpha;
    r->isHitTestable = c.hitTestable;
    s.send(Phase::Began, 0, 0);
    EXPECT_EQ(!s.log.empty(), c.receives) << "visible " << c.visible << " alpha " << c.alpha;
  }
}

TEST(Touch, FocusGetsTheRestOfTheTouchAlone) {
  Stage s;
  s.rect("under", 0, 0, 400, 400, true);
  auto r = s.rect("r", 0, 0, 10, 10, true);
  r->touch = [&](const TouchEvent& e) {
    s.log.push_back(std::string("r:") + phaseName(e.phase));
    if (e.phase == Phase::Began) s.in.setFocus(r.get(), e.id);
    return true;
  };
  s.send(Phase::Began, 0, 0);
  s.send(Phase::Moved, 150, 150);  // far outside r, over "under"
  s.send(Phase::Ended, 150, 150);
  EXPECT_EQ(s.log, (std::vector<std::string>{"r:began", "r:moved", "r:ended"}));
}

// Focus holds even when the focused handler consumes nothing: once it is taken, neither
// the objects below nor the runtime listeners (the pages' swipe detectors) see the rest
// of the touch (the began that took it went on down as any unconsumed touch does).
TEST(Touch, AFocusedTouchReachesNoRuntimeListener) {
  Stage s;
  s.rect("under", 0, 0, 400, 400, false);
  auto r = s.rect("r", 0, 0, 10, 10, false);
  r->touch = [&](const TouchEvent& e) {
    s.log.push_back(std::string("r:") + phaseName(e.phase));
    if (e.phase == Phase::Began) s.in.setFocus(r.get(), e.id);
    return false;
  };
  std::vector<std::string> heard;
  auto id = s.in.addRuntimeListener([&](const TouchEvent& e) {
    heard.push_back(phaseName(e.phase));
    return false;
  });
  s.send(Phase::Began, 0, 0);
  s.send(Phase::Moved, 150, 150);
  s.send(Phase::Ended, 150, 150);
  EXPECT_EQ(s.log, (std::vector<std::string>{"r:began", "under:began", "r:moved", "r:ended"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"began"}));
  s.in.removeRuntimeListener(id);
}

TEST(Touch, RemovedFocusAndHandlersRemovingOthersAreSafe) {
  Stage s;
  auto low = s.rect("low", 0, 0, 10, 10, true);
  auto high = s.rect("high", 0, 0, 10, 10, false);
  std::weak_ptr<Rect> lowRef = low, highRef = high;
  high->touch = [&, lowRef, highRef](const TouchEvent& e) {
    auto h = highRef.lock();
    s.in.setFocus(h.get(), e.id);
    if (auto l = lowRef.lock()) l->removeSelf();
    h->removeSelf();  // the handler running now is destroyed with it
    return false;
  };
  low.reset();
  s.send(Phase::Began, 0, 0);
  high.reset();  // the focused object is gone now
  s.send(Phase::Moved, 1, 1);
  s.send(Phase::Ended, 1, 1);
  EXPECT_TRUE(s.log.empty());
}

TEST(Touch, TapIsAShortTouchReleasedWithoutMoving) {
  struct Case {
    float moveTo;
    double upAt;
    bool tap;
  } cases[] = {{0, 50, true}, {3, 50, true}, {30, 50, false}, {0, 5000, false}};
  for (auto& c : cases) {
    Stage s;
    auto r = s.rect("r", 50, 50, 100, 100, true);
    int taps = 0;
    r->tap = [&](const TapEvent&) {
      ++taps;
      return true;
    };
    s.send(Phase::Began, 50, 50, 0);
    s.send(Phase::Moved, 50 + c.moveTo, 50, 10);
    s.send(Phase::Moved, 50, 50, 20);
    s.send(Phase::Ended, 50, 50, c.upAt);
    EXPECT_EQ(taps == 1, c.tap) << "moved " << c.moveTo << " up at " << c.upAt;
  }
}

TEST(Touch, DisabledDuringASceneChangeAndRuntimeListenersLast) {
  Stage s;
  s.rect("r", 0, 0, 10, 10, false);
  int runtimeSeen = 0;
  auto id = s.in.addRuntimeListener([&](const TouchEvent&) {
    ++runtimeSeen;
    return true;
  });
  s.in.setEnabled(false);
  s.send(Phase::Began, 0, 0);
  s.in.setEnabled(true);
  s.send(Phase::Ended, 0, 0);  // its began was ignored: so is the rest
  EXPECT_TRUE(s.log.empty());
  s.send(Phase::Began, 0, 0);
  EXPECT_EQ(s.log, (std::vector<std::string>{"r:began"}));
  EXPECT_EQ(runtimeSeen, 1);
  s.in.removeRuntimeListener(id);
}

TEST(Button, ActsOnReleaseOverItselfOnly) {
  struct Case {
    float upX;
    Phase end;
    int releases;
  } cases[] = {{10, Phase::Ended, 1}, {300, Phase::Ended, 0}, {10, Phase::Cancelled, 0}};
  for (auto& c : cases) {
    Stage s;
    auto b = make<Button>();
    auto look = make<Rect>();
    look->width = 40;
    look->height = 40;
    b->setLook(look, nullptr);
    b->x = 10;
    b->y = 10;
    s.root->insert(b);
    int releases = 0;
    b->onRelease = [&] { ++releases; };
    s.send(Phase::Began, 10, 10);
    EXPECT_TRUE(b->pressed());
    EXPECT_LT(look->xScale, 1);  // it sinks under the finger
    EXPECT_FLOAT_EQ(b->contentBounds().xMax, 30);  // but answers over its whole size
    s.send(Phase::Moved, c.upX, 10);
    s.send(c.end, c.upX, 10);
    EXPECT_EQ(releases, c.releases);
    EXPECT_FALSE(b->pressed());
    EXPECT_FLOAT_EQ(look->xScale, 1);
  }
}

TEST(ScrollView, DragScrollsAndAChildCanHandItsTouchOver) {
  Stage s;
  auto sv = newView(s, true);
  sv->isBounceEnabled = false;
  // A row of five thumbnails, 100 wide: 500 of content in a 200 wide view.
  std::vector<std::shared_ptr<Rect>> thumbs;
  int chosen = 0;
  for (int i = 0; i < 5; ++i) {
    auto t = make<Rect>();
    t->anchorX = t->anchorY = 0;
    t->x = 100.0f * static_cast<float>(i);
    t->width = 100;
    t->height = 100;
    t->touch = [&, raw = t.get()](const TouchEvent& e) {
      if (e.phase == Phase::Moved && std::abs(e.x - e.xStart) > 10) {
        sv->takeFocus(e);
        return true;
      }
      if (e.phase == Phase::Ended) ++chosen;
      return true;
    };
    sv->content().insert(t);
    thumbs.push_back(t);
  }
  // A touch that does not move is the thumbnail's.
  s.send(Phase::Began, 50, 50);
  s.send(Phase::Ended, 50, 50);
  EXPECT_EQ(chosen, 1);
  // Dragging from a thumbnail hands the touch to the view, which scrolls.
  s.send(Phase::Began, 150, 50);
  s.send(Phase::Moved, 130, 50);
  s.send(Phase::Moved, 50, 50);
  s.send(Phase::Ended, 50, 50);
  EXPECT_EQ(chosen, 1);
  EXPECT_FLOAT_EQ(sv->getContentPosition().x, -80);
  EXPECT_FLOAT_EQ(sv->getContentPosition().y, 0);
  // Past the end it stops there when bounce is off.
  s.send(Phase::Began, 150, 50);
  s.send(Phase::Moved, 120, 50);
  s.send(Phase::Moved, -400, 50);
  s.send(Phase::Ended, -400, 50);
  EXPECT_FLOAT_EQ(sv->getContentPosition().x, -300);
  // Content outside the viewport cannot be touched.
  EXPECT_TRUE(s.in.hits(250, 50).empty());
}

TEST(ScrollView, PulledPastItsEndItSpringsBackWithBounce) {
  Stage s;
  auto sv = newView(s, false, 400);
  s.send(Phase::Began, 50, 20);
  s.send(Phase::Moved, 50, 80);
  EXPECT_GT(sv->getContentPosition().y, 0);  // pulled down past the top, with some give
  EXPECT_LT(sv->getContentPosition().y, 60);
  s.send(Phase::Ended, 50, 80);
  auto& tweens = eng::runtime().tweens;
  double t = tweens.now();
  tweens.update(t + ScrollView::kBounceBackMs + 1);
  EXPECT_FLOAT_EQ(sv->getContentPosition().y, 0);
  EXPECT_FLOAT_EQ(sv->getContentPosition().x, 0);
}

namespace {

// A view 100 high over 1000 points of content, scrolling vertically.
std::shared_ptr<ScrollView> tallView(Stage& s, bool momentum) {
  auto sv = newView(s, false, 1000);
  sv->isMomentumEnabled = momentum;
  return sv;
}

// Drags the content up by `dy` at 1 point per ms and lifts the finger `holdMs` after the last move.
void flick(Stage& s, float dy, double holdMs = 0) {
  double t = 10000;
  s.send(Phase::Began, 50, 90, t);
  for (int i = 1; i <= 4; ++i) s.send(Phase::Moved, 50, 90 - dy * static_cast<float>(i) / 4, t + dy * i / 4);
  s.send(Phase::Ended, 50, 90 - dy, t + dy + holdMs);
}

void settle() {
  auto& tweens = eng::runtime().tweens;
  for (int i = 0; i < 200; ++i) tweens.update(tweens.now() + 16);
}

}  // namespace

TEST(ScrollViewMomentum, AFlickGlidesOnAndStopsAtTheEndOrSpringsBackFromPastIt) {
  const float glide = static_cast<float>(ScrollView::kGlideTimeConstantMs);  // at 1 point per ms
  struct Case {
    const char* what;
    bool momentum;
    float startAt;  // content position before the flick
    double holdMs;  // still finger before lifting
    float restsAt;
  };
  const Case cases[] = {
      {"momentum off: where the finger left it", false, 0, 0, -40},
      {"a flick glides on at its speed", true, 0, 0, -40 - glide},
      {"a finger held still before lifting does not glide", true, 0, 150, -40},
      {"a flick past the end runs over and springs back to it", true, -800, 0, -900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s;
    auto& tweens = s.up->runtime.tweens;
    auto sv = tallView(s, c.momentum);
    sv->setContentPosition(0, c.startAt);
    float lowest = c.startAt;
    flick(s, 40, c.holdMs);
    for (int i = 0; i < 200; ++i) {
      tweens.update(tweens.now() + 16);
      lowest = std::min(lowest, sv->getContentPosition().y);
    }
    EXPECT_NEAR(sv->getContentPosition().y, c.restsAt, 1);
    if (c.restsAt == -900) {
      EXPECT_LT(lowest, -900.5f);  // it did run past the end
    }
    EXPECT_GE(lowest, -900 - ScrollView::kMaxOvershoot - 0.01f);
  }
}

TEST(ScrollViewMomentum, AFingerOnGlidingContentStopsItThere) {
  Stage s;
  auto& tweens = s.up->runtime.tweens;
  auto sv = tallView(s, true);
  flick(s, 40);
  tweens.update(tweens.now() + 100);
  float caught = sv->getContentPosition().y;
  EXPECT_LT(caught, -41);
  s.send(Phase::Began, 50, 50, 20000);
  settle();
  EXPECT_FLOAT_EQ(sv->getContentPosition().y, caught);
  s.send(Phase::Ended, 50, 50, 20300);
  settle();
  EXPECT_FLOAT_EQ(sv->getContentPosition().y, caught);
}

TEST(Touch, FingersAreTouchesOfTheirOwn) {
  Stage s;
  auto a = s.rect("a", 0, 0, 10, 10, true);
  auto b = s.rect("b", 100, 100, 10, 10, true);
  int tapsA = 0, tapsB = 0;
  a->tap = [&](const TapEvent&) { return ++tapsA, true; };
  b->tap = [&](const TapEvent&) { return ++tapsB, true; };
  a->touch = [&](const TouchEvent& e) {
    s.log.push_back("a:" + std::string(phaseName(e.phase)) + ":" + std::to_string(e.id));
    if (e.phase == Phase::Began) s.in.setFocus(a.get(), e.id);
    return true;
  };
  // Finger 1 holds a (with focus) while finger 2 taps b; then finger 1 moves off a and lifts.
  s.in.deliver(Phase::Began, 5, 5, 1, 0);
  s.in.deliver(Phase::Began, 105, 105, 2, 10);
  s.in.deliver(Phase::Ended, 105, 105, 2, 40);
  s.in.deliver(Phase::Moved, 200, 200, 1, 50);
  s.in.deliver(Phase::Ended, 200, 200, 1, 60);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a:began:1", "b:began", "b:ended", "a:moved:1", "a:ended:1"}));
  EXPECT_EQ(tapsB, 1);
  EXPECT_EQ(tapsA, 0);  // finger 1 moved away: no tap
  EXPECT_EQ(s.in.focus(1), nullptr);

  // Letting go of a finger that is not down leaves nothing behind: its stray end is no tap.
  s.in.setFocus(nullptr, 7);
  EXPECT_EQ(s.in.focus(7), nullptr);
  s.in.deliver(Phase::Ended, 5, 5, 7, 70);
  EXPECT_EQ(tapsA, 0);
}
