/*
 * Drives timed changes of display object properties from the frame clock, along with the easing
 * curves they use. A new transition is stored with a start time counted from the last time the
 * clock was set; update() then waits out the delay, turns the requested values into from/to tracks
 * and writes an eased value each frame. Cancelling only marks a transition dead, and update()
 * removes the dead ones after its walk, so callbacks may cancel or start transitions while it
 * runs.
 */
#include "engine/frame/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/display/widgets.h"

namespace eng {

namespace easing {
double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return t * (2 - t); }
// The halves meet at t = 0.5, where both give 0.5.
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
// The formula alone would stop at 1 - 2^-10, about 0.999, so the end is pinned to 1.
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
// Overshoots before settling: it peaks near 1.1 at about t = 0.58, then comes back to 1.
double outBack(double t) {
  const double s = 1.70158;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
}  // namespace easing

TweenParams alphaTo(float alpha, double ms, std::function<void()> onComplete) {
  TweenParams p;
  p.alpha = alpha;
  p.time = ms;
  p.onComplete = std::move(onComplete);
  return p;
}

float getProp(const DisplayObject& o, Prop p) {
  switch (p) {
    case Prop::X: return o.x;
    case Prop::Y: return o.y;
    case Prop::Alpha: return o.alpha;
    case Prop::XScale: return o.xScale;
    case Prop::YScale: return o.yScale;
    case Prop::Rotation: return o.rotation;
    case Prop::ContentX:
    case Prop::ContentY:
      if (auto* s = dynamic_cast<const ScrollView*>(&o)) {
        Point c = s->getContentPosition();
        return p == Prop::ContentX ? c.x : c.y;
      }
      return 0;
  }
  return 0;
}

void setProp(DisplayObject& o, Prop p, float v) {
  switch (p) {
    case Prop::X: o.x = v; break;
    case Prop::Y: o.y = v; break;
    // An overshooting easing can pass the ends: a fade to 1 with outBack would reach about 1.1.
    case Prop::Alpha: o.alpha = std::clamp(v, 0.0f, 1.0f); break;
    case Prop::XScale: o.xScale = v; break;
    case Prop::YScale: o.yScale = v; break;
    case Prop::Rotation: o.rotation = v; break;
    case Prop::ContentX:
    case Prop::ContentY:
      if (auto* s = dynamic_cast<ScrollView*>(&o)) {
        // The position is set as a pair, so the other axis is read first and written back
        // unchanged.
        Point c = s->getContentPosition();
        if (p == Prop::ContentX) c.x = v;
        else c.y = v;
        s->setContentPosition(c.x, c.y);
      }
      break;
  }
}

static void eachParam(const TweenParams& p, const std::function<void(Prop, float)>& fn) {
  if (p.x) fn(Prop::X, *p.x);
  if (p.y) fn(Prop::Y, *p.y);
  if (p.alpha) fn(Prop::Alpha, *p.alpha);
  if (p.xScale) fn(Prop::XScale, *p.xScale);
  if (p.yScale) fn(Prop::YScale, *p.yScale);
  if (p.rotation) fn(Prop::Rotation, *p.rotation);
  if (p.contentX) fn(Prop::ContentX, *p.contentX);
  if (p.contentY) fn(Prop::ContentY, *p.contentY);
}

uint64_t Tweens::moveContent(const ObjectPtr& view, Point to, double ms, std::function<void()> done) {
  TweenParams p;
  p.contentX = to.x;
  p.contentY = to.y;
  p.time = ms;
  p.easing = easing::outQuad;
  p.onComplete = std::move(done);
  return this->to(view, std::move(p));
}

TweenId Tweens::to(const ObjectPtr& target, TweenParams p, OwnerId owner) { return add(target, std::move(p), owner, false); }
TweenId Tweens::from(const ObjectPtr& target, TweenParams p, OwnerId owner) { return add(target, std::move(p), owner, true); }

std::vector<OwnerId> Tweens::liveOrigins() const {
  std::vector<OwnerId> out;
  for (auto& t : tweens_)
    if (!t.dead) out.push_back(t.origin);
  return out;
}

TweenId Tweens::add(const ObjectPtr& target, TweenParams p, OwnerId owner, bool fromMode) {
  // Ids start at 1, so 0 matches no transition and is harmless to pass to cancel() or isActive().
  if (!target) return 0;
  Tween t;
  t.id = next_++;
  t.owner = owner;
  t.origin = creationScene();
  t.target = target;
  t.fromMode = fromMode;
  t.start = now_ + std::max(0.0, p.delay);
  t.time = std::max(0.0, p.time);
  t.easing = p.easing ? p.easing : easing::linear;
  t.onComplete = std::move(p.onComplete);
  // Moved last, because the lines above still read from p.
  t.pending = std::move(p);
  // A "from" transition shows its start values at once, even during its delay.
  if (fromMode) {
    begin(t, *target);
  }
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

void Tweens::begin(Tween& t, DisplayObject& obj) {
  t.started = true;
  t.tracks.clear();
  eachParam(t.pending, [&](Prop prop, float v) {
    // Read when the transition begins, so a delayed "to" starts from wherever the object is by
    // then. With x at 10 and 50 given, "to" records 10 to 50; "from" records 50 to 10 and puts x
    // at 50.
    float now = getProp(obj, prop);
    if (t.fromMode) {
      t.tracks.push_back({prop, v, now});
      setProp(obj, prop, v);
    } else {
      t.tracks.push_back({prop, now, v});
    }
  });
}

void Tweens::cancel(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) t.dead = true;
}

void Tweens::cancel(const DisplayObject* target) {
  // Transitions whose object no longer exists are marked too, as they have nothing left to move.
  for (auto& t : tweens_)
    if (auto o = t.target.lock(); !o || o.get() == target) t.dead = true;
}

void Tweens::cancelOwner(OwnerId owner) {
  for (auto& t : tweens_)
    if (t.owner == owner) t.dead = true;
}

void Tweens::cancelAll() {
  for (auto& t : tweens_) t.dead = true;
}

// A transition still waiting out its delay counts as active.
bool Tweens::isActive(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id && !t.dead; });
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

void Tweens::update(double nowMs) {
  now_ = nowMs;
  // Walk by index: completions may start new transitions (they begin next frame).
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tweens_[i].dead || now_ < tweens_[i].start) continue;
    auto obj = tweens_[i].target.lock();
    // Ends without calling onComplete.
    if (!obj || obj->removed()) {
      tweens_[i].dead = true;
      continue;
    }
    // A "from" transition has already begun in add(); beginning again would take its start value
    // for its destination.
    if (!tweens_[i].started) begin(tweens_[i], *obj);
    Tween& t = tweens_[i];
    // A zero time finishes at once and avoids the division. Started at 100 for 200 ms, a frame at
    // 150 gives k = 0.25, which outQuad turns into 0.4375: x going from 10 to 50 is at 27.5.
    double k = t.time <= 0 ? 1.0 : std::clamp((now_ - t.start) / t.time, 0.0, 1.0);
    double e = k >= 1 ? 1.0 : t.easing(k);
    for (auto& tr : t.tracks) setProp(*obj, tr.prop, static_cast<float>(tr.from + (tr.to - tr.from) * e));
    if (k >= 1) {
      // Marked before the callback, so isActive() and count() called from it see this one as
      // finished. The callback is moved to a local because adding transitions may reallocate the
      // vector that held it.
      t.dead = true;
      auto done = std::move(t.onComplete);
      if (done) done();  // may add tweens: `t` is not used after this
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }), tweens_.end());
}

}  // namespace eng
