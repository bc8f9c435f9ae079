// A skeleton: one figure's pose, built from shared skeleton data. Coordinates are
// the format's own: skeleton space, y up, the reader's scale already applied.
//
// Each frame the owner advances an AnimationState, applies it to the skeleton,
// calls updateWorldTransform(), then draws what regionsToDraw() describes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace eng::skel {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;

  // Local pose, relative to the parent: what animations write.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;

  // Applied pose: the local pose the world transform was last computed from.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  Inherit ainherit = Inherit::Normal;
  // Whether the last updateWorldTransform() changed the world transform (a bone
  // whose pose and parent stayed put keeps the one it had).
  bool moved = true;

  // World transform: a point p in the bone's space is at
  // (a·px + b·py + worldX, c·px + d·py + worldY) in skeleton space.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void setToSetupPose();
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  Color color;
  const RegionAttachment* attachment = nullptr;  // nullptr: nothing shows
  int attachmentState = 0;                       // bookkeeping of AnimationState
};

// One region image to draw, in draw order. The affine maps the image's own
// coordinates (origin at the image centre, y up, in the region's width and height
// units, so the image spans [-width/2, width/2] × [-height/2, height/2]) to
// skeleton space (y up):
//   X = a·u + b·v + tx,   Y = c·u + d·v + ty.
// For an image of W × H pixels with pixel (px, py) counted from its top-left corner,
// u = (px - W/2) · width / W and v = (H/2 - py) · height / H. A y-down display puts
// the skeleton point (X, Y) at (originX + X, originY - Y).
struct RegionDraw {
  std::string_view image;  // the attachment's path (its name unless the file says otherwise)
  int slot = 0;
  float width = 0, height = 0;
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Color tint;  // skeleton colour × slot colour × attachment colour, each 0..1
  BlendMode blend = BlendMode::Normal;
};

class Skeleton {
 public:
  // Starts in the setup pose with world transforms computed. Null data gives an empty figure.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  std::vector<int>& drawOrder() { return drawOrder_; }  // slot indices, back to front
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);

  // Where the skeleton's origin sits and how the whole figure is scaled; a negative
  // scale flips the figure on that axis.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;

  void setBonesToSetupPose();
  void setSlotsToSetupPose();  // colours, attachments and the draw order
  void setToSetupPose();
  void updateWorldTransform();

  // Shows attachment number `attachment` of the skeleton data (-1: none) on a slot.
  void setAttachment(int slot, int attachment);

  // Fills `out` (cleared first; reuse it across frames to avoid allocation) with the
  // slots, in draw order, that show a region with some opacity.
  void regionsToDraw(std::vector<RegionDraw>& out) const;
  std::vector<RegionDraw> regionsToDraw() const;

 private:
  void updateBone(Bone& bone);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  // The placement the world transforms were last computed for; none yet at first.
  bool posed_ = false;
  float posedX_ = 0, posedY_ = 0, posedScaleX_ = 1, posedScaleY_ = 1;
};

}  // namespace eng::skel
