/*
 * Answers name lookups over loaded skeleton data and supplies two helpers: the local matrix of a
 * region and one shared empty skeleton used in place of null. A lookup gives an index, or a
 * pointer into the data's own vector that is good while that data lives.
 */
#include "engine/skeleton/skeleton_data.h"

#include <cmath>

namespace eng::skel {

namespace {

// Linear scan, so when two items share a name the first one is found.
template <class T>
int indexByName(const std::vector<T>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

void RegionAttachment::computeLocal() {
  // Once per attachment, so double precision costs nothing.
  double r = static_cast<double>(rotation) * (3.14159265358979323846 / 180);
  float cosR = static_cast<float>(std::cos(r)), sinR = static_cast<float>(std::sin(r));
  // With rotation 90, scaleX 2 and scaleY 3 the matrix comes out as about (0, -3, 2, 0).
  la = cosR * scaleX;
  lb = -sinR * scaleY;
  lc = sinR * scaleX;
  ld = cosR * scaleY;
}

std::shared_ptr<const SkeletonData> orEmpty(std::shared_ptr<const SkeletonData> data) {
  static const auto empty = std::make_shared<const SkeletonData>();
  return data ? data : empty;
}

int SkeletonData::findBone(std::string_view name) const { return indexByName(bones, name); }

int SkeletonData::findSlot(std::string_view name) const { return indexByName(slots, name); }

int SkeletonData::findSkin(std::string_view name) const { return indexByName(skins, name); }

const EventData* SkeletonData::findEvent(std::string_view name) const {
  int i = indexByName(events, name);
  return i < 0 ? nullptr : &events[i];
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  int i = indexByName(animations, name);
  return i < 0 ? nullptr : &animations[i];
}

int SkeletonData::findAttachment(int skin, int slot, std::string_view name) const {
  // A skin of -1, as when there is no default skin, finds nothing.
  if (skin < 0 || skin >= static_cast<int>(skins.size())) return -1;
  for (const Skin::Entry& e : skins[skin].entries)
    if (e.slot == slot && e.name == name) return e.attachment;
  return -1;
}

}  // namespace eng::skel
