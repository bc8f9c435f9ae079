/*
 * Poses a skeleton from keyed timelines. Animation::apply wraps the time when looping and hands it
 * to the timelines in stored order; a timeline finds the last key at or before that time and
 * writes into the bones, slots, draw order or event list. Bone and colour values are interpolated
 * between keys and mixed by alpha, while inherit modes, attachments and draw orders switch at
 * once. Animation::finish has to run after the timelines are filled, since looping needs its
 * duration and hasTimeline its sorted ids.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "engine/skeleton/skeleton.h"

namespace eng::skel {

namespace {

// What a timeline animates; with the bone or slot index it makes a property id.
enum class Property : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY, Inherit, Rgb, Alpha, Attachment, Event,
                                DrawOrder };

// The property fills the high 32 bits and the index the low ones: X (1) on bone 5 gives
// 0x100000005. The cast through uint32_t keeps a negative index from spilling into the property
// bits.
uint64_t makeId(Property p, int index) { return (static_cast<uint64_t>(p) << 32) | static_cast<uint32_t>(index); }

float sign(float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The bone fields each bone timeline drives, with how its values combine with the pose.
struct BoneChannels {
  // How many entries of the arrays below are in use. Rows with one value leave the second member
  // pointers null, so loops must stop at count.
  int count;
  float Bone::*pose[2];
  float BoneData::*setup[2];
  Property property[2];
  bool scale;  // values are multipliers of the setup scale
};

// Indexed by TimelineType, Rotate to ShearY.
constexpr BoneChannels kBoneChannels[] = {
    {1, {&Bone::rotation}, {&BoneData::rotation}, {Property::Rotate}, false},
    {2, {&Bone::x, &Bone::y}, {&BoneData::x, &BoneData::y}, {Property::X, Property::Y}, false},
    {1, {&Bone::x}, {&BoneData::x}, {Property::X}, false},
    {1, {&Bone::y}, {&BoneData::y}, {Property::Y}, false},
    {2, {&Bone::scaleX, &Bone::scaleY}, {&BoneData::scaleX, &BoneData::scaleY}, {Property::ScaleX, Property::ScaleY},
     true},
    {1, {&Bone::scaleX}, {&BoneData::scaleX}, {Property::ScaleX}, true},
    {1, {&Bone::scaleY}, {&BoneData::scaleY}, {Property::ScaleY}, true},
    {2, {&Bone::shearX, &Bone::shearY}, {&BoneData::shearX, &BoneData::shearY}, {Property::ShearX, Property::ShearY},
     false},
    {1, {&Bone::shearX}, {&BoneData::shearX}, {Property::ShearX}, false},
    {1, {&Bone::shearY}, {&BoneData::shearY}, {Property::ShearY}, false},
};
// Catches a missing or extra row, but not two rows in the wrong order; the lookup relies on the
// enum's order.
static_assert(std::size(kBoneChannels) == static_cast<size_t>(TimelineType::Inherit));

const BoneChannels& channelsOf(TimelineType type) { return kBoneChannels[static_cast<int>(type)]; }

// Rotation, translation and shear keys are offsets from the setup pose.
float relativeValue(float value, float alpha, MixBlend blend, float current, float setup) {
  // With setup 10, key 20 and alpha 0.5, Setup gives 10 + 10 = 20 whatever the pose was. The other
  // blends move the current pose towards 30, so a pose of 40 becomes 35.
  if (blend == MixBlend::Setup) return setup + value * alpha;
  return current + (value + setup - current) * alpha;
}

// Scale keys multiply the setup scale; mixing keeps the sign of one side so a
// flip does not pass through zero.
float scaleValue(float value, float alpha, MixBlend blend, MixDirection direction, float current, float setup) {
  value *= setup;
  // At full alpha the key wins outright, its sign included, in both directions.
  if (alpha == 1) return value;
  // Mixing out keeps the sign of the side being returned to: from -2 with a scaled key of 3 and
  // alpha 0.5 the result is -2.5. Mixing in takes the key's sign instead, which gives 2.5.
  if (direction == MixDirection::Out) {
    float from = blend == MixBlend::Setup ? setup : current;
    return from + (std::abs(value) * sign(from) - from) * alpha;
  }
  float s = std::abs(blend == MixBlend::Setup ? setup : current) * sign(value);
  return s + (value - s) * alpha;
}

// The order matches the values of a colour key, and index 3 has to stay alpha for applyColor().
constexpr float Color::*kColorChannels[4] = {&Color::r, &Color::g, &Color::b, &Color::a};

}  // namespace

int Timeline::search(const std::vector<float>& frames, float time, int step) {
  int n = static_cast<int>(frames.size());
  for (int i = step; i < n; i += step)
    if (frames[i] > time) return i - step;
  return std::max(0, n - step);
}

// Counts keys, where search() gives an array index. With three floats per key (a time and two
// values), a time on the second key gives 1, which sample() turns into index 3.
int Timeline::keyAt(float time) const {
  const int n = entries(), count = static_cast<int>(frames.size());
  int key = 0;
  for (int i = n; i < count && !(frames[i] > time); i += n) ++key;  // as search() does, NaN included
  return key;
}

// A key is laid out as its time followed by its values. The linear and bezier branches can read
// the key after this one, so the last key has to be stepped.
float Timeline::sample(float time, int key, int value) const {
  const int n = entries(), frame = key * n;
  const int curve = curves[key];
  const float v = frames[frame + 1 + value];
  if (curve == kStepped) return v;
  if (curve == kLinear) {
    float before = frames[frame];
    // Between 10 at time 0 and 20 at time 2, time 0.5 gives 10 + 0.25 * 10 = 12.5.
    return v + (time - before) / (frames[frame + n] - before) * (frames[frame + n + 1 + value] - v);
  }
  // Past kBezier, the curve number is the start of this key's samples; those of each further value
  // follow kBezierSize floats later.
  return bezierValue(time, frame, value, curve - kBezier + value * kBezierSize);
}

// The bezier between two keys is sampled at load time into ten straight pieces; the
// value at a time is read off that polyline, as the reference runtimes do.
float Timeline::bezierValue(float time, int frame, int value, int i) const {
  const float* s = bezierSamples.data();
  const int offset = 1 + value;
  // The samples are x, y pairs without the keys themselves, so the first piece runs from this key
  // to the first sample.
  if (s[i] > time) {
    float x = frames[frame], y = frames[frame + offset];
    return y + (time - x) / (s[i] - x) * (s[i + 1] - y);
  }
  const int n = i + kBezierSize;
  for (i += 2; i < n; i += 2) {
    if (s[i] >= time) {
      float x = s[i - 2], y = s[i - 1];
      return y + (time - x) / (s[i] - x) * (s[i + 1] - y);
    }
  }
  // Beyond the last sample, the final piece ends at the next key.
  frame += entries();
  float x = s[n - 2], y = s[n - 1];
  return y + (time - x) / (frames[frame] - x) * (frames[frame + offset] - y);
}

// Rgba counts as two properties, so it overlaps with an Rgb or an Alpha timeline of the same slot.
int Timeline::propertyCount() const {
  if (type == TimelineType::Rgba) return 2;
  if (isBoneTimeline() && type != TimelineType::Inherit) return channelsOf(type).count;
  return 1;
}

uint64_t Timeline::propertyId(int i) const {
  switch (type) {
    case TimelineType::Inherit: return makeId(Property::Inherit, target);
    case TimelineType::Rgba: return makeId(i == 0 ? Property::Rgb : Property::Alpha, target);
    case TimelineType::Rgb: return makeId(Property::Rgb, target);
    case TimelineType::Alpha: return makeId(Property::Alpha, target);
    case TimelineType::Attachment: return makeId(Property::Attachment, target);
    // Draw order and events belong to the whole skeleton, so their ids carry index 0 and not the
    // target.
    case TimelineType::DrawOrder: return makeId(Property::DrawOrder, 0);
    case TimelineType::Event: return makeId(Property::Event, 0);
    default: return makeId(channelsOf(type).property[i], target);
  }
}

void Timeline::apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* fired, float alpha,
                     MixBlend blend, MixDirection direction) const {
  if (frames.empty()) return;
  // A timeline only ever meets skeletons of its own data; the checks keep a mismatch harmless.
  if (isBoneTimeline()) {
    // The cast turns a negative target into a huge number, so this one test covers both ends.
    if (static_cast<size_t>(target) >= skeleton.bones().size()) return;
    if (type != TimelineType::Inherit) return applyBone(skeleton, time, alpha, blend, direction);
  } else if (type != TimelineType::DrawOrder && type != TimelineType::Event) {
    if (static_cast<size_t>(target) >= skeleton.slots().size()) return;
  }

  // Before the first key these two blends bring back the setup value; with the others the pose
  // stays as it is. Inherit, attachment and draw order cannot be mixed, so alpha plays no part in
  // their cases.
  const bool setupish = blend == MixBlend::Setup || blend == MixBlend::First;
  switch (type) {
    case TimelineType::Inherit: {
      Bone& bone = skeleton.bones()[target];
      // On the way out the keyed mode is not applied: Setup resets at once, and other blends leave
      // the bone alone.
      if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) bone.inherit = bone.data->inherit;
      } else if (time < frames[0]) {
        if (setupish) bone.inherit = bone.data->inherit;
      } else {
        bone.inherit = static_cast<Inherit>(keys[search(frames, time)]);
      }
      return;
    }
    case TimelineType::Rgba:
    case TimelineType::Rgb:
    case TimelineType::Alpha: return applyColor(skeleton, time, alpha, blend);
    case TimelineType::Attachment: {
      const Slot& slot = skeleton.slots()[target];
      if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) skeleton.setAttachment(target, slot.data->attachment);
      } else if (time < frames[0]) {
        if (setupish) skeleton.setAttachment(target, slot.data->attachment);
      } else {
        skeleton.setAttachment(target, keys[search(frames, time)]);
      }
      return;
    }
    case TimelineType::DrawOrder: {
      std::vector<int>& order = skeleton.drawOrder();
      const std::vector<int>* keyed = nullptr;
      if (direction == MixDirection::Out) {
        if (blend != MixBlend::Setup) return;
      } else if (time < frames[0]) {
        if (!setupish) return;
      } else {
        keyed = &drawOrders[search(frames, time)];
      }
      // Without a key, or with a list of another length than the slots, the order falls back to 0,
      // 1, 2 and so on.
      if (keyed && keyed->size() == order.size()) {
        std::copy(keyed->begin(), keyed->end(), order.begin());
      } else {
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
      }
      return;
    }
    case TimelineType::Event:
      if (fired) applyEvents(lastTime, time, *fired);
      return;
    default: return;
  }
}

void Timeline::applyBone(Skeleton& skeleton, float time, float alpha, MixBlend blend, MixDirection direction) const {
  Bone& bone = skeleton.bones()[target];
  const BoneChannels& ch = channelsOf(type);
  // Before the first key, Setup resets and First fades: pose 30, setup 10 and alpha 0.25 give 25.
  // Other blends change nothing.
  if (time < frames[0]) {
    for (int k = 0; k < ch.count; ++k) {
      float& pose = bone.*ch.pose[k];
      float setup = bone.data->*ch.setup[k];
      if (blend == MixBlend::Setup) pose = setup;
      else if (blend == MixBlend::First) pose += (setup - pose) * alpha;
    }
    return;
  }
  // The values of one key share its time, so a single lookup serves both channels.
  const int key = keyAt(time);
  for (int k = 0; k < ch.count; ++k) {
    float& pose = bone.*ch.pose[k];
    float setup = bone.data->*ch.setup[k];
    float value = sample(time, key, k);
    pose = ch.scale ? scaleValue(value, alpha, blend, direction, pose, setup)
                    : relativeValue(value, alpha, blend, pose, setup);
  }
}

void Timeline::applyColor(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
  Slot& slot = skeleton.slots()[target];
  const Color& setup = slot.data->color;
  const int first = type == TimelineType::Alpha ? 3 : 0;  // alpha keys drive the fourth channel only
  if (time < frames[0]) {
    // first + valueCount must not pass 4, the length of the channel table.
    for (int k = 0; k < valueCount; ++k) {
      float Color::*c = kColorChannels[first + k];
      if (blend == MixBlend::Setup) slot.color.*c = setup.*c;
      else if (blend == MixBlend::First) slot.color.*c = clamp01(slot.color.*c + (setup.*c - slot.color.*c) * alpha);
    }
    return;
  }
  const int key = keyAt(time);
  for (int k = 0; k < valueCount; ++k) {
    float Color::*c = kColorChannels[first + k];
    float value = sample(time, key, k);
    // Colour keys are absolute, unlike bone keys, so the setup colour matters only as the starting
    // point of a partial mix.
    if (alpha == 1) {
      slot.color.*c = clamp01(value);
    } else {
      float current = blend == MixBlend::Setup ? setup.*c : slot.color.*c;
      slot.color.*c = clamp01(current + (value - current) * alpha);
    }
  }
}

// Fires the keys in (lastTime, time]; when time wrapped around a loop, first the
// keys after lastTime, then those from the start.
void Timeline::applyEvents(float lastTime, float time, std::vector<const Event*>& fired) const {
  const int count = static_cast<int>(frames.size());
  // With keys at 0, 0.5 and 0.9, a step from 0.8 to 0.1 fires 0.9 in the recursive call and then
  // 0. The -1 lies before a key at time 0, which would otherwise count as already fired.
  if (lastTime > time) {
    applyEvents(lastTime, FLT_MAX, fired);
    lastTime = -1;
  } else if (lastTime >= frames[count - 1]) {
    return;
  }
  if (time < frames[0]) return;
  int i = 0;
  if (lastTime >= frames[0]) {
    // The first key after lastTime. It exists, because a lastTime at or past the last key has
    // already returned above.
    i = search(frames, lastTime) + 1;
    float keyTime = frames[i];
    while (i > 0 && frames[i - 1] == keyTime) --i;  // every event sharing that key time
  }
  // The list receives pointers into events, so they hold only while that container lives and is
  // left unchanged.
  for (; i < count && time >= frames[i]; ++i) fired.push_back(&events[i]);
}

// True when at least one property is shared. The binary search depends on the order made by
// finish(); before that call the list is not ready.
bool Animation::hasTimeline(const Timeline& timeline) const {
  for (int i = 0; i < timeline.propertyCount(); ++i)
    if (std::binary_search(propertyIds.begin(), propertyIds.end(), timeline.propertyId(i))) return true;
  return false;
}

// Rebuilds both results from scratch, so it may run again and must do so after the timelines
// change.
void Animation::finish() {
  duration = 0;
  propertyIds.clear();
  for (const Timeline& t : timelines) {
    duration = std::max(duration, t.duration());
    for (int i = 0; i < t.propertyCount(); ++i) propertyIds.push_back(t.propertyId(i));
  }
  // unique() drops only neighbouring repeats, hence the sort first.
  std::sort(propertyIds.begin(), propertyIds.end());
  propertyIds.erase(std::unique(propertyIds.begin(), propertyIds.end()), propertyIds.end());
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* fired,
                      float alpha, MixBlend blend, MixDirection direction) const {
  // A zero duration would make fmod() return NaN.
  if (loop && duration != 0) {
    time = std::fmod(time, duration);
    // Both times are wrapped separately: with duration 2, a step from 1.9 to 2.1 becomes 1.9 to
    // 0.1, and applyEvents() sees the loop by lastTime being the larger. A negative lastTime is
    // kept, so a key at time 0 still fires.
    if (lastTime > 0) lastTime = std::fmod(lastTime, duration);
  }
  for (const Timeline& t : timelines) t.apply(skeleton, lastTime, time, fired, alpha, blend, direction);
}

}  // namespace eng::skel
