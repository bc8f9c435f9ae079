// One owner for a playing voice.
//
// A VoiceSlot holds at most one sound playing (or paused) on a channel, and is
// the only one who releases it:
//
//   eng::VoiceSlot voice;                                   // a member of its owner
//   voice.play(audio, "media/kingVoice1.ogg", 2, [](const eng::SoundEnd& e) {
//     if (e.completed) ...                                  // back to idle, re-arm, ...
//   });
//   voice.release();                                        // leaving: stops it, end handler runs (stopped)
//
// Rules it keeps, whatever order end handlers run in:
// - play() first releases what the slot held (its end handler runs, stopped), then
//   loads and plays the new sound, so an old sound's completion can never end the new one.
// - When a sound ends, completed or stopped, the slot is emptied first, then the
//   sound is disposed, then the end handler runs. An end handler may play() again
//   or release() anything; no sound is disposed twice or used after its release.
// - Each sound's end handler runs exactly once. A sound that cannot be played
//   (no channel) still calls it, as stopped, so its owner is never left locked.
// - Destroying the slot stops nothing and calls nothing: a sound still playing ends
//   on its own and is released then. Owners call release() when they leave.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace eng {

class VoiceSlot {
 public:
  VoiceSlot();
  ~VoiceSlot();
  VoiceSlot(const VoiceSlot&) = delete;
  VoiceSlot& operator=(const VoiceSlot&) = delete;
  // Moving hands the held sound over; the slot moved from is empty. Assigning
  // over a slot forgets its sound as destroying it would.
  VoiceSlot(VoiceSlot&& other) noexcept;
  VoiceSlot& operator=(VoiceSlot&& other) noexcept;

  // Loads `resourcePath` and plays it on `channel` (see Audio::play). Returns the channel, or 0.
  int play(Audio& audio, const std::string& resourcePath, int channel, SoundCallback onEnd = {});
  // Plays an already loaded sound; the slot takes it over and releases it when it ends.
  int play(Audio& audio, SoundHandle sound, int channel, SoundCallback onEnd = {});
  // Stops the sound the slot holds, if any (its end handler runs, stopped) and releases it.
  void release();

  bool holds() const;               // a sound is in the slot (playing, paused or about to play)
  const SoundHandle& sound() const;  // the sound held, or null
  int channel() const;              // the channel it plays on, or 0
  explicit operator bool() const { return holds(); }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace eng
