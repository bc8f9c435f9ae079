#include "engine/audio/recorder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/base/trace.h"

namespace eng {

namespace {

// SDL calls back from its audio thread; the samples wait in the ring until read().
class DeviceMicrophone : public Microphone {
 public:
  // Twelve seconds at 22050 Hz: the frame thread drains it every frame, so only a
  // frame thread stalled that long could lose anything.
  DeviceMicrophone() : ring_(1 << 18) {}
  ~DeviceMicrophone() override {
    close();
    finishClosing();
  }

  bool open(int sampleRate, double) override {
    close();
    finishClosing();
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail();
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &DeviceMicrophone::capture;
    want.userdata = this;
    SDL_AudioSpec have{};
    ring_.clear();
    // No changes allowed: SDL converts whatever the device delivers to this format.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
      fail();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void read(double, std::vector<int16_t>& out) override {
    ring_.popAll(out);
    if (size_t lost = ring_.takeLost())
      trace().warn("the microphone overran: " + std::to_string(lost) + " samples lost");
  }

  // What was captured before closing can still be read. Pausing waits for a
  // running callback, so nothing is pushed after it; closing waits for SDL's
  // capture thread to finish its sleep or read (up to a buffer's time, 46 ms),
  // so a thread of its own does that rather than the frame.
  void close() override {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    finishClosing();
    closer_ = std::thread([device = device_] { SDL_CloseAudioDevice(device); });
    device_ = 0;
  }

  std::string error() const override { return error_; }

 private:
  static void capture(void* user, Uint8* data, int len) {
    auto* self = static_cast<DeviceMicrophone*>(user);
    self->ring_.push(reinterpret_cast<const int16_t*>(data), static_cast<size_t>(len) / 2);
  }
  // The audio subsystem is let go here, on the owner's thread, since SDL counts
  // its users without a lock.
  void finishClosing() {
    if (!closer_.joinable()) return;
    closer_.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool fail() {
    error_ = SDL_GetError();
    if (error_.empty()) error_ = "no capture device";
    return false;
  }

  SDL_AudioDeviceID device_ = 0;
  std::thread closer_;  // closing the device before last
  SampleRing ring_;
  std::string error_;
};

// A made-up input that delivers as many samples as the clock says have passed.
class ClockedMicrophone : public Microphone {
 public:
  bool open(int sampleRate, double nowMs) override {
    rate_ = sampleRate;
    startMs_ = nowMs;
    made_ = 0;
    return true;
  }

  void read(double nowMs, std::vector<int16_t>& out) override {
    auto due = static_cast<int64_t>(std::llround(std::max(0.0, nowMs - startMs_) * rate_ / 1000.0));
    for (; made_ < due; ++made_) out.push_back(sample(made_));
  }

  void close() override {}

 protected:
  // Sample `n` of the recording; asked for once each, in order.
  virtual int16_t sample(int64_t n) = 0;
  int rate_ = Recorder::kDefaultSampleRate;

 private:
  double startMs_ = 0;
  int64_t made_ = 0;
};

class VirtualMicrophone : public ClockedMicrophone {
  int16_t sample(int64_t n) override {
    constexpr double kAmplitude = 0.1 * 32767;  // quiet, but plainly not silence
    return static_cast<int16_t>(
        std::lround(kAmplitude * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(n) / rate_)));
  }
};

// Hears a sound file, read as the recording goes: only what the clock has asked
// for is read, so a file of any length costs a piece of memory and no wait.
class FileMicrophone : public ClockedMicrophone {
 public:
  explicit FileMicrophone(std::string path) : path_(std::move(path)) {}

  bool open(int sampleRate, double nowMs) override {
    if (!reader_.open(path_)) {
      error_ = "cannot read " + path_ + " as a sound";
      return false;
    }
    step_ = static_cast<double>(reader_.info().sampleRate) / sampleRate;
    at_ = 0;
    window_.clear();
    windowStart_ = 0;
    ended_ = false;
    return ClockedMicrophone::open(sampleRate, nowMs);
  }

  void close() override { reader_.close(); }
  std::string error() const override { return error_; }

 private:
  // Samples are asked for in order, each at the next step of the file; linear
  // interpolation is plenty for a test voice. Past the file's end: silence.
  int16_t sample(int64_t) override {
    auto i = static_cast<size_t>(at_);
    double k = at_ - static_cast<double>(i);
    at_ += step_;
    if (!have(i + 1)) return 0;
    int16_t a = window_[i - windowStart_], b = window_[i + 1 - windowStart_];
    return static_cast<int16_t>(std::lround(a * (1 - k) + b * k));
  }

  // Whether file sample `n` is in the window, reading on as far as it; what lies
  // behind the sample before it is let go.
  bool have(size_t n) {
    if (n > 0 && n - 1 > windowStart_ + kPiece) {
      size_t drop = std::min(n - 1 - windowStart_, window_.size());
      window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
      windowStart_ += drop;
    }
    while (!ended_ && n >= windowStart_ + window_.size()) {
      size_t old = window_.size();
      window_.resize(old + kPiece);
      size_t got = reader_.read(window_.data() + old, kPiece);
      window_.resize(old + got);
      if (got < kPiece) ended_ = true;
    }
    return n < windowStart_ + window_.size();
  }

  static constexpr size_t kPiece = 4096;
  std::string path_, error_;
  SoundFileReader reader_;
  std::vector<int16_t> window_;
  size_t windowStart_ = 0;
  double step_ = 1, at_ = 0;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Microphone> makeFileMicrophone(const std::string& path) {
  return std::make_unique<FileMicrophone>(path);
}

std::unique_ptr<Microphone> makeDeviceMicrophone() { return std::make_unique<DeviceMicrophone>(); }
std::unique_ptr<Microphone> makeVirtualMicrophone() { return std::make_unique<VirtualMicrophone>(); }

// ---- SampleRing

SampleRing::SampleRing(size_t capacity) {
  size_t n = 1;
  while (n < capacity) n <<= 1;
  buffer_.assign(n, 0);
  mask_ = n - 1;
}

size_t SampleRing::push(const int16_t* samples, size_t n) {
  size_t head = head_.load(std::memory_order_relaxed);
  size_t tail = tail_.load(std::memory_order_acquire);
  size_t room = buffer_.size() - (head - tail);
  size_t take = std::min(n, room);
  for (size_t i = 0; i < take; ++i) buffer_[(head + i) & mask_] = samples[i];
  head_.store(head + take, std::memory_order_release);
  if (take < n) lost_.fetch_add(n - take, std::memory_order_relaxed);
  return take;
}

void SampleRing::popAll(std::vector<int16_t>& out) {
  size_t tail = tail_.load(std::memory_order_relaxed);
  size_t head = head_.load(std::memory_order_acquire);
  out.reserve(out.size() + (head - tail));
  for (size_t i = tail; i != head; ++i) out.push_back(buffer_[i & mask_]);
  tail_.store(head, std::memory_order_release);
}

void SampleRing::clear() {
  head_.store(0);
  tail_.store(0);
  lost_.store(0);
}

// ---- files that survive the app being killed

namespace {

// Puts the file's bytes on the disk before the rename that makes it the recording.
void syncFile(const std::string& path) {
#ifndef _WIN32
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

// Makes the rename itself durable.
void syncFolder(const std::string& path) {
#ifndef _WIN32
  auto folder = std::filesystem::path(path).parent_path();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

}  // namespace

bool Recorder::removeUnfinished(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path part = unfinishedPath(path);
  return std::filesystem::is_regular_file(part, ec) && std::filesystem::remove(part, ec);
}

Recorder::Recorder(std::unique_ptr<Microphone> microphone) : mic_(std::move(microphone)) {}

Recorder::~Recorder() {
  if (recording_) stop(lastMs_);
}

bool Recorder::start(const std::string& path, const std::string& traceName, double nowMs, int sampleRate) {
  if (recording_) stop(nowMs);
  lastMs_ = nowMs;
  if (!mic_ || !mic_->open(sampleRate, nowMs)) {
    trace().warn("cannot open the microphone" + (mic_ ? ": " + mic_->error() : std::string()));
    return false;
  }
  std::string temp = unfinishedPath(path);
  if (!writer_.open(temp, containerForPath(path), sampleRate, 1)) {
    mic_->close();
    trace().warn("cannot write recording " + traceName + ": " + writer_.error());
    return false;
  }
  path_ = path;
  tempPath_ = temp;
  traceName_ = traceName;
  buffer_.clear();
  recording_ = true;
  trace().event("record", {{"op", "start"}, {"file", traceName_}});
  return true;
}

void Recorder::drain(double nowMs) {
  lastMs_ = nowMs;
  mic_->read(nowMs, buffer_);
  if (mic_->failed()) {
    abandon("cannot open the microphone: " + mic_->error());
    return;
  }
  bool ok = writer_.write(buffer_);
  buffer_.clear();
  if (!ok) abandon("cannot write recording " + traceName_ + ": " + writer_.error());
}

void Recorder::update(double nowMs) {
  if (recording_) drain(nowMs);
}

void Recorder::stop(double nowMs) {
  if (!recording_) return;
  drain(nowMs);
  if (!recording_) return;  // abandoned: a write failed
  mic_->close();
  drain(nowMs);  // the device's last samples
  if (!recording_) return;
  writer_.close();
  recording_ = false;
  syncFile(tempPath_);
  std::error_code ec;
  std::filesystem::rename(tempPath_, path_, ec);
  if (!ec) syncFolder(path_);
  if (ec) {
    trace().warn("cannot replace recording " + traceName_ + ": " + ec.message());
    std::filesystem::remove(tempPath_, ec);
  }
  trace().event("record", {{"op", "stop"}, {"file", traceName_}});
}

// The old recording stays; the half-written one goes.
void Recorder::abandon(const std::string& why) {
  trace().warn(why);
  mic_->close();
  writer_.close();
  recording_ = false;
  std::error_code ec;
  std::filesystem::remove(tempPath_, ec);
}

}  // namespace eng
