/*
 * Adds a named node to a parent group and keeps a handle that moves, fades and removes it.
 * Position, alpha and animation name live on the node; the pose, mix and time-step calls have
 * empty bodies. Frame callbacks run from startUpdates until stopUpdates, which removal and
 * destruction also call.
 */
#include "engine/skeleton_figure.h"

#include "engine/runtime.h"
#include "engine/trace.h"

namespace eng {

struct SkeletonFigure::Impl {
  std::string current;
};

std::shared_ptr<SkeletonFigure> SkeletonFigure::build(const SkeletonFile& file, Group& parent, const std::string& name) {
  auto f = std::shared_ptr<SkeletonFigure>(new SkeletonFigure());
  f->impl_ = std::make_unique<Impl>();
  f->group_ = make<SkeletonNode>();
  f->group_->name = name;
  f->group_->anchorX = f->group_->anchorY = 0;
  parent.insert(f->group_);
  (void)file;
  return f;
}

SkeletonFigure::~SkeletonFigure() { stopUpdates(); }

void SkeletonFigure::setPosition(float x, float y) {
  group_->x = x;
  group_->y = y;
}
void SkeletonFigure::setMix(const std::string&, const std::string&, float) {}
void SkeletonFigure::play(const std::string& animation, bool) {
  impl_->current = animation;
  group_->animation = animation;
}
std::string SkeletonFigure::current() const { return impl_->current; }
void SkeletonFigure::setBonesToSetupPose() {}
void SkeletonFigure::setToSetupPose() {}
void SkeletonFigure::advance(double) {}

void SkeletonFigure::startUpdates(OwnerId owner) {
  // Without this, a second start would overwrite the first listener's id and leave it registered.
  stopUpdates();
  lastFrame_ = 0;
  std::weak_ptr<SkeletonNode> alive = group_;
  frameListener_ = runtime().addFrameListener(
      [this, alive](double nowMs) {
        if (alive.expired()) return;
        double t = nowMs / 1000.0;
        advance(t - lastFrame_);
        lastFrame_ = t;
      },
      owner);
}

void SkeletonFigure::stopUpdates() {
  // Zero means no listener, so a repeated stop, such as remove followed by the destructor, does
  // nothing.
  if (frameListener_) runtime().removeFrameListener(frameListener_);
  frameListener_ = 0;
}

void SkeletonFigure::fadeIn(double ms, OwnerId owner) {
  group_->alpha = 0;
  TweenParams p;
  p.alpha = 1;
  p.time = ms;
  runtime().tweens.to(group_, p, owner);
}

void SkeletonFigure::remove(double ms) {
  stopUpdates();
  auto g = group_;
  if (ms <= 0) {
    g->removeSelf();
    return;
  }
  TweenParams p;
  p.alpha = 0;
  p.time = ms;
  // Capturing the shared pointer by value, not this, lets the fade finish after the figure is
  // destroyed.
  p.onComplete = [g] { g->removeSelf(); };
  runtime().tweens.to(g, p);
}

}  // namespace eng
