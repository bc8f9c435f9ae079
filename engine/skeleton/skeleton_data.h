// Skeleton data: everything read from one Spine 4.2 JSON skeleton file. It is
// parsed once (see skeleton_json.h), never changed afterwards, and shared by
// every figure built from that file: hold it in std::shared_ptr<const SkeletonData>.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/animation.h"

namespace eng::skel {

// Receives the runtime's warnings (a malformed file, an unknown name, a skipped feature).
using Warn = std::function<void(const std::string&)>;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// Which parts of the parent's world transform a bone takes over.
enum class Inherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

// Kept for the display binding; the runtime itself does not use it.
enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
  int index = 0;
  std::string name;
  int parent = -1;  // index of the parent bone (always before this one), -1 for a root
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
};

struct SlotData {
  int index = 0;
  std::string name;
  int bone = 0;
  Color color;
  std::string attachmentName;  // empty: no attachment in the setup pose
  int attachment = -1;         // the setup attachment resolved in the default skin, -1 for none
  BlendMode blend = BlendMode::Normal;
};

// An image placed on a bone: its centre at (x, y) in the bone's space, rotated and
// scaled, width × height in skeleton units (the reader's scale applied).
struct RegionAttachment {
  std::string name;
  std::string path;  // the image to draw; the name unless the file gives a path
  int slot = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
  Color color;
  // rotate(rotation) · scale(scaleX, scaleY), worked out once when read.
  float la = 1, lb = 0, lc = 0, ld = 1;
  void computeLocal();
};

struct Skin {
  struct Entry {
    int slot;
    std::string name;  // the name the slot and attachment keys use
    int attachment;    // index into SkeletonData::attachments
  };
  std::string name;
  std::vector<Entry> entries;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audioPath;
  float volume = 1, balance = 0;
};

struct SkeletonData {
  std::string hash, version, imagesPath, audioPath;
  float x = 0, y = 0, width = 0, height = 0, fps = 30;

  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // the setup draw order
  std::vector<RegionAttachment> attachments;  // of every skin
  std::vector<Skin> skins;
  int defaultSkin = -1;  // the skin named "default", the one figures show
  std::vector<EventData> events;
  std::vector<Animation> animations;

  int findBone(std::string_view name) const;  // index or -1
  int findSlot(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;
  int findSkin(std::string_view name) const;
  // Attachment index of the named skin entry for a slot, or -1.
  int findAttachment(int skin, int slot, std::string_view name) const;
};

// The data of an empty figure, for code handed no data at all. Never null.
std::shared_ptr<const SkeletonData> orEmpty(std::shared_ptr<const SkeletonData> data);

}  // namespace eng::skel
