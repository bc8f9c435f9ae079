#include "engine/skeleton/skeleton.h"

#include <cmath>
#include <limits>

namespace eng::skel {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegRad = kPi / 180;
constexpr float kRadDeg = 180 / kPi;

// Single-precision trigonometry: within a few units in the last place, far below
// what a pixel shows.
float atan2Deg(float y, float x) { return std::atan2(y, x) * kRadDeg; }

// Sine and cosine of an angle in degrees, together: the angle less the nearest
// multiple of 90 degrees (exact for the angles figures use), then polynomials good
// to a few parts in 10^8 within 45 degrees. Right angles come out exact.
[[gnu::always_inline]] inline void sinCosDeg(float degrees, float& sine, float& cosine) {
  if (!(std::fabs(degrees) < 1e6f)) {
    if (!std::isfinite(degrees)) {
      sine = cosine = std::numeric_limits<float>::quiet_NaN();
      return;
    }
    degrees = std::fmod(degrees, 360.0f);  // exact, unlike turning a huge angle into radians
  }
  const int quarter = static_cast<int>(degrees * (1.0f / 90) + (degrees < 0 ? -0.5f : 0.5f));
  const float r = (degrees - static_cast<float>(quarter) * 90) * kDegRad, r2 = r * r;
  const float s = r * (1 + r2 * (-1.f / 6 + r2 * (1.f / 120 + r2 * (-1.f / 5040 + r2 * (1.f / 362880)))));
  const float c = 1 + r2 * (-1.f / 2 + r2 * (1.f / 24 + r2 * (-1.f / 720 + r2 * (1.f / 40320))));
  switch (quarter & 3) {
    case 0: sine = s, cosine = c; break;
    case 1: sine = c, cosine = -s; break;
    case 2: sine = -s, cosine = -c; break;
    default: sine = -c, cosine = s; break;
  }
}

// The local matrix of a rotation with shear and scale: the x axis turned by
// rotation + shearX, the y axis by rotation + 90 + shearY. Without shear the y
// axis is the x axis turned a right angle, so one sine and cosine serve both.
struct Local {
  float a, b, c, d;
};
[[gnu::always_inline]] inline Local localMatrix(float rotation, float shearX, float shearY, float scaleX, float scaleY) {
  float sinX, cosX;
  sinCosDeg(rotation + shearX, sinX, cosX);
  if (shearX == 0 && shearY == 0) return {cosX * scaleX, -sinX * scaleY, sinX * scaleX, cosX * scaleY};
  float sinY, cosY;
  sinCosDeg(rotation + 90 + shearY, sinY, cosY);
  return {cosX * scaleX, cosY * scaleY, sinX * scaleX, sinY * scaleY};
}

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

// Bones whose local pose and parent are as they were keep their world transform:
// most bones of a figure are still in any one animation.
void Skeleton::updateWorldTransform() {
  const bool placed = posed_ && x == posedX_ && y == posedY_ && scaleX == posedScaleX_ && scaleY == posedScaleY_;
  posed_ = true;
  posedX_ = x, posedY_ = y, posedScaleX_ = scaleX, posedScaleY_ = scaleY;
  for (Bone& bone : bones_) {  // parents come first
    const bool parentStill = bone.parent < 0 ? placed : !bones_[bone.parent].moved;
    bone.moved = !(parentStill && bone.x == bone.ax && bone.y == bone.ay && bone.rotation == bone.arotation &&
                   bone.scaleX == bone.ascaleX && bone.scaleY == bone.ascaleY && bone.shearX == bone.ashearX &&
                   bone.shearY == bone.ashearY && bone.inherit == bone.ainherit);
    if (bone.moved) updateBone(bone);
  }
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
  bone.ainherit = bone.inherit;

  if (bone.parent < 0) {
    Local l = localMatrix(rotation, shearX, shearY, sx, sy);
    bone.a = l.a * scaleX;
    bone.b = l.b * scaleX;
    bone.c = l.c * scaleY;
    bone.d = l.d * scaleY;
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
      Local l = localMatrix(rotation, shearX, shearY, sx, sy);
      bone.a = pa * l.a + pb * l.c;
      bone.b = pa * l.b + pb * l.d;
      bone.c = pc * l.a + pd * l.c;
      bone.d = pc * l.b + pd * l.d;
      return;  // the parent already carries the skeleton's scale
    }
    case Inherit::OnlyTranslation: {
      Local l = localMatrix(rotation, shearX, shearY, sx, sy);
      bone.a = l.a;
      bone.b = l.b;
      bone.c = l.c;
      bone.d = l.d;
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
      Local l = localMatrix(rotation - prx, shearX, shearY, sx, sy);
      bone.a = pa * l.a - pb * l.c;
      bone.b = pa * l.b - pb * l.d;
      bone.c = pc * l.a + pd * l.c;
      bone.d = pc * l.b + pd * l.d;
      break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      float sinR, cosR;
      sinCosDeg(rotation, sinR, cosR);
      float za = (pa * cosR + pb * sinR) / scaleX;
      float zc = (pc * cosR + pd * sinR) / scaleY;
      float s = std::sqrt(za * za + zc * zc);
      if (s > 0.00001f) s = 1 / s;
      za *= s;
      zc *= s;
      const float len = std::sqrt(za * za + zc * zc);
      s = len;
      if (bone.inherit == Inherit::NoScale && (pa * pd - pb * pc < 0) != ((scaleX < 0) != (scaleY < 0))) s = -s;
      // The y axis a right angle on from the x axis (za, zc), s long.
      const float ux = len > 0 ? za / len : 1, uy = len > 0 ? zc / len : 0;
      float zb = -uy * s, zd = ux * s;
      Local l = localMatrix(0, shearX, shearY, sx, sy);
      bone.a = za * l.a + zb * l.c;
      bone.b = za * l.b + zb * l.d;
      bone.c = zc * l.a + zd * l.c;
      bone.d = zc * l.b + zd * l.d;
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
    const float la = region->la, lb = region->lb, lc = region->lc, ld = region->ld;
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
