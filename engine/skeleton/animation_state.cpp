/*
 * Plays animations on numbered tracks and cross-fades from the outgoing entry to the incoming one.
 * A track points at its newest entry; older entries still mixing out hang below it through
 * mixingFrom, with mixingTo pointing back up. update() advances the clocks and unlinks finished
 * entries, then apply() poses the skeleton, lower tracks first and older entries first within a
 * track, and records the next* times that the following update() turns into the last* times.
 * Notifications are queued meanwhile and reach the hooks through drain() once the track loops are
 * over, so a hook may itself change the tracks. Entries are pooled and reused after their End
 * notification.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace eng::skel {

namespace {

// How an entry's timeline is applied while entries mix, worked out whenever the
// entries on the tracks change. "Hold" timelines of an outgoing entry stay fully
// applied because the incoming entry keys the same property and mixes over them.
enum Mode : uint8_t { kSubsequent, kFirst, kHoldSubsequent, kHoldFirst, kHoldMix };

// Slot::attachmentState relative to unkeyedState_: set by a timeline this apply, or
// to be reset to the setup attachment at the end of it.
constexpr int kSetup = 1, kCurrent = 2;

// Valid tracks are 0 to 63. setAnimation() grows tracks_ up to the index it is given, so the cap
// keeps a stray large index from allocating a huge, mostly empty vector.
constexpr int kMaxTracks = 64;

// Zero has a sign of its own, so in applyRotateTimeline() a difference that goes from 0 to
// non-zero also counts as a change of side.
float sign(float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; }

void say(const Warn& warn, const std::string& message) {
  if (warn) warn(message);
}

}  // namespace

AnimationStateData::AnimationStateData(std::shared_ptr<const SkeletonData> data, Warn warn)
    : data_(orEmpty(std::move(data))), warn_(std::move(warn)) {}

// Sets the mix time for one ordered pair; the way back from `to` to `from` needs its own call. An
// unknown name returns false and stores nothing, while a bad time is stored as 0 and still returns
// true.
bool AnimationStateData::setMix(std::string_view from, std::string_view to, float seconds) {
  const Animation* a = data_->findAnimation(from);
  const Animation* b = data_->findAnimation(to);
  if (!a || !b) {
    say(warn_, "mix from '" + std::string(from) + "' to '" + std::string(to) + "': no animation named '" +
                   std::string(a ? to : from) + "'");
    return false;
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is caught along
  // with negative values.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    say(warn_, "mix from '" + std::string(from) + "' to '" + std::string(to) + "': bad time, using 0");
    seconds = 0;
  }
  // Overwriting an existing pair keeps one record per pair, which mix() relies on when it returns
  // the first match.
  for (Mix& m : mixes_) {
    if (m.from == a && m.to == b) {
      m.seconds = seconds;
      return true;
    }
  }
  mixes_.push_back({a, b, seconds});
  return true;
}

// Pairs are matched by address, not by name, so both animations must come from the skeleton data
// this object holds.
float AnimationStateData::mix(const Animation* from, const Animation* to) const {
  for (const Mix& m : mixes_)
    if (m.from == from && m.to == to) return m.seconds;
  return defaultMix;
}

// Position within the animation for the current trackTime. With animationEnd 2 and trackTime 5, a
// looping entry gives 1 and a non-looping one stays at 2. The zero test keeps fmod from returning
// NaN for a looping animation without length.
float TrackEntry::animationTime() const {
  if (loop) return animationEnd == 0 ? 0 : std::fmod(trackTime, animationEnd);
  return std::min(trackTime, animationEnd);
}

// Entries are recycled, so every field set while playing must be cleared here or it leaks into the
// next use. The -1 in nextTrackLast is also tested by setAnimation() and updateMixingFrom() to
// recognise an entry that has not been applied.
void TrackEntry::reset() {
  animation = nullptr;
  trackIndex = 0;
  loop = false;
  trackTime = mixTime = mixDuration = 0;
  animationEnd = 0;
  animationLast = nextAnimationLast = trackLast = nextTrackLast = -1;  // -1: never applied
  interruptAlpha = 1;
  totalAlpha = 0;
  mixingFrom = mixingTo = nullptr;
  timelineMode.clear();
  timelineHoldMix.clear();
  timelinesRotation.clear();
}

AnimationState::AnimationState(std::shared_ptr<const AnimationStateData> data, Warn warn)
    : data_(std::move(data)), warn_(std::move(warn)) {
  // The other methods dereference data_ without a check, so a null argument is replaced by an
  // object built without skeleton data.
  if (!data_) data_ = std::make_shared<AnimationStateData>(nullptr);
  events_.reserve(16);
  queue_.reserve(16);
  propertyIds_.reserve(64);
}

AnimationState::~AnimationState() = default;

const TrackEntry* AnimationState::current(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track];
}

// The view points into the animation's own name, so it is valid only as long as the skeleton data
// lives. An empty track gives an empty view.
std::string_view AnimationState::currentAnimationName(int track) const {
  const TrackEntry* entry = current(track);
  return entry ? std::string_view(entry->animation->name) : std::string_view();
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    say(warn_, "setAnimation: no track " + std::to_string(track));
    return false;
  }
  const Animation* animation = data_->skeletonData()->findAnimation(name);
  if (!animation) {
    say(warn_, "setAnimation: no animation named '" + std::string(name) + "'");
    return false;
  }
  // Tracks below the requested one may be created as null here, which is why the loops over
  // tracks_ skip null entries.
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1, nullptr);
  TrackEntry* current = tracks_[track];
  if (current && current->nextTrackLast == -1) {
    // Never applied: nothing of it shows, so mix from what it was mixing from.
    tracks_[track] = current->mixingFrom;
    queue(QueueType::End, current);
    current = current->mixingFrom;
  }
  setCurrent(track, newEntry(track, animation, loop, current));
  drain();
  return true;
}

// `last` is used only to look up the mix time; without it the mix time is 0. The pool owns each
// entry through a unique_ptr, so the raw pointers in tracks_, the mix links and the queue stay
// valid when pool_ grows.
TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop, const TrackEntry* last) {
  TrackEntry* entry;
  if (free_.empty()) {
    pool_.push_back(std::make_unique<TrackEntry>());
    entry = pool_.back().get();
  } else {
    entry = free_.back();
    free_.pop_back();
  }
  entry->reset();
  entry->animation = animation;
  entry->trackIndex = track;
  entry->loop = loop;
  entry->animationEnd = animation->duration;
  entry->mixDuration = last ? data_->mix(last->animation, animation) : 0;
  return entry;
}

// Puts the entry on top of the track and links the old top below it as the one mixing out. If that
// one was itself still mixing in, its progress scales the new entry's interruptAlpha: interrupted
// 0.1 s into a 0.4 s mix, it becomes 0.25, and the older entries' weight below is limited
// accordingly.
void AnimationState::setCurrent(int track, TrackEntry* entry) {
  TrackEntry* from = tracks_[track];
  tracks_[track] = entry;
  if (from) {
    entry->mixingFrom = from;
    from->mixingTo = entry;
    entry->mixTime = 0;
    // An interrupted mix carries on from where it had got to.
    if (from->mixingFrom && from->mixDuration > 0)
      entry->interruptAlpha *= std::min(1.f, from->mixTime / from->mixDuration);
    from->timelinesRotation.clear();  // it now mixes out: start its rotation directions afresh
  }
  queue(QueueType::Start, entry);
}

void AnimationState::update(float delta) {
  // A NaN or infinite step would stay in trackTime and mixTime for good, since both only
  // accumulate.
  if (!std::isfinite(delta)) {
    say(warn_, "AnimationState::update: time step is not a number, ignored");
    return;
  }
  for (TrackEntry* current : tracks_) {
    if (!current) continue;
    // The previous apply() left these times. Taking them over here rather than in apply() makes
    // the last-to-current span cover exactly the time since that pose, which event firing and loop
    // counting depend on.
    current->animationLast = current->nextAnimationLast;
    current->trackLast = current->nextTrackLast;
    if (current->mixingFrom && updateMixingFrom(current, delta)) {
      // Every entry it mixed from has finished mixing out.
      TrackEntry* from = current->mixingFrom;
      current->mixingFrom = nullptr;
      if (from) from->mixingTo = nullptr;
      for (; from; from = from->mixingFrom) queue(QueueType::End, from);
    }
    current->trackTime += delta;
  }
  drain();
}

// Advances the entries below `to`, deepest first, and returns true when the whole chain under it
// has finished, so that update() can drop all of it at once. A finished entry whose held timelines
// still carry weight stays linked until then; removing it sooner would make the pose jump.
bool AnimationState::updateMixingFrom(TrackEntry* to, float delta) {
  TrackEntry* from = to->mixingFrom;
  if (!from) return true;
  bool finished = updateMixingFrom(from, delta);
  from->animationLast = from->nextAnimationLast;
  from->trackLast = from->nextTrackLast;
  if (to->nextTrackLast != -1) {  // the incoming entry was applied at least once
    bool discard = to->mixTime == 0 && from->mixTime == 0;  // neither has advanced yet
    if (to->mixTime >= to->mixDuration || discard) {
      // A totalAlpha of 0 means the last apply() gave the outgoing entry no weight, so it can be
      // cut out of the middle of the chain. `to` then takes over its interruptAlpha, because it
      // now mixes directly over what the removed entry was mixing from.
      if (from->totalAlpha == 0 || to->mixDuration == 0 || discard) {
        to->mixingFrom = from->mixingFrom;
        if (from->mixingFrom) from->mixingFrom->mixingTo = to;
        to->interruptAlpha = from->interruptAlpha;
        queue(QueueType::End, from);
      }
      // Once the mix time has been reached, neither the mix clock nor the outgoing entry's track
      // clock moves on, so an entry kept for its held timelines stays at its last position.
      return finished;
    }
  }
  from->trackTime += delta;
  to->mixTime += delta;
  return false;
}

bool AnimationState::apply(Skeleton& skeleton) {
  // Timelines address bones and slots by index, and those indices mean something only for the
  // skeleton data the animations came from. The warning is given once instead of on every frame.
  if (skeleton.data() != data_->skeletonData()) {
    if (!warnedOtherData_) say(warn_, "AnimationState::apply: the skeleton is built from other skeleton data, not posed");
    warnedOtherData_ = true;
    return false;
  }
  if (unkeyedState_ > INT_MAX / 2) {  // start the attachment bookkeeping over long before it could overflow
    unkeyedState_ = 0;
    for (Slot& slot : skeleton.slots()) slot.attachmentState = 0;
  }
  // The modes must be fresh before any timeline is applied: they are indexed per timeline below,
  // and a new entry has none until this runs.
  if (animationsChanged_) animationsChanged();

  bool applied = false;
  for (size_t track = 0; track < tracks_.size(); ++track) {
    TrackEntry* current = tracks_[track];
    if (!current) continue;
    applied = true;
    // Track 0 is the base layer: before its first key a property goes back to the setup pose.
    MixBlend blend = track == 0 ? MixBlend::First : MixBlend::Replace;
    float alpha = 1;
    if (current->mixingFrom) alpha *= applyMixingFrom(current, skeleton, blend);

    const float animationLast = current->animationLast, animationTime = current->animationTime();
    const std::vector<Timeline>& timelines = current->animation->timelines;
    // With full weight on the base track there is nothing to blend with, so the per-timeline modes
    // and the rotation memory are skipped. Attachment timelines still take the special path
    // because the slot has to be marked as set.
    if (track == 0 && alpha == 1) {
      for (const Timeline& t : timelines) {
        if (t.type == TimelineType::Attachment)
          applyAttachmentTimeline(t, skeleton, animationTime, blend, true);
        else
          t.apply(skeleton, animationLast, animationTime, &events_, alpha, blend, MixDirection::In);
      }
    } else {
      const size_t n = timelines.size();
      // Two floats are kept per timeline: the total mix angle and the last difference. A wrong
      // size means this entry has no rotation history yet.
      bool firstFrame = current->timelinesRotation.size() != n * 2;
      if (firstFrame) current->timelinesRotation.assign(n * 2, 0);
      for (size_t i = 0; i < n; ++i) {
        const Timeline& t = timelines[i];
        // The first entry to key a property starts from the setup pose, which discards what the
        // previous frame left there. Later ones blend over what has been posed so far in this
        // pass.
        MixBlend timelineBlend = current->timelineMode[i] == kSubsequent ? blend : MixBlend::Setup;
        applyTimeline(t, skeleton, *current, i, firstFrame, animationLast, animationTime, alpha, timelineBlend, blend,
                      MixDirection::In);
      }
    }
    queueEvents(current, animationTime);
    events_.clear();
    current->nextAnimationLast = animationTime;
    current->nextTrackLast = current->trackTime;
  }

  // Slots that an outgoing animation changed but no timeline set this time go back
  // to their setup attachment.
  const int setupState = unkeyedState_ + kSetup;
  std::vector<Slot>& slots = skeleton.slots();
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].attachmentState == setupState) skeleton.setAttachment(static_cast<int>(i), slots[i].data->attachment);
  // Makes all marks of this pass stale without touching the slots. Starting at 0, a pass writes 1
  // (reset) or 2 (set); with the counter at 2 both count as not set, and the next pass writes 3 or
  // 4.
  unkeyedState_ += 2;

  drain();
  return applied;
}

// The outgoing entries keep the reference defaults: their attachment, draw order and
// event keys do not show while they mix out.
float AnimationState::applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend) {
  // Older entries are applied first so that newer ones blend over them. The result is the incoming
  // entry's progress from 0 to 1, which apply() uses as the alpha of the track's top entry.
  TrackEntry* from = to->mixingFrom;
  if (from->mixingFrom) applyMixingFrom(from, skeleton, blend);

  float mix;
  if (to->mixDuration == 0) {  // a single frame that undoes what the outgoing entry set
    mix = 1;
    if (blend == MixBlend::First) blend = MixBlend::Setup;
  } else {
    mix = std::min(1.f, to->mixTime / to->mixDuration);
    if (blend != MixBlend::First) blend = MixBlend::Replace;
  }

  const std::vector<Timeline>& timelines = from->animation->timelines;
  const size_t n = timelines.size();
  // Held timelines keep alphaHold throughout, the others fade out. With interruptAlpha 0.5 and a
  // mix of 0.6, held ones get 0.5 and fading ones 0.2.
  const float alphaHold = to->interruptAlpha, alphaMix = alphaHold * (1 - mix);
  const float animationLast = from->animationLast, animationTime = from->animationTime();
  bool firstFrame = from->timelinesRotation.size() != n * 2;
  if (firstFrame) from->timelinesRotation.assign(n * 2, 0);

  // Summed again on every pass; updateMixingFrom() reads it to decide whether this entry can be
  // dropped.
  from->totalAlpha = 0;
  for (size_t i = 0; i < n; ++i) {
    const Timeline& t = timelines[i];
    MixBlend timelineBlend;
    float alpha;
    switch (from->timelineMode[i]) {
      case kSubsequent:
        if (t.type == TimelineType::DrawOrder) continue;
        timelineBlend = blend;
        alpha = alphaMix;
        break;
      case kFirst:
        timelineBlend = MixBlend::Setup;
        alpha = alphaMix;
        break;
      case kHoldSubsequent:
        timelineBlend = blend;
        alpha = alphaHold;
        break;
      case kHoldFirst:
        timelineBlend = MixBlend::Setup;
        alpha = alphaHold;
        break;
      default: {  // kHoldMix: held until the entry that does not key it has mixed in
        timelineBlend = MixBlend::Setup;
        const TrackEntry* holdMix = from->timelineHoldMix[i];
        // The division is sound because computeHold() picks this mode only for an entry with a
        // mixDuration above 0. At 0.1 s into a 0.4 s mix the factor is 0.75, and max() stops it at
        // 0 once that mix has run its course.
        alpha = alphaHold * std::max(0.f, 1 - holdMix->mixTime / holdMix->mixDuration);
        break;
      }
    }
    from->totalAlpha += alpha;
    applyTimeline(t, skeleton, *from, i, firstFrame, animationLast, animationTime, alpha, timelineBlend, timelineBlend,
                  MixDirection::Out);
  }

  // Outgoing timelines are given no event list, so events_ is empty here and this call can only
  // report completion.
  if (to->mixDuration > 0) queueEvents(from, animationTime);
  events_.clear();
  from->nextAnimationLast = animationTime;
  from->nextTrackLast = from->trackTime;
  return mix;
}

// Mixes a rotation the short way round, remembering the direction across frames so
// the bone does not flip sides when the two poses cross.
void AnimationState::applyTimeline(const Timeline& t, Skeleton& skeleton, TrackEntry& entry, size_t i,
                                   bool firstFrame, float last, float time, float alpha, MixBlend blend,
                                   MixBlend attachmentBlend, MixDirection direction) {
  const bool in = direction == MixDirection::In;
  if (t.type == TimelineType::Rotate)
    applyRotateTimeline(t, skeleton, time, alpha, blend, entry.timelinesRotation, static_cast<int>(i) * 2, firstFrame);
  else if (t.type == TimelineType::Attachment)
    applyAttachmentTimeline(t, skeleton, time, attachmentBlend, in);
  else
    t.apply(skeleton, last, time, in ? &events_ : nullptr, alpha, blend, direction);
}

// rotations[i] holds the total angle of the mix, which may exceed a full turn, and rotations[i +
// 1] the last shortest difference. Both must survive from frame to frame for the direction to be
// kept.
void AnimationState::applyRotateTimeline(const Timeline& timeline, Skeleton& skeleton, float time, float alpha,
                                         MixBlend blend, std::vector<float>& rotations, int i, bool firstFrame) {
  if (firstFrame) rotations[i] = 0;
  if (timeline.frames.empty()) return;
  if (alpha == 1) {
    timeline.apply(skeleton, 0, time, nullptr, 1, blend, MixDirection::In);
    return;
  }
  if (static_cast<size_t>(timeline.target) >= skeleton.bones().size()) return;
  Bone& bone = skeleton.bones()[timeline.target];
  const float setup = bone.data->rotation;
  float r1, r2;
  // Before the first key, Setup snaps to the setup rotation, Replace leaves the bone alone, and
  // First goes on to mix from the current rotation toward the setup one.
  if (time < timeline.frames[0]) {
    if (blend == MixBlend::Setup) bone.rotation = setup;
    if (blend != MixBlend::First) return;
    r1 = bone.rotation;
    r2 = setup;
  } else {
    r1 = blend == MixBlend::Setup ? setup : bone.rotation;
    r2 = setup + timeline.curveValue(time);
  }

  float total, diff = r2 - r1;
  // Brings the difference into the range above -180 up to and including 180: 350 becomes -10, and
  // -190 becomes 170.
  diff -= std::ceil(diff / 360 - 0.5f) * 360;
  if (diff == 0) {
    total = rotations[i];
  } else {
    float lastTotal = firstFrame ? 0 : rotations[i];  // angle and direction of the mix, loops included
    float lastDiff = firstFrame ? diff : rotations[i + 1];
    float loops = lastTotal - std::fmod(lastTotal, 360.f);
    // The shortest difference may switch sign while the mix should keep turning the same way.
    // After a total of 170, a difference of -170 is no crossing, since the last one was over 90;
    // the direction test below adds 360 and gives 190, a step of 20 instead of a swing back.
    total = diff + loops;
    bool current = diff >= 0, dir = lastTotal >= 0;
    if (std::abs(lastDiff) <= 90 && sign(lastDiff) != sign(diff)) {  // the poses crossed
      // A crossing near a full turn goes on into the next one: total 355 with last difference -5
      // and new difference 5 gives 365. A crossing near zero simply changes direction, so total 5
      // followed by a difference of -5 gives -5.
      if (std::abs(lastTotal - loops) > 180) {
        total += 360 * sign(lastTotal);
        dir = current;
      } else if (loops != 0) {
        total -= 360 * sign(lastTotal);
      } else {
        dir = current;
      }
    }
    if (dir != current) total += 360 * sign(lastTotal);
    rotations[i] = total;
  }
  rotations[i + 1] = diff;
  bone.rotation = r1 + total * alpha;
}

void AnimationState::applyAttachmentTimeline(const Timeline& timeline, Skeleton& skeleton, float time,
                                             MixBlend blend, bool attachments) {
  if (timeline.frames.empty() || static_cast<size_t>(timeline.target) >= skeleton.slots().size()) return;
  Slot& slot = skeleton.slots()[timeline.target];
  if (time < timeline.frames[0]) {
    if (blend == MixBlend::Setup || blend == MixBlend::First)
      setAttachment(skeleton, slot, timeline.target, slot.data->attachment, attachments);
  } else {
    setAttachment(skeleton, slot, timeline.target, timeline.keys[Timeline::search(timeline.frames, time)],
                  attachments);
  }
  // Not set for good this time: back to the setup attachment at the end of apply.
  if (slot.attachmentState <= unkeyedState_) slot.attachmentState = unkeyedState_ + kSetup;
}

// Only an incoming entry marks the slot as set. What an outgoing entry shows is therefore put back
// at the end of apply() unless an incoming timeline sets that slot in the same pass.
void AnimationState::setAttachment(Skeleton& skeleton, Slot& slot, int slotIndex, int attachment, bool attachments) {
  skeleton.setAttachment(slotIndex, attachment);
  if (attachments) slot.attachmentState = unkeyedState_ + kCurrent;
}

// Queues the events collected in events_ around the completion notice. With a duration of 1,
// trackLast 0.9 and collected events at 0.95 and 0.05, the first is queued, the second stops the
// loop, Complete follows, and then 0.05 is queued as part of the new cycle.
void AnimationState::queueEvents(TrackEntry* entry, float animationTime) {
  const float duration = entry->animationEnd;
  // With no duration, NaN makes the comparison in the loop false, so no event is taken for one of
  // a new cycle.
  const float trackLastWrapped =
      duration != 0 ? std::fmod(entry->trackLast, duration) : std::numeric_limits<float>::quiet_NaN();

  // Events of this pass before the end of a loop come before the complete hook.
  size_t i = 0;
  const size_t n = events_.size();
  for (; i < n; ++i) {
    const Event* e = events_[i];
    if (e->time < trackLastWrapped) break;
    if (e->time > duration) continue;
    queue(QueueType::Event, entry, e);
  }

  bool complete;
  int loopCount = 1;
  if (entry->loop) {
    if (duration == 0) {
      complete = true;
    } else {
      // Completion is the crossing of a whole number of cycles: with duration 2, going from 3.9 to
      // 4.1 raises the count from 1 to 2 and reports 2. A step across several cycles gives one
      // notice with the latest count. The clamp avoids an overflowing conversion to int.
      float cycles = std::floor(entry->trackTime / duration);
      complete = cycles > 0 && cycles > std::floor(entry->trackLast / duration);
      loopCount = cycles >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(cycles);
    }
  } else {
    // Comparing with the previous position reports the end when it is reached, not on each later
    // frame spent there.
    complete = animationTime >= duration && entry->animationLast < duration;
  }
  if (complete) queue(QueueType::Complete, entry, nullptr, loopCount);

  for (; i < n; ++i)
    if (events_[i]->time >= 0) queue(QueueType::Event, entry, events_[i]);
}

// Rebuilds every entry's modes in the order apply() poses them. propertyIds_ is shared by all
// tracks, so a property keyed on a lower track makes the timelines above it subsequent.
void AnimationState::animationsChanged() {
  animationsChanged_ = false;
  propertyIds_.clear();
  for (TrackEntry* entry : tracks_) {
    if (!entry) continue;
    while (entry->mixingFrom) entry = entry->mixingFrom;
    for (; entry; entry = entry->mixingTo) computeHold(entry);  // oldest first
  }
}

void AnimationState::computeHold(TrackEntry* entry) {
  const TrackEntry* to = entry->mixingTo;
  const std::vector<Timeline>& timelines = entry->animation->timelines;
  entry->timelineMode.assign(timelines.size(), kFirst);
  entry->timelineHoldMix.assign(timelines.size(), nullptr);
  for (size_t i = 0; i < timelines.size(); ++i) {
    const Timeline& t = timelines[i];
    uint8_t& mode = entry->timelineMode[i];
    if (!addPropertyIds(t)) {
      mode = kSubsequent;  // an older entry keys it already
    } else if (!to || t.type == TimelineType::Attachment || t.type == TimelineType::DrawOrder ||
               t.type == TimelineType::Event || !to->animation->hasTimeline(t)) {
      mode = kFirst;
    } else {
      // Without holding, a property keyed by both entries would dip mid-mix. With setup rotation 0
      // and both keys at 100 degrees, half-weight fading gives 50 and then 75; held at full
      // weight, the outgoing entry gives 100 and the result stays there.
      mode = kHoldFirst;
      // Looks for the first later entry that does not key the property. If it mixes in over time,
      // the hold fades along with that mix; otherwise the property stays held.
      for (const TrackEntry* next = to->mixingTo; next; next = next->mixingTo) {
        if (next->animation->hasTimeline(t)) continue;
        if (next->mixDuration > 0) {
          mode = kHoldMix;
          entry->timelineHoldMix[i] = const_cast<TrackEntry*>(next);
        }
        break;
      }
    }
  }
}

// Returns true if at least one property is new, and records the new ones. The vector stays sorted
// because each id is inserted at its lower bound, which the binary search needs.
bool AnimationState::addPropertyIds(const Timeline& timeline) {
  bool added = false;
  for (int i = 0; i < timeline.propertyCount(); ++i) {
    uint64_t id = timeline.propertyId(i);
    auto at = std::lower_bound(propertyIds_.begin(), propertyIds_.end(), id);
    if (at != propertyIds_.end() && *at == id) continue;
    propertyIds_.insert(at, id);
    added = true;
  }
  return added;
}

// Ends the current entry and everything mixing out below it on each track. No skeleton is touched,
// so the last pose stays as it is.
void AnimationState::clearTracks() {
  bool wasDraining = draining_;
  draining_ = true;
  for (TrackEntry* current : tracks_) {
    if (!current) continue;
    queue(QueueType::End, current);
    for (TrackEntry* entry = current; entry->mixingFrom;) {
      TrackEntry* from = entry->mixingFrom;
      queue(QueueType::End, from);
      entry->mixingFrom = nullptr;
      entry->mixingTo = nullptr;
      entry = from;
    }
  }
  tracks_.clear();
  draining_ = wasDraining;
  drain();
}

void AnimationState::queue(QueueType type, TrackEntry* entry, const Event* event, int loopCount) {
  queue_.push_back({type, entry, event, loopCount});
  // Start and End change the chains of entries, which makes the stored modes and hold pointers
  // outdated; the next apply() recomputes them.
  if (type == QueueType::Start || type == QueueType::End) animationsChanged_ = true;
}

// Calls the hooks for everything queued, including what the hooks themselves queue.
// Ended entries go back to the pool only afterwards, so no hook sees a reused entry.
void AnimationState::drain() {
  // When a hook calls back into this object, the nested call returns here and the outer loop
  // delivers the new items, which keeps the notifications in queue order.
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < queue_.size(); ++i) {
    // Copied by value, since a hook may queue more items and make the vector reallocate.
    const QueueItem item = queue_[i];
    switch (item.type) {
      case QueueType::Start:
        if (onStart) onStart(*item.entry);
        break;
      case QueueType::End:
        if (onEnd) onEnd(*item.entry);
        disposed_.push_back(item.entry);
        break;
      case QueueType::Complete:
        if (onComplete) onComplete(*item.entry, item.loopCount);
        break;
      case QueueType::Event:
        if (onEvent) onEvent(*item.entry, *item.event);
        break;
    }
  }
  queue_.clear();
  for (TrackEntry* entry : disposed_) free_.push_back(entry);
  disposed_.clear();
  draining_ = false;
}

}  // namespace eng::skel
