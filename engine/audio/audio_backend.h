// What the channel layer (Audio) asks of whatever makes the sound: the
// SDL_mixer backend of real runs, or the virtual backend of headless runs,
// which mixes nothing and only keeps time.
//
// Channels here are the layer's own numbers, 1..Audio::kChannels. Every call
// comes from the frame thread. A backend never calls back into the layer: it
// only reports, when asked by finished(), which channels have run out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The backend's decoded form of one sound file. Released when the last
// holder lets go (the channel layer stops every channel using it first).
struct BackendSound {
  virtual ~BackendSound() = default;
  double lengthMs = 0;  // how long one play lasts
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Decodes a whole sound file held in memory; nullptr when it cannot be decoded.
  virtual std::shared_ptr<BackendSound> load(const std::vector<uint8_t>& bytes, const std::string& name) = 0;
  // The same for a long piece (the theme song) that a backend may decode as it
  // plays instead of whole; it plays and ends exactly as a loaded sound would.
  virtual std::shared_ptr<BackendSound> loadStream(const std::vector<uint8_t>& bytes, const std::string& name) {
    return load(bytes, name);
  }
  // A hint that the sound will be loaded soon: a backend that decodes off the
  // frame thread may start now. Says nothing, in the trace or otherwise.
  virtual void prefetch(const std::vector<uint8_t>& bytes, const std::string& name) {}

  // Starts `sound` on `channel` at `nowMs`; the channel is idle (the layer halts it first).
  // sound == nullptr is the silent stand-in of length 0: it ends at the next finished().
  // loops: 0 = once, n = n more times, -1 = forever.
  virtual void play(int channel, const BackendSound* sound, int loops, double nowMs) = 0;
  // Stops the channel at once. Any report this causes is a stale one (see finished()).
  virtual void halt(int channel) = 0;
  virtual void pause(int channel, double nowMs) = 0;
  virtual void resume(int channel, double nowMs) = 0;
  // 0..1.
  virtual void setVolume(int channel, double volume) = 0;

  // The channels whose sound has ended by `nowMs` since the last call, each once,
  // in the order they ended. A backend may report a channel that was halted or has
  // been given a new sound since; the layer ignores what no longer matches its state.
  virtual std::vector<int> finished(double nowMs) = 0;

  // How long after a play() the sound reaches the speaker: the mixer's buffer,
  // plus the device's where the platform says. 0 where nothing is heard.
  virtual double outputLatencyMs() const { return 0; }
};

// Headless runs: no sound is mixed; a channel is busy for exactly the length of
// its sound's file (times are the clock's milliseconds passed in by the layer).
std::unique_ptr<AudioBackend> makeVirtualBackend();

// Real runs: SDL_mixer on the default output device. When no device can be
// opened it warns once and returns the virtual backend, so the app still runs.
std::unique_ptr<AudioBackend> makeMixerBackend();

}  // namespace eng
