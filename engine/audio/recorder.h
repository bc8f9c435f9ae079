// The microphone recorder: records mono 16-bit PCM to a WAV or AIFF file.
//
// A recording goes to a temporary file next to the target and is renamed over
// the target when it stops, so a recording that never stops (the app killed)
// leaves the previous one intact. Input is a Microphone: the SDL capture
// device in real runs, or the virtual microphone of headless runs, a quiet
// 440 Hz tone for exactly the clock time between start and stop.
//
// Trace: `record` {op: start, file} once recording has begun, `record` {op:
// stop, file} when it stops; `file` is the name given by the caller (the path
// relative to the data dir). A device or file that cannot be opened: a `warn`,
// no `record` event, nothing written, the old recording untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"

namespace eng {

class Microphone {
 public:
  virtual ~Microphone() = default;
  // Starts capturing mono samples at `sampleRate` at clock time `nowMs`; false
  // (with error() saying why) when there is no input.
  virtual bool open(int sampleRate, double nowMs) = 0;
  // Appends the samples captured up to `nowMs` to `out`.
  virtual void read(double nowMs, std::vector<int16_t>& out) = 0;
  virtual void close() = 0;
  virtual std::string error() const { return {}; }
};

// The default capture device (SDL_OpenAudioDevice with iscapture = 1).
std::unique_ptr<Microphone> makeDeviceMicrophone();
// A quiet 440 Hz sine, as many samples as the clock says have passed.
std::unique_ptr<Microphone> makeVirtualMicrophone();

class Recorder {
 public:
  static constexpr int kDefaultSampleRate = 22050;

  explicit Recorder(std::unique_ptr<Microphone> microphone);
  ~Recorder();  // a recording still running is stopped and kept

  // Records into `path`, a file in the documents folder; ".aif"/".aiff" give AIFF,
  // anything else WAV. `traceName` is what the trace calls it. A recording already
  // running is stopped (and kept) first. False when nothing could be started.
  bool start(const std::string& path, const std::string& traceName, double nowMs,
             int sampleRate = kDefaultSampleRate);
  // Writes what has been captured so far (call once a frame while recording; the
  // samples otherwise wait in memory until stop).
  void update(double nowMs);
  // Finishes the file and puts it in place of the old recording.
  void stop(double nowMs);
  bool isRecording() const { return recording_; }

 private:
  void drain(double nowMs);
  void abandon(const std::string& why);

  std::unique_ptr<Microphone> mic_;
  SoundFileWriter writer_;
  std::vector<int16_t> buffer_;
  std::string path_, tempPath_, traceName_;
  bool recording_ = false;
  double lastMs_ = 0;  // the latest clock time seen, for a stop in the destructor
};

}  // namespace eng
