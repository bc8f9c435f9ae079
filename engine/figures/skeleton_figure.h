// A skeleton figure in the display list: one skeleton's pose drawn as part images
// in a display group, with its animation state on track 0. Skeleton data is read
// once per file and shared by every figure of that file.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/frame/scenes.h"

namespace eng {

struct SkeletonFile {
  std::string skeleton;     // "king-p1.json"
  std::string imageFolder;  // "king-p1-p4-images/"; a part image is folder + attachment name + ".png"
  float scale = 1;          // the reader's scale
};

class SkeletonFigure {
 public:
  // Builds the figure into a new group on top of `parent`, named `name` in dumps.
  // A missing or broken file gives a `warn` and an empty figure that does nothing.
  static std::shared_ptr<SkeletonFigure> build(const SkeletonFile& file, Group& parent, const std::string& name);
  ~SkeletonFigure();

  SkeletonNode& group() { return *group_; }
  std::shared_ptr<SkeletonNode> groupPtr() const { return group_; }

  void setPosition(float x, float y);
  void setMix(const std::string& from, const std::string& to, float seconds);
  // Sets `animation` on track 0; an unknown name is a `warn` and changes nothing.
  void play(const std::string& animation, bool loop);
  std::string current() const;
  void setBonesToSetupPose();
  void setToSetupPose();
  // Advances the state, applies it, updates the world transform and moves the part images.
  void advance(double seconds);

  // A per-frame handler that advances by the time since the previous frame; the
  // previous frame time starts at 0, so the first frame decides where the loop begins.
  void startUpdates(OwnerId owner);
  void stopUpdates();
  void fadeIn(double ms, OwnerId owner);
  // Stops the updates, fades the group out over `ms` and removes it.
  void remove(double ms = 0);

  struct Impl;

 private:
  SkeletonFigure() = default;
  void sync();  // moves the part images to the skeleton's pose
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<SkeletonNode> group_;
  uint64_t frameListener_ = 0;
  double lastFrame_ = 0;
};

}  // namespace eng
