// The bars of the shape-tracing game: each takes touches on its own turned
// shape, and while a side may be traced a little beyond its long edges.
#pragma once

#include <memory>
#include <vector>

#include "engine/display/display.h"

namespace tarimbo::tracing {

// What a bar's neighbours ask of it: whether a point lies on its own drawn shape.
class BarShape {
 public:
  virtual ~BarShape() = default;
  virtual bool onOwnShape(float x, float y) const = 0;

  float touchSlop = 0;
  std::shared_ptr<const std::vector<std::weak_ptr<const BarShape>>> family;
};

// A bar that takes touches on itself however it is turned (the engine's own
// test is the upright box on screen, which for a slanted bar covers half the
// triangle), plus `touchSlop` points on either side of its width, so a small
// finger does not have to land on a 10-point stroke. The margin only serves
// where no bar of its family is touched on its own shape: at the corners, where
// children aim, a touch on a bar's drawn end goes to that bar.
template <class Base>
class TraceBar : public Base, public BarShape {
 public:
  bool onOwnShape(float cx, float cy) const override { return this->isVisible && within(cx, cy, 0); }
  bool hitTest(float cx, float cy) const override {
    if (within(cx, cy, 0)) return true;
    if (touchSlop <= 0 || !within(cx, cy, touchSlop)) return false;
    if (family)
      for (auto& w : *family)
        if (auto b = w.lock(); b && b.get() != this && b->onOwnShape(cx, cy)) return false;
    return true;
  }

 private:
  bool within(float cx, float cy, float slop) const {
    eng::Bounds box = this->localBox();
    if (box.empty()) return false;
    eng::Point p = this->worldTransform().inverse().apply({cx, cy});
    return p.x >= box.xMin - slop && p.x <= box.xMax + slop && p.y >= box.yMin && p.y <= box.yMax;
  }
};

// A bar as the game holds it: square-ended (a `rect`) or, with a corner radius, a `roundedRect`.
using TraceBarPtr = std::shared_ptr<eng::Rect>;
TraceBarPtr newTraceBar(float cornerRadius);

// Makes the bars one family (see TraceBar).
void joinBars(const std::vector<TraceBarPtr>& bars);
void setTouchSlop(const std::vector<TraceBarPtr>& bars, float slop);

// How far past its edges a bar takes touches while it may be traced.
inline constexpr float kBarTouchSlop = 10;

}  // namespace tarimbo::tracing
