// Playing animations on tracks, with cross-fades between them.
//
// AnimationStateData holds the cross-fade ("mix") times between pairs of
// animations and may be shared by many figures. AnimationState plays one
// animation per track (track 0 is the one the app uses) and, when the animation
// of a track changes, mixes the outgoing one out over the pair's mix time, as the
// Spine 4.2 runtimes do.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton.h"

namespace eng::skel {

class AnimationStateData {
 public:
  explicit AnimationStateData(std::shared_ptr<const SkeletonData> data, Warn warn = {});

  const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }

  float defaultMix = 0;  // seconds, for pairs without a mix of their own

  // Cross-fade time from one animation to another. Unknown names: a warning, and nothing changes.
  bool setMix(std::string_view from, std::string_view to, float seconds);
  float mix(const Animation* from, const Animation* to) const;

 private:
  struct Mix {
    const Animation* from;
    const Animation* to;
    float seconds;
  };
  std::shared_ptr<const SkeletonData> data_;
  Warn warn_;
  std::vector<Mix> mixes_;
};

// One animation playing on a track. Owned by the AnimationState; valid until its end hook has run.
struct TrackEntry {
  const Animation* animation = nullptr;
  int trackIndex = 0;
  bool loop = false;
  float trackTime = 0;  // seconds since the entry started
  float mixTime = 0, mixDuration = 0;

  // Where the animation's own time is now: trackTime, wrapped when looping, else held at the end.
  float animationTime() const;

 private:
  friend class AnimationState;
  void reset();

  float animationEnd = 0, animationLast = -1, nextAnimationLast = -1, trackLast = -1, nextTrackLast = -1;
  float interruptAlpha = 1, totalAlpha = 0;
  TrackEntry* mixingFrom = nullptr;
  TrackEntry* mixingTo = nullptr;
  std::vector<uint8_t> timelineMode;
  std::vector<TrackEntry*> timelineHoldMix;
  std::vector<float> timelinesRotation;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const AnimationStateData> data, Warn warn = {});
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Hooks, called from setAnimation, update and apply once the state is consistent
  // again (they may call setAnimation themselves).
  std::function<void(const TrackEntry&)> onStart;  // an entry became current
  std::function<void(const TrackEntry&)> onEnd;    // an entry was replaced or finished mixing out
  std::function<void(const TrackEntry&, int loopCount)> onComplete;  // reached its end (each loop)
  std::function<void(const TrackEntry&, const Event&)> onEvent;      // passed a key event

  // Plays the named animation on a track, cross-fading from the one there. An
  // unknown name gives a warning and leaves the track as it was.
  bool setAnimation(int track, std::string_view name, bool loop);
  const TrackEntry* current(int track = 0) const;
  std::string_view currentAnimationName(int track = 0) const;  // empty when nothing plays

  void update(float delta);          // advances every track by delta seconds
  bool apply(Skeleton& skeleton);    // poses the skeleton; false when nothing was applied
  void clearTracks();                // stops everything, leaving the skeleton in its last pose

 private:
  enum class QueueType : uint8_t { Start, End, Complete, Event };
  struct QueueItem {
    QueueType type;
    TrackEntry* entry;
    const Event* event;
    int loopCount;
  };

  TrackEntry* newEntry(int track, const Animation* animation, bool loop, const TrackEntry* last);
  void setCurrent(int track, TrackEntry* entry);
  bool updateMixingFrom(TrackEntry* to, float delta);
  float applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend);
  // One timeline of an entry that is mixing in (fires events, sets attachments) or
  // out; `i` is its index in the entry's animation.
  void applyTimeline(const Timeline& t, Skeleton& skeleton, TrackEntry& entry, size_t i, bool firstFrame, float last,
                     float time, float alpha, MixBlend blend, MixBlend attachmentBlend, MixDirection direction);
  void applyRotateTimeline(const Timeline& timeline, Skeleton& skeleton, float time, float alpha, MixBlend blend,
                           std::vector<float>& rotations, int i, bool firstFrame);
  void applyAttachmentTimeline(const Timeline& timeline, Skeleton& skeleton, float time, MixBlend blend,
                               bool attachments);
  void setAttachment(Skeleton& skeleton, Slot& slot, int slotIndex, int attachment, bool attachments);
  void queueEvents(TrackEntry* entry, float animationTime);
  void animationsChanged();
  void computeHold(TrackEntry* entry);
  bool addPropertyIds(const Timeline& timeline);
  void queue(QueueType type, TrackEntry* entry, const Event* event = nullptr, int loopCount = 0);
  void drain();

  std::shared_ptr<const AnimationStateData> data_;
  Warn warn_;
  std::vector<TrackEntry*> tracks_;
  std::vector<const Event*> events_;
  std::vector<QueueItem> queue_;
  std::vector<TrackEntry*> disposed_;
  std::vector<uint64_t> propertyIds_;  // sorted
  std::vector<std::unique_ptr<TrackEntry>> pool_;
  std::vector<TrackEntry*> free_;
  bool animationsChanged_ = false, draining_ = false, warnedOtherData_ = false;
  int unkeyedState_ = 0;
};

}  // namespace eng::skel
