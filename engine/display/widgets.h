// Push buttons and scroll views, built on the display list and the touch rules.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display.h"

namespace eng {

// What moves a scroll view's content over time, easing out: the engine's transitions,
// handed over by the runtime while it runs (none: a view's own glides and spring-backs
// do not start).
class ContentMotion {
 public:
  virtual uint64_t moveContent(const ObjectPtr& view, Point to, double ms, std::function<void()> done) = 0;
  virtual void stopContent(uint64_t id) = 0;

 protected:
  ~ContentMotion() = default;
};
void useContentMotion(ContentMotion* motion);

// A push button: acts on release over itself; a release elsewhere or a
// cancelled touch does nothing. Its look is two children, `normal` and `over`
// (either may be empty), shown while released and while pressed.
class Button : public Group {
 public:
  static constexpr float kPressedScale = 0.92f;
  Button();
  ObjectPtr normal, over;
  std::function<void()> onPress;
  std::function<void()> onRelease;
  bool isEnabled = true;
  bool pressed() const { return pressed_; }
  void setLook(ObjectPtr normalLook, ObjectPtr overLook);
  Bounds contentBounds() const override;

 private:
  bool handle(const TouchEvent& e);
  void showPressed(bool p);
  bool pressed_ = false;
};

// A clipped viewport onto a content group that the user drags. With momentum on,
// a flick carries the content on after the finger lifts, slowing to rest, and
// (with bounce) runs a little past an end before springing back.
class ScrollView : public Group {
 public:
  ScrollView();
  float width = 0, height = 0;  // the viewport, anchored like any object
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  bool isBounceEnabled = true;
  bool isMomentumEnabled = false;
  bool hideBackground = false;
  Color backgroundColor{1, 1, 1, 1};
  // The size the content may be scrolled over; 0 = the content's own extent.
  float scrollWidth = 0, scrollHeight = 0;

  // The content group: insert children here; its x, y is the content position
  // (0, 0 at rest, negative when scrolled right or down).
  Group& content() { return *content_; }
  std::shared_ptr<Group> contentPtr() { return content_; }
  Point getContentPosition() const { return {content_->x, content_->y}; }
  void setContentPosition(float cx, float cy);
  // Scrolls to a content position over `ms` (0: at once), with the motion given;
  // a glide or spring-back of the view's own stops first.
  void scrollToPosition(float cx, float cy, double ms, ContentMotion* motion = nullptr, std::function<void()> done = {});
  // A child hands its touch to the view: the view takes focus and drags from here on
  // (or, fromTouchStart, as if it had had the touch from where it began).
  void takeFocus(const TouchEvent& e, bool fromTouchStart = false);

  // The view's own origin is its top-left corner, so the content sits at its content position.
  Affine localTransform() const override;
  Bounds localBox() const override;
  Bounds contentBounds() const override;
  bool hitTest(float cx, float cy) const override;
  // Content points inside the viewport (clip rectangle), in content coordinates.
  Bounds viewport() const { return contentBounds(); }

  static constexpr double kBounceBackMs = 250;
  // A flick at speed v (points per ms) glides v * kGlideTimeConstantMs further, over
  // twice that time, decelerating evenly from v; slower releases do not glide.
  static constexpr double kGlideTimeConstantMs = 325;
  static constexpr float kMinFlickSpeed = 0.1f;
  static constexpr float kMaxOvershoot = 40;  // how far a glide may run past an end
  static constexpr double kFlickWindowMs = 100;  // the finger's speed over its last moments

  // How far the content may move: the minimum of x and y (maximum is 0).
  Point minPosition() const;

 private:
  bool handle(const TouchEvent& e);
  void release(const TouchEvent& e);
  void glide(Point velocity);
  void springTo(Point rest);
  void stopOwnMotion();
  std::shared_ptr<Group> content_;
  bool dragging_ = false;
  Point dragStart_{}, contentStart_{};
  struct Sample {
    double t;
    float x, y;
  };
  std::vector<Sample> samples_;  // the finger's recent positions, for the flick speed
  uint64_t ownTween_ = 0;        // the glide or spring-back the view started itself
};

}  // namespace eng
