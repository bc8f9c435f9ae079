// Numbered audio channels, as the app sees them.
//
// The frame thread owns every channel's state: whether it plays, is paused,
// its volume and fade, and the completion to call. A backend only mixes (SDL_mixer)
// or keeps time (the virtual backend of headless runs); its reports of a
// finished sound are picked up by update() once per frame, so "is channel 2
// playing" and the completion callback never disagree within a frame: a
// channel stops being active exactly when its completion is called.
//
// Trace, in this order:
//   play:        `audio` play {channel, file}; a sound still on the channel is
//                stopped first (its stop, end and completion come before).
//   stop:        `audio` stop {channel}, `audio` end {channel, file, completed:
//                false}, then the completion runs (and whatever it causes).
//   natural end: `audio` end {channel, file, completed: true}, then the completion.
//   pause / resume: `audio` pause / resume {channel}, only when they change something.
//   volume set or fade started: `volume` {channel, to, ms} (ms 0 when set at
//                once; channel 0 when set on every channel); fadeOut traces its
//                `volume` to 0, and the stop and end when it reaches silence.
// A missing or undecodable file: `warn` when loaded; the sound plays with
// length 0 and ends, completed, at the next update() (played from a completion
// inside update(), at the one after: a completion that keeps replaying it cannot
// hang a frame).
//
// Headless runs use Audio(makeVirtualBackend()), real runs Audio(makeMixerBackend())
// (audio_backend.h); the frame calls setNow() at its start and update() in its audio step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A loaded sound (or a stream: loaded the same way, see loadStream). Holding
// the shared_ptr keeps the samples; dispose() releases them early.
struct Sound;
using SoundHandle = std::shared_ptr<Sound>;

struct SoundEnd {
  int channel = 0;
  bool completed = false;  // true when the sound ran to its end, false when stopped
};
using SoundCallback = std::function<void(const SoundEnd&)>;

class AudioBackend;

// A sound's bytes: the file asked for, or where that is not shipped, the Ogg file
// of the same name (a platform whose own sound type the assets do not carry).
std::optional<std::vector<uint8_t>> readShipped(const std::string& resourcePath);

class Audio {
 public:
  static constexpr int kChannels = 32;  // channels are numbered 1..kChannels

  explicit Audio(std::unique_ptr<AudioBackend> backend);
  ~Audio();  // halts every channel without calling completions

  // A missing or undecodable file gives a `warn` and a silent sound of length 0.
  // A file not shipped under its own type (".m4a", say) is read from the Ogg file
  // of the same name where there is one. The trace and the dump name the sound by
  // `resourcePath`, as asked for.
  SoundHandle loadSound(const std::string& resourcePath);
  // A long piece from the resources (the theme song): the mixer decodes it as it
  // plays rather than whole (one at a time; more are decoded whole). Otherwise,
  // and in the trace, it is loaded exactly like a sound.
  SoundHandle loadStream(const std::string& resourcePath);
  // The same for a file outside the resources: `folder`/`name`, e.g. a recording in
  // the documents folder. The trace calls it `name`. A recording (at most a
  // minute) is decoded whole; a file over kMaxFileBytes is not read at all.
  SoundHandle loadSound(const std::string& name, const std::string& folder);
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  SoundHandle loadStream(const std::string& name, const std::string& folder) { return loadSound(name, folder); }
  // Starts decoding a sound that will be loaded soon (a page's narration), where
  // the back-end decodes off the frame thread. No trace, no warning: a missing
  // file is reported when it is loaded.
  void prefetch(const std::string& resourcePath);
  // Stops any channel playing it (completion: stopped), then releases its samples,
  // for every holder: playing it again plays silence, with a `warn`. Clears `sound`
  // first, so a completion run by the stop may dispose it again or reuse the
  // variable; disposing a disposed sound does nothing.
  void dispose(SoundHandle& sound);

  // How long one play of `sound` lasts, in ms: 0 for the silent stand-in, a disposed
  // sound or none.
  double getDuration(const SoundHandle& sound) const;

  // Plays on `channel` (1..kChannels; 0 = the first free channel). Returns the
  // channel used, or 0 when none. A sound already on that channel is stopped first
  // (its callback says stopped). loops: 0 = once, n = n more times, -1 = forever.
  // Completions run from update(), on the frame thread; a stop calls its completion at once.
  int play(const SoundHandle& sound, int channel, SoundCallback onComplete = {}, int loops = 0);
  // For stop, pause, resume, setVolume, fade and fadeOut, channel 0 means every channel.
  void stop(int channel);
  void pause(int channel);
  void resume(int channel);
  bool isChannelPlaying(int channel) const;  // playing and not paused
  bool isChannelPaused(int channel) const;
  // How far the sound heard lags behind the sound played (0 in headless runs):
  // what follows a voice on screen waits this long.
  double outputLatencyMs() const;
  bool isChannelActive(int channel) const;   // playing or paused
  void setVolume(int channel, double volume);
  double getVolume(int channel) const;
  // Fades the channel's volume to `volume` over `ms`, linearly, one step per frame.
  // A fade belongs to the channel: it goes on across the sounds played on it.
  void fade(int channel, double ms, double volume);
  // Fades a playing channel to silence over `ms`, then stops it; its volume stays 0
  // until set again (also when its sound ends or is stopped before the fade is over).
  void fadeOut(int channel, double ms);

  // The frame's time, at the start of every frame: a sound started before
  // update() (by a touch, say) starts at this time.
  void setNow(double nowMs) { now_ = nowMs; }
  // Once per frame, on the frame thread: delivers the completions of the sounds
  // that have ended (in the order they ended), then advances the fades.
  void update(double nowMs);

  struct ChannelInfo {
    bool used = false, playing = false, paused = false;
    double volume = 1;
    std::string file;
  };
  ChannelInfo info(int channel) const;

 private:
  struct Channel;
  Channel* ch(int channel);
  const Channel* ch(int channel) const;
  void finish(int channel, bool completed);
  template <class Fn>
  void forChannels(int channel, Fn fn);  // 1..kChannels, or each of them for 0

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Channel> channels_;
  double now_ = 0;
};

}  // namespace eng
