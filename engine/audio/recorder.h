// The microphone recorder: records mono 16-bit PCM to a WAV or AIFF file.
//
// A recording goes to a temporary file next to the target ("NAME.part"); when it
// stops the file is finished, synced to the disk and renamed over the target, so
// the app killed at any moment leaves either the previous recording or the new
// one, whole. Input is a Microphone: the SDL capture device in real runs, or the
// virtual microphone of headless runs, a quiet 440 Hz tone for exactly the clock
// time between start and stop. The capture device's samples travel from SDL's
// audio thread to the frame thread through a lock-free ring, so neither thread
// ever waits for the other.
//
// Trace: `record` {op: start, file} once recording has begun, `record` {op:
// stop, file} when it stops; `file` is the name given by the caller (the path
// relative to the data dir). A device or file that cannot be opened: a `warn`,
// no `record` event, nothing written, the old recording untouched.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
  // True once a microphone that opened has been lost or refused after all (a browser
  // asks for permission only after open); error() says why.
  virtual bool failed() const { return false; }
};

// The default capture device (SDL_OpenAudioDevice with iscapture = 1).
std::unique_ptr<Microphone> makeDeviceMicrophone();
// A quiet 440 Hz sine, as many samples as the clock says have passed.
std::unique_ptr<Microphone> makeVirtualMicrophone();
// A sound file heard as the microphone (the headless driver's --microphone): its
// samples, resampled to the recording's rate, as many as the clock says have
// passed, then silence. A file that cannot be read fails to open.
std::unique_ptr<Microphone> makeFileMicrophone(const std::string& path);
// The platform's microphone: the capture device unless the platform started the
// engine with another (EngineSetup::microphone; the headless driver's is the virtual one).
std::unique_ptr<Microphone> makeMicrophone();

// A single-producer, single-consumer ring of samples: the capture callback pushes,
// the frame thread pops, and neither ever blocks. What does not fit is counted as lost.
class SampleRing {
 public:
  explicit SampleRing(size_t capacity);  // rounded up to a power of two
  // Producer side. Returns how many samples were taken.
  size_t push(const int16_t* samples, size_t n);
  // Consumer side: appends everything waiting to `out`.
  void popAll(std::vector<int16_t>& out);
  void clear();  // only while neither side runs
  size_t capacity() const { return buffer_.size(); }
  // Samples lost to a full ring since the last call.
  size_t takeLost() { return lost_.exchange(0); }

 private:
  std::vector<int16_t> buffer_;
  size_t mask_;
  std::atomic<size_t> head_{0}, tail_{0};  // written by the producer, the consumer
  std::atomic<size_t> lost_{0};
};

class Recorder {
 public:
  static constexpr int kDefaultSampleRate = 22050;

  explicit Recorder(std::unique_ptr<Microphone> microphone = makeMicrophone());
  ~Recorder();  // a recording still running is stopped and kept

  // Records into `path`, a file in the documents folder; ".aif"/".aiff" give AIFF,
  // anything else WAV. `traceName` is what the trace calls it. A recording already
  // running is stopped (and kept) first. False when nothing could be started.
  bool start(const std::string& path, const std::string& traceName, double nowMs,
             int sampleRate = kDefaultSampleRate);
  // Writes what has been captured so far (call once a frame while recording; the
  // samples otherwise wait in memory until stop). A microphone that failed ends the
  // recording as one that never opened: a `warn`, the old recording untouched.
  void update(double nowMs);
  // Finishes the file and puts it in place of the old recording.
  void stop(double nowMs);
  bool isRecording() const { return recording_; }

  // The file a recording of `path` is written to until it stops.
  static std::string unfinishedPath(const std::string& path) { return path + ".part"; }
  // Removes the file a recording of `path` that never stopped (the app was killed)
  // left behind; true when there was one.
  static bool removeUnfinished(const std::string& path);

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
