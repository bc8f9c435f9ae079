#include "engine/audio/recorder.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <system_error>

#include "engine/driver/trace.h"

namespace eng {

namespace {

// SDL calls back from its audio thread; the samples wait under a lock until read().
class DeviceMicrophone : public Microphone {
 public:
  ~DeviceMicrophone() override { close(); }

  bool open(int sampleRate, double) override {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail();
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &DeviceMicrophone::capture;
    want.userdata = this;
    SDL_AudioSpec have{};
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
    std::lock_guard<std::mutex> lock(lock_);
    out.insert(out.end(), captured_.begin(), captured_.end());
    captured_.clear();
  }

  // What was captured before closing can still be read.
  void close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string error() const override { return error_; }

 private:
  static void capture(void* user, Uint8* data, int len) {
    auto* self = static_cast<DeviceMicrophone*>(user);
    auto* samples = reinterpret_cast<const int16_t*>(data);
    std::lock_guard<std::mutex> lock(self->lock_);
    self->captured_.insert(self->captured_.end(), samples, samples + len / 2);
  }
  bool fail() {
    error_ = SDL_GetError();
    return false;
  }

  SDL_AudioDeviceID device_ = 0;
  std::mutex lock_;
  std::vector<int16_t> captured_;
  std::string error_;
};

class VirtualMicrophone : public Microphone {
 public:
  bool open(int sampleRate, double nowMs) override {
    rate_ = sampleRate;
    startMs_ = nowMs;
    made_ = 0;
    return true;
  }

  void read(double nowMs, std::vector<int16_t>& out) override {
    auto due = static_cast<int64_t>(std::llround(std::max(0.0, nowMs - startMs_) * rate_ / 1000.0));
    constexpr double kAmplitude = 0.1 * 32767;  // quiet, but plainly not silence
    for (; made_ < due; ++made_)
      out.push_back(static_cast<int16_t>(
          std::lround(kAmplitude * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(made_) / rate_))));
  }

  void close() override {}

 private:
  int rate_ = Recorder::kDefaultSampleRate;
  double startMs_ = 0;
  int64_t made_ = 0;
};

}  // namespace

std::unique_ptr<Microphone> makeDeviceMicrophone() { return std::make_unique<DeviceMicrophone>(); }
std::unique_ptr<Microphone> makeVirtualMicrophone() { return std::make_unique<VirtualMicrophone>(); }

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
  std::string temp = path + ".part";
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
  std::error_code ec;
  std::filesystem::rename(tempPath_, path_, ec);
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
