#include "engine/display/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/display/touch.h"

namespace eng {

namespace {
ContentMotion* gMotion = nullptr;  // see useContentMotion()
}  // namespace

void useContentMotion(ContentMotion* motion) { gMotion = motion; }

// ---- Button

Button::Button() : Group(Kind::Button) {
  touch = [this](const TouchEvent& e) { return handle(e); };
}

void Button::setLook(ObjectPtr normalLook, ObjectPtr overLook) {
  if (normal) normal->removeSelf();
  if (over) over->removeSelf();
  normal = std::move(normalLook);
  over = std::move(overLook);
  if (normal) insert(normal);
  if (over) insert(over);
  showPressed(false);
}

void Button::showPressed(bool p) {
  pressed_ = p;
  if (normal) normal->isVisible = !p || !over;
  if (over) over->isVisible = p;
  // A button with one look still answers the finger: it sinks a little while held.
  if (normal && !over) normal->xScale = normal->yScale = p ? kPressedScale : 1.0f;
}

Bounds Button::contentBounds() const {
  // Hit and dump by the released look, so the button does not change size when pressed.
  if (!normal) return Group::contentBounds();
  Bounds b = normal->contentBounds();
  if (pressed_ && !over) {
    float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2, k = 1 / kPressedScale;
    b = {cx + (b.xMin - cx) * k, cy + (b.yMin - cy) * k, cx + (b.xMax - cx) * k, cy + (b.yMax - cy) * k};
  }
  return b;
}

bool Button::handle(const TouchEvent& e) {
  if (!isEnabled) return true;
  bool inside = contentBounds().contains(e.x, e.y);
  switch (e.phase) {
    case Phase::Began:
      touchInput().setFocus(this, e.id);
      showPressed(true);
      if (onPress) onPress();
      break;
    case Phase::Moved:
      showPressed(inside);
      break;
    case Phase::Ended: {
      bool wasPressed = pressed_;
      touchInput().setFocus(nullptr, e.id);
      showPressed(false);
      if (inside && wasPressed && onRelease) {
        auto fn = onRelease;  // the handler may remove the button
        fn();
      }
      break;
    }
    case Phase::Cancelled:
      touchInput().setFocus(nullptr, e.id);
      showPressed(false);
      break;
  }
  return true;
}

// ---- ScrollView

ScrollView::ScrollView() : Group(Kind::ScrollView), content_(make<Group>()) {
  content_->name = "content";
  Group::insert(content_);
  touch = [this](const TouchEvent& e) { return handle(e); };
  setContentPosition(0, 0);
}

Affine ScrollView::localTransform() const {
  return DisplayObject::localTransform() * Affine::translate(-anchorX * width, -anchorY * height);
}

Bounds ScrollView::localBox() const { return {0, 0, width, height}; }

Bounds ScrollView::contentBounds() const { return worldTransform().map(localBox()); }

bool ScrollView::hitTest(float cx, float cy) const { return contentBounds().contains(cx, cy); }

void ScrollView::setContentPosition(float cx, float cy) {
  content_->x = cx;
  content_->y = cy;
}

Point ScrollView::minPosition() const {
  float w = scrollWidth, h = scrollHeight;
  if (w <= 0 || h <= 0) {
    // The content's own extent, measured from the viewport's top-left corner.
    Bounds b = content_->worldTransform().inverse().map(content_->contentBounds());
    if (w <= 0) w = b.empty() ? 0 : b.xMax;
    if (h <= 0) h = b.empty() ? 0 : b.yMax;
  }
  return {std::min(0.0f, width - w), std::min(0.0f, height - h)};
}

void ScrollView::scrollToPosition(float cx, float cy, double ms, ContentMotion* motion, std::function<void()> done) {
  stopOwnMotion();  // asked for a place: a glide or spring-back under way gives way
  if (ms <= 0 || !motion) {
    setContentPosition(cx, cy);
    if (done) done();
    return;
  }
  motion->moveContent(std::static_pointer_cast<DisplayObject>(shared_from_this()), {cx, cy}, ms, std::move(done));
}

void ScrollView::takeFocus(const TouchEvent& e, bool fromTouchStart) {
  touchInput().setFocus(this, e.id);
  dragging_ = true;
  dragStart_ = {e.x, e.y};
  contentStart_ = getContentPosition();
  samples_.assign(1, {e.time, e.x, e.y});
  if (fromTouchStart && e.phase == Phase::Moved) {
    dragStart_ = {e.xStart, e.yStart};
    handle(e);
  }
}

static float rubber(float pos, float lo, float hi, bool bounce) {
  if (pos > hi) return bounce ? hi + (pos - hi) * 0.5f : hi;
  if (pos < lo) return bounce ? lo + (pos - lo) * 0.5f : lo;
  return pos;
}

void ScrollView::stopOwnMotion() {
  if (ownTween_ && gMotion) gMotion->stopContent(ownTween_);
  ownTween_ = 0;
}

bool ScrollView::handle(const TouchEvent& e) {
  switch (e.phase) {
    case Phase::Began:
      // A finger on gliding content stops it where it is.
      if (isMomentumEnabled) stopOwnMotion();
      takeFocus(e);
      break;
    case Phase::Moved: {
      if (!dragging_) takeFocus(e);
      Point lo = minPosition();
      Point pos = contentStart_;
      if (!horizontalScrollDisabled) pos.x = rubber(contentStart_.x + (e.x - dragStart_.x), lo.x, 0, isBounceEnabled);
      if (!verticalScrollDisabled) pos.y = rubber(contentStart_.y + (e.y - dragStart_.y), lo.y, 0, isBounceEnabled);
      setContentPosition(pos.x, pos.y);
      samples_.push_back({e.time, e.x, e.y});
      std::erase_if(samples_, [&](const Sample& s) { return s.t < e.time - kFlickWindowMs; });
      break;
    }
    case Phase::Ended:
    case Phase::Cancelled:
      release(e);
      break;
  }
  return true;
}

void ScrollView::release(const TouchEvent& e) {
  dragging_ = false;
  touchInput().setFocus(nullptr, e.id);
  Point lo = minPosition();
  Point pos = getContentPosition();
  Point rest{std::clamp(pos.x, lo.x, 0.0f), std::clamp(pos.y, lo.y, 0.0f)};
  // Pulled past an end: it springs back (or, without bounce, never went past).
  if (rest.x != pos.x || rest.y != pos.y) {
    springTo(rest);
    return;
  }
  if (!isMomentumEnabled || samples_.empty()) return;
  // The speed over the last moments of the touch; a finger that stopped before lifting has none.
  samples_.push_back({e.time, e.x, e.y});
  std::erase_if(samples_, [&](const Sample& s) { return s.t < e.time - kFlickWindowMs; });
  const Sample &a = samples_.front(), &b = samples_.back();
  samples_.clear();
  double dt = b.t - a.t;
  if (dt <= 0) return;
  Point v{horizontalScrollDisabled ? 0 : static_cast<float>((b.x - a.x) / dt),
          verticalScrollDisabled ? 0 : static_cast<float>((b.y - a.y) / dt)};
  if (std::hypot(v.x, v.y) < kMinFlickSpeed) return;
  glide(v);
}

void ScrollView::springTo(Point rest) {
  if (!gMotion) return;
  ownTween_ = gMotion->moveContent(std::static_pointer_cast<DisplayObject>(shared_from_this()), rest, kBounceBackMs, {});
}

void ScrollView::glide(Point v) {
  Point lo = minPosition();
  Point pos = getContentPosition();
  auto k = static_cast<float>(kGlideTimeConstantMs);
  Point target{pos.x + v.x * k, pos.y + v.y * k};
  Point end{std::clamp(target.x, lo.x, 0.0f), std::clamp(target.y, lo.y, 0.0f)};
  // Past an end the glide runs on a little (a quarter of what is left, at most
  // kMaxOvershoot) and springs back from there.
  auto overshoot = [&](float t, float e) {
    if (!isBounceEnabled || t == e) return e;
    float past = std::min(std::fabs(t - e) * 0.25f, kMaxOvershoot);
    return t > e ? e + past : e - past;
  };
  Point stop{overshoot(target.x, end.x), overshoot(target.y, end.y)};
  // Decelerating evenly from v (outQuad starts at twice the mean speed), so a
  // shortened glide takes proportionally less time.
  float full = std::hypot(target.x - pos.x, target.y - pos.y);
  float run = std::hypot(stop.x - pos.x, stop.y - pos.y);
  if (run < 0.5f) return;
  double ms = 2 * kGlideTimeConstantMs * run / full;
  if (!gMotion) return;
  std::weak_ptr<DisplayObject> self = weak_from_this();
  std::function<void()> then;
  if (stop.x != end.x || stop.y != end.y)
    then = [self, end] {
      if (auto s = std::static_pointer_cast<ScrollView>(self.lock())) s->springTo(end);
    };
  ownTween_ = gMotion->moveContent(std::static_pointer_cast<DisplayObject>(shared_from_this()), stop, ms, std::move(then));
}

}  // namespace eng
