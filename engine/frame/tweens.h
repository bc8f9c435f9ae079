// Transitions: a property of a display object moved from one value to another
// over a time, with a delay and an easing. Each transition belongs to an owner
// (a scene, or 0 for the app) and dies with it; cancelling "all" cancels what
// the app started, never the scene manager's own effect, which does not use this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/widgets.h"
#include "engine/frame/timers.h"

namespace eng {

using TweenId = uint64_t;

enum class Prop { X, Y, Alpha, XScale, YScale, Rotation, ContentX, ContentY };

using Easing = double (*)(double t);  // 0..1 -> 0..1
namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double outExpo(double t);
double inExpo(double t);
double outBack(double t);
}  // namespace easing

struct TweenParams {
  std::optional<float> x, y, alpha, xScale, yScale, rotation;
  // Scroll views only: the content position.
  std::optional<float> contentX, contentY;
  double time = 500;  // ms
  double delay = 0;
  Easing easing = easing::linear;
  std::function<void()> onComplete;  // not called when cancelled or when the object is gone
};

// A transition of the alpha alone, the commonest there is.
TweenParams alphaTo(float alpha, double ms, std::function<void()> onComplete = {});

class Tweens : public ContentMotion {
 public:
  // Moves the given properties from their present values to these.
  TweenId to(const ObjectPtr& target, TweenParams p, OwnerId owner = 0);
  // Sets the properties to these values at once, then moves them back to the present ones.
  TweenId from(const ObjectPtr& target, TweenParams p, OwnerId owner = 0);
  void cancel(TweenId id);
  void cancel(const DisplayObject* target);  // every transition on that object
  void cancelOwner(OwnerId owner);
  void cancelAll();
  // A scroll view's content moved to `to`, easing out (ContentMotion).
  uint64_t moveContent(const ObjectPtr& view, Point to, double ms, std::function<void()> done) override;
  void stopContent(uint64_t id) override { cancel(id); }
  bool isActive(TweenId id) const;
  size_t count() const;
  // The scene each live transition was started under (see creationScene()).
  std::vector<OwnerId> liveOrigins() const;

  void update(double nowMs);
  void setNow(double nowMs) { now_ = nowMs; }
  double now() const { return now_; }

 private:
  struct Track {
    Prop prop;
    float from = 0, to = 0;
  };
  struct Tween {
    TweenId id;
    OwnerId owner;
    OwnerId origin = 0;
    ObjectRef target;
    std::vector<Track> tracks;
    bool started = false, dead = false, fromMode = false;
    double start, time;
    Easing easing;
    std::function<void()> onComplete;
    TweenParams pending;  // values to move to, read when the delay is over
  };
  TweenId add(const ObjectPtr& target, TweenParams p, OwnerId owner, bool fromMode);
  void begin(Tween& t, DisplayObject& obj);
  std::vector<Tween> tweens_;
  TweenId next_ = 1;
  double now_ = 0;
};

float getProp(const DisplayObject& o, Prop p);
void setProp(DisplayObject& o, Prop p, float v);

}  // namespace eng
