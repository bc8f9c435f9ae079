/*
 * Turns the text of a skeleton file into a SkeletonData. SkeletonJson::read checks the nesting,
 * parses the text and hands the tree to a Reader, which fills the data section by section, looking
 * names up among what it has already stored and keeping indices in their place. That fixes the
 * order in readRoot: bones, slots, skins, events, then animations. A bad value or entry costs a
 * warning and a default or a skip, while unparsable text or an exception yields an empty skeleton
 * with failed_ set. The tables at the top map JSON names to types and drive the timeline readers.
 */
#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/json_guard.h"

namespace eng::skel {

namespace {

// Keeps the file's key order: it decides the order timelines are applied in.
using Json = nlohmann::ordered_json;

constexpr int kMaxWarnings = 200;  // a hostile file must not flood the trace

struct NamedInherit {
  const char* name;
  Inherit inherit;
};
// Bones and inherit timelines both look their modes up here, by exact, case-sensitive name, so a
// mode added to this table reaches both readers.
constexpr NamedInherit kInherits[] = {
    {"normal", Inherit::Normal},
    {"onlyTranslation", Inherit::OnlyTranslation},
    {"noRotationOrReflection", Inherit::NoRotationOrReflection},
    {"noScale", Inherit::NoScale},
    {"noScaleOrReflection", Inherit::NoScaleOrReflection},
};

struct NamedBlend {
  const char* name;
  BlendMode blend;
};
constexpr NamedBlend kBlends[] = {
    {"normal", BlendMode::Normal},
    {"additive", BlendMode::Additive},
    {"multiply", BlendMode::Multiply},
    {"screen", BlendMode::Screen},
};

// Bone timelines keyed by numbers: JSON name, type, the key fields, their default,
// and whether the reader's scale applies.
struct BoneTimelineKind {
  const char* name;
  TimelineType type;
  // Floats stored per key, and how many entries of fields are read. readCurve has room for the
  // control points of 4 values, which limits this and ColorTimelineKind::channels.
  int values;
  // A one-value kind leaves the second pointer null; the loop over values stops before reaching
  // it.
  const char* fields[2];
  // Stands in for a field the key leaves out: 0 for offsets and angles, 1 for scale factors, so an
  // omitted axis stays neutral.
  float defaultValue;
  bool scaled;
};
constexpr BoneTimelineKind kBoneTimelines[] = {
    {"rotate", TimelineType::Rotate, 1, {"value"}, 0, false},
    {"translate", TimelineType::Translate, 2, {"x", "y"}, 0, true},
    {"translatex", TimelineType::TranslateX, 1, {"value"}, 0, true},
    {"translatey", TimelineType::TranslateY, 1, {"value"}, 0, true},
    {"scale", TimelineType::Scale, 2, {"x", "y"}, 1, false},
    {"scalex", TimelineType::ScaleX, 1, {"value"}, 1, false},
    {"scaley", TimelineType::ScaleY, 1, {"value"}, 1, false},
    {"shear", TimelineType::Shear, 2, {"x", "y"}, 0, false},
    {"shearx", TimelineType::ShearX, 1, {"value"}, 0, false},
    {"sheary", TimelineType::ShearY, 1, {"value"}, 0, false},
};

// Slot colour timelines: JSON name, type, colour channels, the key field holding the colour.
struct ColorTimelineKind {
  const char* name;
  TimelineType type;
  // How many of r, g, b, a are stored per key, counted from the front; 3 leaves the alpha out.
  int channels;
  const char* field;
};
constexpr ColorTimelineKind kColorTimelines[] = {
    {"rgba", TimelineType::Rgba, 4, "color"},
    {"rgb", TimelineType::Rgb, 3, "color"},
    {"rgba2", TimelineType::Rgba, 4, "light"},  // two-colour tint: the dark colour is ignored
    {"rgb2", TimelineType::Rgb, 3, "light"},
};

constexpr const char* kUnsupportedAttachmentTypes[] = {"mesh", "linkedmesh", "boundingbox", "path", "point",
                                                       "clipping"};

// Top-level sections and animation sections the runtime does not support.
constexpr const char* kUnsupportedSections[] = {"ik", "transform", "path", "physics"};
constexpr const char* kUnsupportedAnimationSections[] = {"ik", "transform", "path", "physics", "attachments",
                                                         "deform"};

// Skeleton files nest about ten deep.
constexpr int kMaxDepth = 64;

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Gives -1 for anything but a hex digit, on which parseColor rejects the whole string.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "rrggbbaa" (or "rrggbb", alpha 1) into channels 0..1.
bool parseColor(const std::string& hex, Color& out) {
  // out is written only after all digits have passed, so a rejected string leaves the caller's
  // colour as it was. For ff8000 the three pairs are 255, 128 and 0, giving 1, about 0.502 and 0,
  // and the alpha keeps its preset 1.
  if (hex.size() != 8 && hex.size() != 6) return false;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = hexDigit(hex[i * 2]), lo = hexDigit(hex[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// The sampled bezier between two keys: nine points by forward differencing, the same
// arithmetic as the reference runtimes so the polyline matches theirs.
void setBezier(Timeline& t, int frame, int value, float time1, float value1, float cx1, float cy1, float cx2,
               float cy2, float time2, float value2) {
  // The samples go at the end of bezierSamples, and curves[frame] records where those of value 0
  // start, as kBezier plus the offset. The other values get no record of their own: their blocks
  // must follow directly, kBezierSize floats apart, so a key's values have to be added in order
  // from 0 with nothing in between.
  int i = static_cast<int>(t.bezierSamples.size());
  if (value == 0) t.curves[frame] = Timeline::kBezier + i;
  t.bezierSamples.resize(i + Timeline::kBezierSize);
  // Taken after the resize, which may move the buffer.
  float* s = t.bezierSamples.data();
  // The curve is walked in steps of a tenth: 0.3 is 3 · 0.1, 0.03 is 3 · 0.1² and 0.006 is 6 ·
  // 0.1³. With key times 0 and 1 and control times 1/3 and 2/3, tmpx and dddx come to 0 and dx to
  // 0.1, so the stored times run 0.1, 0.2 and on to 0.9. The end points are not stored, being the
  // keys themselves.
  float tmpx = (time1 - cx1 * 2 + cx2) * 0.03f, tmpy = (value1 - cy1 * 2 + cy2) * 0.03f;
  float dddx = ((cx1 - cx2) * 3 - time1 + time2) * 0.006f, dddy = ((cy1 - cy2) * 3 - value1 + value2) * 0.006f;
  float ddx = tmpx * 2 + dddx, ddy = tmpy * 2 + dddy;
  float dx = (cx1 - time1) * 0.3f + tmpx + dddx * 0.16666667f;
  float dy = (cy1 - value1) * 0.3f + tmpy + dddy * 0.16666667f;
  float x = time1 + dx, y = value1 + dy;
  // n is fixed from the starting i before the loop moves it. Each step adds the second difference
  // to the first, then the constant third to the second, and only then advances the point; another
  // order would give a different curve.
  for (int n = i + Timeline::kBezierSize; i < n; i += 2) {
    s[i] = x;
    s[i + 1] = y;
    dx += ddx;
    dy += ddy;
    ddx += dddx;
    ddy += dddy;
    x += dx;
    y += dy;
  }
}

// Reads one parsed file into data_. It keeps references to the warning callback and the data, so
// both must outlive it; SkeletonJson::read makes one for a single readRoot call. The warning count
// starts afresh with it, so the limit holds per file.
class Reader {
 public:
  Reader(const Warn& warn, float scale, SkeletonData& data) : warn_(warn), scale_(scale), data_(data) {}

  void readRoot(const Json& root);

 private:
  void warn(const std::string& message) {
    // Calls 1 to 200 pass their message on, call 201 sends the closing note in place of its own,
    // and later calls return here.
    if (!warn_ || warnings_ > kMaxWarnings) return;
    warn_(++warnings_ > kMaxWarnings ? std::string("skeleton: too many warnings, the rest are left out")
                                     : "skeleton: " + message);
  }

  // Field access that checks types and warns about wrong ones.
  static const Json* field(const Json& obj, const char* key) {
    // A JSON null counts as missing, so it gives the caller's default without a warning. The
    // returned pointer refers into the parsed tree and is good only as long as that tree exists.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
  }
  static bool toFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Tested as a double before the cast, so a number such as 1e300 is refused rather than ending
    // up as an infinite float in the pose. On failure out keeps its value.
    if (!std::isfinite(d) || std::abs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
  }
  float number(const Json& obj, const char* key, float def, const std::string& where) {
    const Json* v = field(obj, key);
    float out = def;
    if (v && !toFloat(*v, out)) {
      warn(where + ": " + inQuotes(key) + " is not a usable number");
      out = def;
    }
    return out;
  }
  int integer(const Json& obj, const char* key, int def, const std::string& where) {
    const Json* v = field(obj, key);
    if (!v) return def;
    if (v->is_number()) {
      double d = v->get<double>();
      // The range test must come first, since converting a double outside int's range is
      // undefined. A fraction is cut towards zero: 2.7 reads as 2 and -2.7 as -2.
      if (std::isfinite(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    warn(where + ": " + inQuotes(key) + " is not a usable integer");
    return def;
  }
  std::string text(const Json& obj, const char* key, const std::string& def, const std::string& where) {
    const Json* v = field(obj, key);
    if (!v) return def;
    if (v->is_string()) return v->get<std::string>();
    warn(where + ": " + inQuotes(key) + " is not a string");
    return def;
  }
  bool boolean(const Json& obj, const char* key, bool def, const std::string& where) {
    const Json* v = field(obj, key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    warn(where + ": " + inQuotes(key) + " is not true or false");
    return def;
  }
  Color color(const Json& obj, const char* key, const std::string& where) {
    // A missing or malformed colour comes out as opaque white, which changes nothing when
    // Skeleton::regionsToDraw multiplies the tints.
    Color c;
    std::string hex = text(obj, key, "", where);
    if (!hex.empty() && !parseColor(hex, c)) warn(where + ": colour " + inQuotes(hex) + " is not rrggbbaa");
    return c;
  }
  // A section that should be an array (or an object): nullptr, with a warning, when it is something else.
  const Json* section(const Json& obj, const char* key, bool array, const std::string& where) {
    // Absent and unusable sections both give nullptr, so callers need one test; only the unusable
    // one warns.
    const Json* v = field(obj, key);
    if (v && (array ? !v->is_array() : !v->is_object())) {
      warn(where + ": " + inQuotes(key) + " is not " + (array ? "a list" : "an object") + ", skipped");
      return nullptr;
    }
    return v;
  }

  void readHeader(const Json& root);
  void readBones(const Json& root);
  void readSlots(const Json& root);
  void readSkins(const Json& root);
  void readSkin(const std::string& name, const Json& attachments);
  void readRegion(Skin& skin, int slot, const std::string& key, const Json& map, const std::string& where);
  void readEvents(const Json& root);
  void resolveSetupAttachments();
  void warnUnsupported(const Json& obj, const char* const* keys, size_t count, const std::string& where);

  void readAnimation(const std::string& name, const Json& map);
  void readSlotTimelines(Animation& anim, const Json& slots, const std::string& where);
  void readBoneTimelines(Animation& anim, const Json& bones, const std::string& where);
  void readDrawOrder(Animation& anim, const Json& keys, const std::string& where);
  void readEventKeys(Animation& anim, const Json& keys, const std::string& where);

  // Times of the keys, kept in order; fills the per-key values through valuesOf and
  // the curves between keys. Keys must be a non-empty array.
  template <class ValuesOf>
  void readCurveKeys(Timeline& t, const Json& keys, float curveScale, const std::string& where, ValuesOf valuesOf);
  void readCurve(Timeline& t, int frame, const Json& curve, float curveScale, const std::string& where);
  float keyTime(const Json& key, float last, const std::string& where);

  const Warn& warn_;
  // Applied to bone lengths and offsets, region offsets and sizes, and translate keys with their
  // curves. Angles, shears and scale factors stay as the file gives them.
  const float scale_;
  SkeletonData& data_;
  int warnings_ = 0;
};

void Reader::readRoot(const Json& root) {
  readHeader(root);
  readBones(root);
  readSlots(root);
  warnUnsupported(root, kUnsupportedSections, std::size(kUnsupportedSections), "file");
  readSkins(root);
  // Needs the slots as well as the default skin, which is known only once readSkins is through.
  resolveSetupAttachments();
  // Must precede the animations: an event key copies its defaults from the event's data and is
  // dropped when the name is not found.
  readEvents(root);
  if (const Json* animations = section(root, "animations", false, "file")) {
    for (const auto& [name, map] : animations->items()) readAnimation(name, map);
  }
}

void Reader::readHeader(const Json& root) {
  const Json* header = section(root, "skeleton", false, "file");
  if (!header) return;
  const std::string where = "header";
  data_.hash = text(*header, "hash", "", where);
  data_.version = text(*header, "spine", "", where);
  // With position 0, rfind can match only at the very start, so this is a prefix test: 4.2
  // followed by anything passes.
  if (!data_.version.empty() && data_.version.rfind("4.2", 0) != 0)
    warn("the file is from Spine " + data_.version + "; it is read as 4.2");
  data_.x = number(*header, "x", 0, where);
  data_.y = number(*header, "y", 0, where);
  data_.width = number(*header, "width", 0, where);
  data_.height = number(*header, "height", 0, where);
  data_.fps = number(*header, "fps", 30, where);
  data_.imagesPath = text(*header, "images", "", where);
  data_.audioPath = text(*header, "audio", "", where);
}

void Reader::readBones(const Json& root) {
  const Json* bones = section(root, "bones", true, "file");
  if (!bones) return;
  for (size_t i = 0; i < bones->size(); ++i) {
    const Json& map = (*bones)[i];
    std::string name = text(map, "name", "", "bone #" + std::to_string(i));
    if (name.empty()) {
      warn("bone #" + std::to_string(i) + " has no name, skipped");
      continue;
    }
    const std::string where = "bone " + inQuotes(name);
    BoneData bone;
    // Counted from the bones kept, not from i: if entry 1 of three is skipped, entry 2 gets index
    // 1. The index therefore equals the bone's position in data_.bones, which is what parents,
    // slots and timelines refer to.
    bone.index = static_cast<int>(data_.bones.size());
    bone.name = name;
    std::string parent = text(map, "parent", "", where);
    if (!parent.empty()) {
      // Only bones already stored can be found, so a parent's index is lower than its child's.
      // Skeleton::updateWorldTransform depends on this: it makes a single pass and expects the
      // parent's world transform to be up to date when it reaches the child.
      bone.parent = data_.findBone(parent);
      if (bone.parent < 0) {
        warn(where + ": parent " + inQuotes(parent) + " not found (it must come before the bone), skipped");
        continue;
      }
    }
    bone.length = number(map, "length", 0, where) * scale_;
    bone.x = number(map, "x", 0, where) * scale_;
    bone.y = number(map, "y", 0, where) * scale_;
    bone.rotation = number(map, "rotation", 0, where);
    bone.scaleX = number(map, "scaleX", 1, where);
    bone.scaleY = number(map, "scaleY", 1, where);
    bone.shearX = number(map, "shearX", 0, where);
    bone.shearY = number(map, "shearY", 0, where);
    const char* inheritKey = field(map, "inherit") ? "inherit" : "transform";  // "transform" before 4.2
    std::string inherit = text(map, inheritKey, "normal", where);
    auto found = std::find_if(std::begin(kInherits), std::end(kInherits),
                              [&](const NamedInherit& n) { return inherit == n.name; });
    if (found == std::end(kInherits)) warn(where + ": unknown inherit mode " + inQuotes(inherit) + ", using normal");
    else bone.inherit = found->inherit;
    if (boolean(map, "skin", false, where)) warn(where + ": skin-required bones are not supported; it is always on");
    data_.bones.push_back(std::move(bone));
  }
}

void Reader::readSlots(const Json& root) {
  const Json* slots = section(root, "slots", true, "file");
  if (!slots) return;
  for (size_t i = 0; i < slots->size(); ++i) {
    const Json& map = (*slots)[i];
    std::string name = text(map, "name", "", "slot #" + std::to_string(i));
    if (name.empty()) {
      warn("slot #" + std::to_string(i) + " has no name, skipped");
      continue;
    }
    const std::string where = "slot " + inQuotes(name);
    SlotData slot;
    // Numbered by the slots kept, as the bones are. This order is also the setup draw order,
    // against which readDrawOrder counts its offsets.
    slot.index = static_cast<int>(data_.slots.size());
    slot.name = name;
    std::string bone = text(map, "bone", "", where);
    slot.bone = data_.findBone(bone);
    if (slot.bone < 0) {
      warn(where + ": bone " + inQuotes(bone) + " not found, skipped");
      continue;
    }
    slot.color = color(map, "color", where);
    // Stays a name for now, because the skins have not been read; resolveSetupAttachments turns it
    // into an index.
    slot.attachmentName = text(map, "attachment", "", where);
    std::string blend = text(map, "blend", "normal", where);
    auto found = std::find_if(std::begin(kBlends), std::end(kBlends),
                              [&](const NamedBlend& n) { return blend == n.name; });
    if (found == std::end(kBlends)) warn(where + ": unknown blend mode " + inQuotes(blend) + ", using normal");
    else slot.blend = found->blend;
    data_.slots.push_back(std::move(slot));
  }
}

void Reader::readSkins(const Json& root) {
  const Json* skins = field(root, "skins");
  if (!skins) return;
  if (skins->is_object()) {  // before 4.0: {skin name: attachments}
    for (const auto& [name, attachments] : skins->items()) readSkin(name, attachments);
  } else if (skins->is_array()) {
    for (const Json& skin : *skins) {
      if (!skin.is_object()) {
        warn("file: a skin is not an object, skipped");
        continue;
      }
      std::string name = text(skin, "name", "", "skin");
      const Json* attachments = field(skin, "attachments");
      // A skin without attachments is still stored, with no entries, so an empty default skin is
      // found as well.
      readSkin(name, attachments ? *attachments : Json());
    }
  } else {
    warn("file: 'skins' is not a list, skipped");
  }
  // Looked up once all skins are stored, since it is a position in data_.skins. Setup attachments
  // and attachment timelines both resolve their names in this skin alone; regions of other skins
  // are stored too, but only their own skin's entries point to them.
  data_.defaultSkin = data_.findSkin("default");
}

void Reader::readSkin(const std::string& name, const Json& attachments) {
  Skin skin;
  skin.name = name;
  if (!attachments.is_null() && !attachments.is_object()) warn("skin " + inQuotes(name) + ": attachments are not an object");
  if (attachments.is_object()) {
    for (const auto& [slotName, entries] : attachments.items()) {
      int slot = data_.findSlot(slotName);
      if (slot < 0) {
        warn("skin " + inQuotes(name) + ": slot " + inQuotes(slotName) + " not found, its attachments skipped");
        continue;
      }
      if (!entries.is_object()) continue;
      for (const auto& [key, map] : entries.items()) {
        const std::string where = "attachment " + inQuotes(key) + " of slot " + inQuotes(slotName);
        if (!map.is_object()) {
          warn(where + ": not an object, skipped");
          continue;
        }
        std::string type = text(map, "type", "region", where);
        if (type == "region") {
          readRegion(skin, slot, key, map, where);
          continue;
        }
        // The list only decides how the warning is worded; the attachment is skipped either way.
        // Since type is a std::string, the search compares the characters and not the pointers.
        bool known = std::find(std::begin(kUnsupportedAttachmentTypes), std::end(kUnsupportedAttachmentTypes),
                               type) != std::end(kUnsupportedAttachmentTypes);
        warn(where + (known ? ": " + type + " attachments are not supported, skipped"
                            : ": unknown attachment type " + inQuotes(type) + ", skipped"));
      }
    }
  }
  data_.skins.push_back(std::move(skin));
}

void Reader::readRegion(Skin& skin, int slot, const std::string& key, const Json& map, const std::string& where) {
  RegionAttachment region;
  // The defaults chain from key to name to path. For key "head" with neither field given, both are
  // "head"; with the name "head-2" and no path, the image is "head-2" while the skin entry keeps
  // "head".
  region.name = text(map, "name", key, where);
  region.path = text(map, "path", region.name, where);
  region.slot = slot;
  region.x = number(map, "x", 0, where) * scale_;
  region.y = number(map, "y", 0, where) * scale_;
  region.rotation = number(map, "rotation", 0, where);
  region.scaleX = number(map, "scaleX", 1, where);
  region.scaleY = number(map, "scaleY", 1, where);
  region.width = number(map, "width", 32, where) * scale_;
  region.height = number(map, "height", 32, where) * scale_;
  region.color = color(map, "color", where);
  // Has to follow the rotation and scale reads, as it works out the local matrix from them.
  // Skeleton::regionsToDraw uses that matrix and not the three fields.
  region.computeLocal();
  if (field(map, "sequence")) warn(where + ": image sequences are not supported; the region shows its path");
  // The size before the append is the index the region is about to get, so this must stay ahead of
  // the push_back. The entry holds the key and not region.name, because slots and timelines ask
  // for an attachment by its key.
  skin.entries.push_back({slot, key, static_cast<int>(data_.attachments.size())});
  data_.attachments.push_back(std::move(region));
}

void Reader::resolveSetupAttachments() {
  for (SlotData& slot : data_.slots) {
    if (slot.attachmentName.empty()) continue;
    slot.attachment = data_.findAttachment(data_.defaultSkin, slot.index, slot.attachmentName);
    if (slot.attachment < 0)
      warn("slot " + inQuotes(slot.name) + ": attachment " + inQuotes(slot.attachmentName) +
           " is not a region of the default skin; the slot starts empty");
  }
}

void Reader::readEvents(const Json& root) {
  const Json* events = section(root, "events", false, "file");
  if (!events) return;
  for (const auto& [name, map] : events->items()) {
    const std::string where = "event " + inQuotes(name);
    EventData e;
    e.name = name;
    e.intValue = integer(map, "int", 0, where);
    e.floatValue = number(map, "float", 0, where);
    e.stringValue = text(map, "string", "", where);
    e.audioPath = text(map, "audio", "", where);
    e.volume = number(map, "volume", 1, where);
    e.balance = number(map, "balance", 0, where);
    data_.events.push_back(std::move(e));
  }
}

void Reader::warnUnsupported(const Json& obj, const char* const* keys, size_t count, const std::string& where) {
  // Handles both shapes such sections take: a list of named objects at the top level, and an
  // object keyed by name inside an animation. One warning is sent per item, and an item without a
  // name shows as '?'.
  for (size_t k = 0; k < count; ++k) {
    const Json* v = field(obj, keys[k]);
    if (!v) continue;
    if (v->is_array()) {
      for (const Json& item : *v)
        warn(where + ": " + keys[k] + " " + inQuotes(text(item, "name", "?", where)) + " is not supported, skipped");
    } else if (v->is_object()) {
      for (const auto& [name, item] : v->items())
        warn(where + ": " + keys[k] + " timelines of " + inQuotes(name) + " are not supported, skipped");
    }
  }
}

void Reader::readAnimation(const std::string& name, const Json& map) {
  const std::string where = "animation " + inQuotes(name);
  if (!map.is_object()) {
    warn(where + ": not an object, skipped");
    return;
  }
  if (data_.findAnimation(name)) {
    warn(where + ": a second animation of that name, skipped");
    return;
  }
  // A timeline joins the animation only if it has at least one key: empty lists are passed over
  // here and in the slot and bone readers, and readEventKeys adds nothing when all its keys were
  // skipped.
  Animation anim;
  anim.name = name;
  // The reference order: slot timelines, bone timelines, draw order, events.
  if (const Json* slots = section(map, "slots", false, where)) readSlotTimelines(anim, *slots, where);
  if (const Json* bones = section(map, "bones", false, where)) readBoneTimelines(anim, *bones, where);
  warnUnsupported(map, kUnsupportedAnimationSections, std::size(kUnsupportedAnimationSections), where);
  const char* drawOrderKey = field(map, "drawOrder") ? "drawOrder" : "draworder";
  if (const Json* keys = section(map, drawOrderKey, true, where); keys && !keys->empty())
    readDrawOrder(anim, *keys, where);
  if (const Json* keys = section(map, "events", true, where); keys && !keys->empty()) readEventKeys(anim, *keys, where);
  anim.finish();
  data_.animations.push_back(std::move(anim));
}

float Reader::keyTime(const Json& key, float last, const std::string& where) {
  // Keeps the times of a timeline from ever decreasing: keys at 0, 0.5 and 0.3 are stored as 0,
  // 0.5 and 0.5. A later key without a time reads as 0 and is likewise held at the one before.
  // Equal times pass without a warning.
  float time = number(key, "time", 0, where);
  if (time < last) {
    warn(where + ": keys are not in time order");
    time = last;
  }
  return time;
}

template <class ValuesOf>
void Reader::readCurveKeys(Timeline& t, const Json& keys, float curveScale, const std::string& where,
                           ValuesOf valuesOf) {
  // type and valueCount must be set before the call, as the stride and the curves depend on them.
  // Key k has its time at k * e and value v at k * e + 1 + v; with a stride of 3, key 2 has its
  // time at 6 and its values at 7 and 8.
  const int n = static_cast<int>(keys.size()), e = t.entries();
  t.frames.assign(static_cast<size_t>(n) * e, 0);
  t.curves.assign(n, Timeline::kLinear);
  // n is at least 1, because callers skip empty lists; with none this would write before the start
  // of curves.
  t.curves[n - 1] = Timeline::kStepped;  // the last key holds
  // Lower than any time a key can hold, so the first key is accepted as it is, even when negative.
  float last = -FLT_MAX;
  for (int k = 0; k < n; ++k) {
    last = t.frames[k * e] = keyTime(keys[k], last, where);
    valuesOf(keys[k], &t.frames[k * e + 1]);
  }
  // A second pass, because a bezier also needs the time and values of the key after it. The last
  // key has none, so a curve given on it is ignored.
  for (int k = 0; k + 1 < n; ++k)
    if (const Json* curve = field(keys[k], "curve")) readCurve(t, k, *curve, curveScale, where);
}

// A key's curve to the next key: "stepped", or per value four numbers cx1, cy1, cx2,
// cy2 (absolute times and values) of a cubic bezier.
void Reader::readCurve(Timeline& t, int frame, const Json& curve, float curveScale, const std::string& where) {
  if (curve.is_string()) {
    const std::string& s = curve.get_ref<const std::string&>();
    if (s == "stepped") t.curves[frame] = Timeline::kStepped;
    else if (s != "linear") warn(where + ": unknown curve " + inQuotes(s) + ", using linear");
    return;
  }
  // Room for 4 values with 4 numbers each, the most a timeline in the tables has (rgba). A kind
  // with more values needs a larger array.
  float c[16];
  const int needed = t.valueCount * 4;
  // Numbers beyond those needed are ignored. The loop stops at the first failure, so a curve that
  // is not a list, or is too short, is not indexed. The key then keeps the linear curve set by
  // readCurveKeys.
  bool ok = curve.is_array() && static_cast<int>(curve.size()) >= needed;
  for (int i = 0; ok && i < needed; ++i) ok = toFloat(curve[i], c[i]);
  if (!ok) {
    warn(where + ": a curve is not 4 numbers per value, using linear");
    return;
  }
  const int e = t.entries();
  const float time1 = t.frames[frame * e], time2 = t.frames[(frame + 1) * e];
  for (int v = 0; v < t.valueCount; ++v) {
    // Only the value halves of the control points are scaled, since the cx are times and the key
    // values in frames are scaled already. At a scale of 0.5, a cy1 of 100 becomes 50. With two
    // values, numbers 0 to 3 belong to the first and 4 to 7 to the second.
    setBezier(t, frame, v, time1, t.frames[frame * e + 1 + v], c[v * 4], c[v * 4 + 1] * curveScale, c[v * 4 + 2],
              c[v * 4 + 3] * curveScale, time2, t.frames[(frame + 1) * e + 1 + v]);
  }
}

void Reader::readSlotTimelines(Animation& anim, const Json& slots, const std::string& animWhere) {
  for (const auto& [slotName, timelines] : slots.items()) {
    const std::string slotWhere = animWhere + ", slot " + inQuotes(slotName);
    int slot = data_.findSlot(slotName);
    if (slot < 0) {
      warn(slotWhere + ": no such slot, its timelines skipped");
      continue;
    }
    if (!timelines.is_object()) continue;
    for (const auto& [type, keys] : timelines.items()) {
      const std::string where = slotWhere + " " + type;
      if (!keys.is_array()) {
        warn(where + ": keys are not a list, skipped");
        continue;
      }
      if (keys.empty()) continue;
      Timeline t;
      t.target = slot;
      if (type == "attachment") {
        t.type = TimelineType::Attachment;
        float last = -FLT_MAX;
        for (const Json& key : keys) {
          last = keyTime(key, last, where);
          // frames and keys grow together, so keys[i] is what shows from frames[i] on. A key
          // without a name stores -1, which empties the slot, and so does a name that is not
          // found.
          t.frames.push_back(last);
          std::string name = text(key, "name", "", where);
          int attachment = name.empty() ? -1 : data_.findAttachment(data_.defaultSkin, slot, name);
          if (!name.empty() && attachment < 0)
            warn(where + ": " + inQuotes(name) + " is not a region of the default skin; nothing shows");
          t.keys.push_back(attachment);
        }
      } else if (type == "alpha") {
        t.type = TimelineType::Alpha;
        t.valueCount = 1;
        readCurveKeys(t, keys, 1, where, [&](const Json& key, float* v) { v[0] = number(key, "value", 0, where); });
      } else {
        // The type is captured under a new name because a lambda cannot capture a structured
        // binding directly before C++20.
        auto kind = std::find_if(std::begin(kColorTimelines), std::end(kColorTimelines),
                                 [&wanted = type](const ColorTimelineKind& c) { return wanted == c.name; });
        if (kind == std::end(kColorTimelines)) {
          warn(where + ": unknown slot timeline, skipped");
          continue;
        }
        t.type = kind->type;
        t.valueCount = kind->channels;
        readCurveKeys(t, keys, 1, where, [&](const Json& key, float* v) {
          Color c = color(key, kind->field, where);
          const float channels[4] = {c.r, c.g, c.b, c.a};
          // Copies just the channels the timeline stores. readCurveKeys leaves room for no more,
          // so a fourth float from an rgb key would run into the next key's time.
          std::copy(channels, channels + kind->channels, v);
        });
      }
      anim.timelines.push_back(std::move(t));
    }
  }
}

void Reader::readBoneTimelines(Animation& anim, const Json& bones, const std::string& animWhere) {
  for (const auto& [boneName, timelines] : bones.items()) {
    const std::string boneWhere = animWhere + ", bone " + inQuotes(boneName);
    int bone = data_.findBone(boneName);
    if (bone < 0) {
      warn(boneWhere + ": no such bone, its timelines skipped");
      continue;
    }
    if (!timelines.is_object()) continue;
    for (const auto& [type, keys] : timelines.items()) {
      const std::string where = boneWhere + " " + type;
      if (!keys.is_array()) {
        warn(where + ": keys are not a list, skipped");
        continue;
      }
      if (keys.empty()) continue;
      Timeline t;
      t.target = bone;
      if (type == "inherit") {
        t.type = TimelineType::Inherit;
        float last = -FLT_MAX;
        for (const Json& key : keys) {
          last = keyTime(key, last, where);
          t.frames.push_back(last);
          std::string name = text(key, "inherit", "normal", where);
          auto found = std::find_if(std::begin(kInherits), std::end(kInherits),
                                    [&](const NamedInherit& n) { return name == n.name; });
          if (found == std::end(kInherits)) warn(where + ": unknown inherit mode " + inQuotes(name) + ", using normal");
          // The mode is stored as its enum number, one per frame. An unknown name still adds a
          // key, which keeps keys in step with frames.
          t.keys.push_back(static_cast<int>(found == std::end(kInherits) ? Inherit::Normal : found->inherit));
        }
        anim.timelines.push_back(std::move(t));
        continue;
      }
      auto kind = std::find_if(std::begin(kBoneTimelines), std::end(kBoneTimelines),
                               [&wanted = type](const BoneTimelineKind& k) { return wanted == k.name; });
      if (kind == std::end(kBoneTimelines)) {
        warn(where + ": unknown bone timeline, skipped");
        continue;
      }
      t.type = kind->type;
      t.valueCount = kind->values;
      // One factor serves both the key values and the curve's control values; scaling only one of
      // them would bend the curve away from its keys.
      const float valueScale = kind->scaled ? scale_ : 1;
      readCurveKeys(t, keys, valueScale, where, [&](const Json& key, float* v) {
        // At a reader scale of 0.5, a translate key with only x = 40 gives 20 and 0. A scale key
        // with only x = 2 gives 2 and 1, as its kind is not scaled.
        for (int i = 0; i < kind->values; ++i) v[i] = number(key, kind->fields[i], kind->defaultValue, where) * valueScale;
      });
      anim.timelines.push_back(std::move(t));
    }
  }
}

// Each key lists the slots that moved and by how many places; the others keep their
// relative order in the gaps, as the reference reader fills them.
void Reader::readDrawOrder(Animation& anim, const Json& keys, const std::string& animWhere) {
  const std::string where = animWhere + ", draw order";
  const int slotCount = static_cast<int>(data_.slots.size());
  Timeline t;
  t.type = TimelineType::DrawOrder;
  float last = -FLT_MAX;
  for (const Json& key : keys) {
    last = keyTime(key, last, where);
    t.frames.push_back(last);
    // order[place] is the index of the slot drawn at that place. It stays empty for a key without
    // offsets, which stands for the setup order. One is stored per key, so drawOrders keeps in
    // step with frames.
    std::vector<int> order;
    const Json* offsets = field(key, "offsets");
    if (offsets && offsets->is_array() && !offsets->empty()) {
      order.assign(slotCount, -1);
      std::vector<int> unchanged;
      // The next slot not yet dealt with. Slots before it are either placed in order or waiting in
      // unchanged, which is why the offsets must list their slots in ascending order.
      int original = 0;
      bool ok = true;
      for (const Json& offset : *offsets) {
        int slot = data_.findSlot(text(offset, "slot", "", where));
        if (slot < original) {  // unknown, repeated or out of order
          ok = false;
          break;
        }
        while (original != slot) unchanged.push_back(original++);
        int moved = original + integer(offset, "offset", 0, where);
        // Two slots may not claim the same place; the second would overwrite the first and lose a
        // slot from the order.
        if (moved < 0 || moved >= slotCount || order[moved] != -1) {
          ok = false;
          break;
        }
        order[moved] = original++;
      }
      while (ok && original < slotCount) unchanged.push_back(original++);
      // Fills the gaps from the back with the last unmoved slot each time, which keeps their
      // relative order. With slots 0 to 3 and slot 1 moved by 2, order[3] is 1 and unchanged holds
      // 0, 2, 3; places 2, 1 and 0 then get 3, 2 and 0, so the result is 0, 2, 3, 1.
      for (int i = slotCount - 1; ok && i >= 0; --i) {
        if (order[i] != -1) continue;
        if (unchanged.empty()) ok = false;
        else order[i] = unchanged.back(), unchanged.pop_back();
      }
      if (!ok) {
        warn(where + ": a key's offsets do not fit the slots, using the setup order");
        order.clear();
      }
    }
    t.drawOrders.push_back(std::move(order));
  }
  anim.timelines.push_back(std::move(t));
}

void Reader::readEventKeys(Animation& anim, const Json& keys, const std::string& animWhere) {
  const std::string where = animWhere + ", events";
  Timeline t;
  t.type = TimelineType::Event;
  float last = -FLT_MAX;
  for (const Json& key : keys) {
    std::string name = text(key, "name", "", where);
    const EventData* data = data_.findEvent(name);
    // Tested before keyTime, so a skipped key neither moves last forward nor leaves a frame
    // without its event.
    if (!data) {
      warn(where + ": no event named " + inQuotes(name) + ", key skipped");
      continue;
    }
    Event e;
    e.name = data->name;
    last = e.time = keyTime(key, last, where);
    // The int, float and string fall back to the event's own data, so a key needs to give only
    // what differs.
    e.intValue = integer(key, "int", data->intValue, where);
    e.floatValue = number(key, "float", data->floatValue, where);
    e.stringValue = text(key, "string", data->stringValue, where);
    e.volume = data->volume;
    e.balance = data->balance;
    if (!data->audioPath.empty()) {
      e.volume = number(key, "volume", 1, where);
      e.balance = number(key, "balance", 0, where);
    }
    t.frames.push_back(e.time);
    t.events.push_back(std::move(e));
  }
  if (!t.frames.empty()) anim.timelines.push_back(std::move(t));
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonJson::read(std::string_view json) {
  // Cleared for each read, so the flag tells only of the latest one.
  failed_ = false;
  auto data = std::make_shared<SkeletonData>();
  // Reports directly through warn_ rather than through a Reader, so the message arrives even when
  // the warning limit has been reached. The result is a fresh empty skeleton, not null, and
  // whatever had been read into data is dropped.
  auto fail = [&](const std::string& message) {
    if (warn_) warn_("skeleton: " + message);
    failed_ = true;
    return std::make_shared<const SkeletonData>();
  };
  try {
    float s = scale;
    if (!std::isfinite(s)) {
      if (warn_) warn_("skeleton: the reader's scale is not a number, using 1");
      s = 1;
    }
    // Checked on the raw text, before a tree of that depth is built.
    if (jsonTooDeep(json, kMaxDepth)) return fail("the file is nested too deeply to be a skeleton");
    // With exceptions off, a syntax error comes back as a discarded value, which the next line
    // turns into a failure.
    Json root = Json::parse(json.data(), json.data() + json.size(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return fail("the file is not valid JSON (truncated or malformed)");
    if (!root.is_object()) return fail("the file is not a JSON object");
    Reader(warn_, s, *data).readRoot(root);
  } catch (const std::exception& e) {  // out of memory and the like: still no crash
    return fail(std::string("reading failed: ") + e.what());
  }
  return data;
}

}  // namespace eng::skel
