#include "engine/skeleton/skeleton.h"

#include <cmath>

namespace eng::skel {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegRad = kPi / 180;
constexpr float kRadDeg = 180 / kPi;

// Angles go through float like the reference runtimes; the trigonometry runs in double.
float cosRad(float r) { return static_cast<float>(std::cos(static_cast<double>(r))); }
float sinRad(float r) { return static_cast<float>(std::sin(static_cast<double>(r))); }
float atan2Deg(float y, float x) { return static_cast<float>(std::atan2(y, x)) * kRadDeg; }

}  // namespace

void Bone::setToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
  shearX = data->shearX;
  shearY = data->shearY;
  inherit = data->inherit;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(orEmpty(std::move(data))) {
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].data = &data_->slots[i];
    slots_[i].bone = data_->slots[i].bone;
  }
  drawOrder_.resize(slots_.size());
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
  int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::findSlot(std::string_view name) {
  int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& bone : bones_) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    drawOrder_[i] = static_cast<int>(i);
    slots_[i].color = slots_[i].data->color;
    setAttachment(static_cast<int>(i), slots_[i].data->attachment);
  }
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setAttachment(int slot, int attachment) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  bool valid = attachment >= 0 && attachment < static_cast<int>(data_->attachments.size());
  slots_[slot].attachment = valid ? &data_->attachments[attachment] : nullptr;
}

void Skeleton::updateWorldTransform() {
  for (Bone& bone : bones_) updateBone(bone);  // parents come first
}

// The world transform of one bone from its local pose and its parent's world
// transform, for each inherit mode, as the reference runtime computes it.
void Skeleton::updateBone(Bone& bone) {
  const float lx = bone.x, ly = bone.y, rotation = bone.rotation, sx = bone.scaleX, sy = bone.scaleY;
  const float shearX = bone.shearX, shearY = bone.shearY;
  bone.ax = lx;
  bone.ay = ly;
  bone.arotation = rotation;
  bone.ascaleX = sx;
  bone.ascaleY = sy;
  bone.ashearX = shearX;
  bone.ashearY = shearY;

  if (bone.parent < 0) {
    float rx = (rotation + shearX) * kDegRad, ry = (rotation + 90 + shearY) * kDegRad;
    bone.a = cosRad(rx) * sx * scaleX;
    bone.b = cosRad(ry) * sy * scaleX;
    bone.c = sinRad(rx) * sx * scaleY;
    bone.d = sinRad(ry) * sy * scaleY;
    bone.worldX = lx * scaleX + x;
    bone.worldY = ly * scaleY + y;
    return;
  }

  const Bone& parent = bones_[bone.parent];
  float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
  bone.worldX = pa * lx + pb * ly + parent.worldX;
  bone.worldY = pc * lx + pd * ly + parent.worldY;

  switch (bone.inherit) {
    case Inherit::Normal: {
      float rx = (rotation + shearX) * kDegRad, ry = (rotation + 90 + shearY) * kDegRad;
      float la = cosRad(rx) * sx, lb = cosRad(ry) * sy, lc = sinRad(rx) * sx, ld = sinRad(ry) * sy;
      bone.a = pa * la + pb * lc;
      bone.b = pa * lb + pb * ld;
      bone.c = pc * la + pd * lc;
      bone.d = pc * lb + pd * ld;
      return;  // the parent already carries the skeleton's scale
    }
    case Inherit::OnlyTranslation: {
      float rx = (rotation + shearX) * kDegRad, ry = (rotation + 90 + shearY) * kDegRad;
      bone.a = cosRad(rx) * sx;
      bone.b = cosRad(ry) * sy;
      bone.c = sinRad(rx) * sx;
      bone.d = sinRad(ry) * sy;
      break;
    }
    case Inherit::NoRotationOrReflection: {
      float s = pa * pa + pc * pc, prx;
      if (s > 0.0001f) {
        s = std::abs(pa * pd - pb * pc) / s;
        pa /= scaleX;
        pc /= scaleY;
        pb = pc * s;
        pd = pa * s;
        prx = atan2Deg(pc, pa);
      } else {
        pa = 0;
        pc = 0;
        prx = 90 - atan2Deg(pd, pb);
      }
      float rx = (rotation + shearX - prx) * kDegRad, ry = (rotation + shearY - prx + 90) * kDegRad;
      float la = cosRad(rx) * sx, lb = cosRad(ry) * sy, lc = sinRad(rx) * sx, ld = sinRad(ry) * sy;
      bone.a = pa * la - pb * lc;
      bone.b = pa * lb - pb * ld;
      bone.c = pc * la + pd * lc;
      bone.d = pc * lb + pd * ld;
      break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      float r = rotation * kDegRad, cosR = cosRad(r), sinR = sinRad(r);
      float za = (pa * cosR + pb * sinR) / scaleX;
      float zc = (pc * cosR + pd * sinR) / scaleY;
      float s = std::sqrt(za * za + zc * zc);
      if (s > 0.00001f) s = 1 / s;
      za *= s;
      zc *= s;
      s = std::sqrt(za * za + zc * zc);
      if (bone.inherit == Inherit::NoScale && (pa * pd - pb * pc < 0) != ((scaleX < 0) != (scaleY < 0))) s = -s;
      r = kPi / 2 + static_cast<float>(std::atan2(zc, za));
      float zb = cosRad(r) * s, zd = sinRad(r) * s;
      float rx = shearX * kDegRad, ry = (90 + shearY) * kDegRad;
      float la = cosRad(rx) * sx, lb = cosRad(ry) * sy, lc = sinRad(rx) * sx, ld = sinRad(ry) * sy;
      bone.a = za * la + zb * lc;
      bone.b = za * lb + zb * ld;
      bone.c = zc * la + zd * lc;
      bone.d = zc * lb + zd * ld;
      break;
    }
  }
  bone.a *= scaleX;
  bone.b *= scaleX;
  bone.c *= scaleY;
  bone.d *= scaleY;
}

void Skeleton::regionsToDraw(std::vector<RegionDraw>& out) const {
  out.clear();
  for (int slotIndex : drawOrder_) {
    const Slot& slot = slots_[slotIndex];
    const RegionAttachment* region = slot.attachment;
    if (!region) continue;
    Color tint{color.r * slot.color.r * region->color.r, color.g * slot.color.g * region->color.g,
               color.b * slot.color.b * region->color.b, color.a * slot.color.a * region->color.a};
    if (tint.a <= 0) continue;
    const Bone& bone = bones_[slot.bone];
    // Bone world × (translate(x, y) · rotate(rotation) · scale(scaleX, scaleY)).
    float r = region->rotation * kDegRad, cosR = cosRad(r), sinR = sinRad(r);
    float la = cosR * region->scaleX, lb = -sinR * region->scaleY;
    float lc = sinR * region->scaleX, ld = cosR * region->scaleY;
    RegionDraw& draw = out.emplace_back();
    draw.image = region->path;
    draw.slot = slotIndex;
    draw.width = region->width;
    draw.height = region->height;
    draw.a = bone.a * la + bone.b * lc;
    draw.b = bone.a * lb + bone.b * ld;
    draw.c = bone.c * la + bone.d * lc;
    draw.d = bone.c * lb + bone.d * ld;
    draw.tx = bone.a * region->x + bone.b * region->y + bone.worldX;
    draw.ty = bone.c * region->x + bone.d * region->y + bone.worldY;
    draw.tint = tint;
    draw.blend = slot.data->blend;
  }
}

std::vector<RegionDraw> Skeleton::regionsToDraw() const {
  std::vector<RegionDraw> out;
  regionsToDraw(out);
  return out;
}

}  // namespace eng::skel
