// Animations: keyed timelines that pose a skeleton at a given time. The maths
// (key search, curve sampling, blends and mix directions) follows the Spine 4.2
// runtimes step by step, so a figure moves exactly as the artist saw it in the
// editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::skel {

class Skeleton;

// How a timeline's value combines with the pose it is applied over.
enum class MixBlend : uint8_t {
  Setup,    // from the setup pose; before the first key the setup pose shows
  First,    // from the current pose; before the first key the pose goes back toward the setup pose
  Replace,  // from the current pose; before the first key the current pose stays
};

// In: the animation is mixing in or fully applied. Out: it is mixing out.
enum class MixDirection : uint8_t { In, Out };

// A key of an animation's event timeline, with the event data's defaults filled in.
struct Event {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  float volume = 1, balance = 0;
};

enum class TimelineType : uint8_t {  // the bone timelines first, up to Inherit
  Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY, Inherit,
  Rgba, Rgb, Alpha, Attachment, DrawOrder, Event,
};

// One keyed property of one bone or slot, or the draw order, or the events.
struct Timeline {
  static constexpr int kLinear = 0, kStepped = 1, kBezier = 2;
  static constexpr int kBezierSize = 18;  // nine sampled (time, value) points per bezier segment

  TimelineType type = TimelineType::Rotate;
  int target = 0;      // bone or slot index (unused by DrawOrder and Event)
  int valueCount = 0;  // values per key after its time; 0 for the discrete timelines
  std::vector<float> frames;         // per key: time, then valueCount values
  std::vector<int> curves;           // per key: kLinear, kStepped, or kBezier + offset of its samples
  std::vector<float> bezierSamples;  // per bezier and value: kBezierSize floats
  std::vector<int> keys;             // Attachment: attachment index or -1; Inherit: an Inherit value
  std::vector<std::vector<int>> drawOrders;  // per key: slot indices back to front, empty = setup order
  std::vector<Event> events;                 // per key

  int entries() const { return 1 + valueCount; }
  int frameCount() const { return static_cast<int>(frames.size()) / entries(); }
  float duration() const { return frames.empty() ? 0 : frames[frames.size() - entries()]; }
  bool isBoneTimeline() const { return type <= TimelineType::Inherit; }

  // Index (into frames) of the last key at or before time, keys being `step` floats apart;
  // 0 when time is before the first key.
  static int search(const std::vector<float>& frames, float time, int step = 1);
  // Number of the last key at or before time (0 before the first key).
  int keyAt(float time) const;
  // Value number `value` at `time`, for key number `key` (from keyAt()).
  float sample(float time, int key, int value) const;
  // Single-value timelines: the keyed value at time.
  float curveValue(float time) const { return sample(time, keyAt(time), 0); }

  // Poses the skeleton. lastTime..time bounds the events fired (pushed to `fired` when given).
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* fired, float alpha,
             MixBlend blend, MixDirection direction) const;

  // What the timeline animates, for telling which animations key the same thing.
  int propertyCount() const;
  uint64_t propertyId(int i) const;

 private:
  float bezierValue(float time, int frame, int value, int sampleIndex) const;
  void applyBone(Skeleton& skeleton, float time, float alpha, MixBlend blend, MixDirection direction) const;
  void applyColor(Skeleton& skeleton, float time, float alpha, MixBlend blend) const;
  void applyEvents(float lastTime, float time, std::vector<const Event*>& fired) const;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  std::vector<uint64_t> propertyIds;  // sorted

  // Whether any of this animation's timelines keys something the given timeline keys.
  bool hasTimeline(const Timeline& timeline) const;
  void finish();  // computes duration and propertyIds from the timelines

  // Applies every timeline; with loop, times wrap around the duration.
  void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* fired,
             float alpha, MixBlend blend, MixDirection direction) const;
};

}  // namespace eng::skel
