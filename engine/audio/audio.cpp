#include "engine/audio/audio.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/base/files.h"
#include "engine/services/resources.h"
#include "engine/base/trace.h"

namespace eng {

struct Sound {
  std::string file;
  std::shared_ptr<BackendSound> data;  // null: the silent stand-in of length 0
  bool disposed = false;
};

struct Audio::Channel {
  bool used = false, active = false, paused = false;
  double volume = 1;
  std::string file;
  SoundHandle sound;  // keeps the samples while the channel plays them
  SoundCallback onComplete;
  uint64_t serial = 0;  // one per play, so that a late report cannot end a newer sound
  struct Fade {
    bool on = false, stopAtEnd = false;
    double from = 0, to = 0, startMs = 0, ms = 0;
  } fade;
};

namespace {

// Frame times are sums of 1000/60: this keeps float noise from ending a fade a frame late.
constexpr double kEpsilonMs = 1e-6;

// A file of the documents folder, whole, when it holds at most Audio::kMaxFileBytes.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
  auto text = readFileCapped(path, Audio::kMaxFileBytes);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

bool valid(int channel) { return channel >= 1 && channel <= Audio::kChannels; }

}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : makeVirtualBackend()), channels_(kChannels) {}

Audio::~Audio() {
  for (int c = 1; c <= kChannels; ++c)
    if (channels_[c - 1].active) backend_->halt(c);
}

Audio::Channel* Audio::ch(int channel) { return valid(channel) ? &channels_[channel - 1] : nullptr; }
const Audio::Channel* Audio::ch(int channel) const { return valid(channel) ? &channels_[channel - 1] : nullptr; }

template <class Fn>
void Audio::forChannels(int channel, Fn fn) {
  if (channel != 0) {
    if (valid(channel)) fn(channel);
    return;
  }
  // Only the sounds that played when asked: a completion may start new ones.
  std::vector<std::pair<int, uint64_t>> now;
  for (int c = 1; c <= kChannels; ++c)
    if (channels_[c - 1].active) now.emplace_back(c, channels_[c - 1].serial);
  for (auto [c, serial] : now)
    if (channels_[c - 1].active && channels_[c - 1].serial == serial) fn(c);
}

// ---- loading

namespace {

SoundHandle makeSound(AudioBackend& backend, const std::string& name,
                      const std::optional<std::vector<uint8_t>>& bytes, bool stream = false) {
  auto s = std::make_shared<Sound>();
  s->file = name;
  if (!bytes) {
    trace().warn("sound file missing: " + name);
    return s;
  }
  s->data = stream ? backend.loadStream(*bytes, name) : backend.load(*bytes, name);
  if (!s->data) trace().warn("cannot decode sound: " + name);
  return s;
}

}  // namespace

std::optional<std::vector<uint8_t>> readShipped(const std::string& resourcePath) {
  auto bytes = resources().read(resourcePath);
  if (bytes) return bytes;
  auto dot = resourcePath.find_last_of('.'), slash = resourcePath.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || resourcePath.substr(dot) == ".ogg")
    return bytes;
  return resources().read(resourcePath.substr(0, dot) + ".ogg");
}

SoundHandle Audio::loadSound(const std::string& resourcePath) {
  return makeSound(*backend_, resourcePath, readShipped(resourcePath));
}

SoundHandle Audio::loadStream(const std::string& resourcePath) {
  return makeSound(*backend_, resourcePath, readShipped(resourcePath), true);
}

void Audio::prefetch(const std::string& resourcePath) {
  if (auto bytes = readShipped(resourcePath)) backend_->prefetch(*bytes, resourcePath);
}

SoundHandle Audio::loadSound(const std::string& name, const std::string& folder) {
  return makeSound(*backend_, name, readFile(folder + "/" + name));
}

void Audio::dispose(SoundHandle& sound) {
  if (!sound) return;
  // `sound` may be a slot that a completion run by the stop below empties or
  // refills, or disposes again: work on our own handle, marked first.
  SoundHandle s = std::move(sound);
  sound.reset();
  if (s->disposed) return;
  s->disposed = true;
  for (int c = 1; c <= kChannels; ++c)
    if (channels_[c - 1].active && channels_[c - 1].sound == s) stop(c);
  s->data.reset();
}

double Audio::getDuration(const SoundHandle& sound) const {
  return sound && sound->data ? sound->data->lengthMs : 0.0;
}

// ---- playing

int Audio::play(const SoundHandle& sound, int channel, SoundCallback onComplete, int loops) {
  if (channel == 0) {
    for (int c = 1; c <= kChannels && channel == 0; ++c)
      if (!channels_[c - 1].active) channel = c;
    if (channel == 0) {
      trace().warn("no free audio channel");
      return 0;
    }
  }
  if (!valid(channel)) {
    trace().warn("no audio channel " + std::to_string(channel));
    return 0;
  }
  SoundHandle s = sound;
  if (!s) {
    trace().warn("playing no sound on channel " + std::to_string(channel));
    s = std::make_shared<Sound>();
  } else if (s->disposed) {
    trace().warn("playing a disposed sound: " + s->file);
  }
  // The old sound's completion may itself start a sound here; stop that one too.
  for (int tries = 0; channels_[channel - 1].active && tries < 16; ++tries) stop(channel);
  if (channels_[channel - 1].active) {
    trace().warn("audio channel " + std::to_string(channel) + " keeps being restarted");
    return 0;
  }
  Channel& c = channels_[channel - 1];
  c.used = c.active = true;
  c.paused = false;
  c.file = s->file;
  c.sound = s;
  c.onComplete = std::move(onComplete);
  ++c.serial;
  trace().event("audio", {{"op", "play"}, {"channel", channel}, {"file", c.file}});
  backend_->setVolume(channel, c.volume);
  // A disposed sound plays silence, also when a completion replays it while it is being disposed.
  backend_->play(channel, s->disposed ? nullptr : s->data.get(), loops, now_);
  return channel;
}

void Audio::finish(int channel, bool completed) {
  Channel& c = channels_[channel - 1];
  if (!completed) {
    backend_->halt(channel);
    trace().event("audio", {{"op", "stop"}, {"channel", channel}});
  }
  trace().event("audio", {{"op", "end"}, {"channel", channel}, {"file", c.file}, {"completed", completed}});
  SoundCallback done = std::move(c.onComplete);
  c.onComplete = nullptr;
  c.active = c.paused = false;
  c.sound.reset();
  if (c.fade.on && c.fade.stopAtEnd) {  // a fade-out promises silence even when cut short
    c.fade.on = false;
    c.volume = 0;
    backend_->setVolume(channel, 0);
  }
  // Last: the completion may play or stop sounds, on this channel too.
  if (done) done(SoundEnd{channel, completed});
}

void Audio::stop(int channel) {
  forChannels(channel, [&](int c) {
    if (channels_[c - 1].active) finish(c, false);
  });
}

void Audio::pause(int channel) {
  forChannels(channel, [&](int c) {
    Channel& s = channels_[c - 1];
    if (!s.active || s.paused) return;
    s.paused = true;
    backend_->pause(c, now_);
    trace().event("audio", {{"op", "pause"}, {"channel", c}});
  });
}

void Audio::resume(int channel) {
  forChannels(channel, [&](int c) {
    Channel& s = channels_[c - 1];
    if (!s.active || !s.paused) return;
    s.paused = false;
    backend_->resume(c, now_);
    trace().event("audio", {{"op", "resume"}, {"channel", c}});
  });
}

bool Audio::isChannelPlaying(int channel) const {
  auto* c = ch(channel);
  return c && c->active && !c->paused;
}

double Audio::outputLatencyMs() const { return backend_->outputLatencyMs(); }

bool Audio::isChannelPaused(int channel) const {
  auto* c = ch(channel);
  return c && c->active && c->paused;
}

bool Audio::isChannelActive(int channel) const {
  auto* c = ch(channel);
  return c && c->active;
}

// ---- volume

void Audio::setVolume(int channel, double volume) {
  if (channel != 0 && !valid(channel)) return;
  volume = std::clamp(volume, 0.0, 1.0);
  trace().event("volume", {{"channel", channel}, {"to", number(volume)}, {"ms", 0}});
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && c != channel) continue;
    channels_[c - 1].fade.on = false;  // a fade-out set aside this way no longer stops the channel
    channels_[c - 1].volume = volume;
    backend_->setVolume(c, volume);
  }
}

double Audio::getVolume(int channel) const {
  auto* c = ch(channel);
  return c ? c->volume : 0.0;
}

void Audio::fade(int channel, double ms, double volume) {
  if (ms <= 0) return setVolume(channel, volume);
  if (channel != 0 && !valid(channel)) return;
  volume = std::clamp(volume, 0.0, 1.0);
  trace().event("volume", {{"channel", channel}, {"to", number(volume)}, {"ms", number(ms)}});
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && c != channel) continue;
    Channel& s = channels_[c - 1];
    s.fade = Channel::Fade{true, false, s.volume, volume, now_, ms};
  }
}

void Audio::fadeOut(int channel, double ms) {
  forChannels(channel, [&](int c) {
    Channel& s = channels_[c - 1];
    if (!s.active) return;
    trace().event("volume", {{"channel", c}, {"to", 0}, {"ms", number(std::max(0.0, ms))}});
    s.fade = Channel::Fade{true, true, s.volume, 0, now_, std::max(0.0, ms)};
    if (ms <= 0) {
      s.volume = 0;
      backend_->setVolume(c, 0);
      finish(c, false);
    }
  });
}

// ---- the frame

void Audio::update(double nowMs) {
  now_ = nowMs;
  // Ended sounds first, one at a time, each channel's state changing with its
  // completion. A completion may restart a channel that is still in the list:
  // the serial tells the new sound from the one that ended.
  std::vector<std::pair<int, uint64_t>> ended;
  for (int c : backend_->finished(nowMs))
    if (valid(c) && channels_[c - 1].active) ended.emplace_back(c, channels_[c - 1].serial);
  for (auto [c, serial] : ended)
    if (channels_[c - 1].active && channels_[c - 1].serial == serial) finish(c, true);

  for (int c = 1; c <= kChannels; ++c) {
    Channel& s = channels_[c - 1];
    if (!s.fade.on) continue;
    bool done = nowMs + kEpsilonMs >= s.fade.startMs + s.fade.ms;
    double t = done ? 1.0 : std::clamp((nowMs - s.fade.startMs) / s.fade.ms, 0.0, 1.0);
    s.volume = s.fade.from + (s.fade.to - s.fade.from) * t;
    backend_->setVolume(c, s.volume);
    if (!done) continue;
    s.fade.on = false;
    if (s.fade.stopAtEnd && s.active) finish(c, false);
  }
}

Audio::ChannelInfo Audio::info(int channel) const {
  auto* c = ch(channel);
  if (!c) return {};
  return {c->used, c->active && !c->paused, c->paused, c->volume, c->file};
}

}  // namespace eng
