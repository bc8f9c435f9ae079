// The virtual backend of headless runs: no sound is mixed. A channel is busy
// for exactly the length of its sound's file (frames / sample rate, as
// libsndfile reads it), times its plays, then ends at the first finished() at
// or after that moment. Pausing freezes the time left; resuming counts it
// down again. Everything is on the clock passed in, so runs repeat exactly.
#include <algorithm>
#include <array>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_file.h"

namespace eng {

namespace {

struct TimedSound : BackendSound {
  explicit TimedSound(double ms) { lengthMs = ms; }
};

// Frame times are sums of 1000/60; this keeps float noise from pushing an end a frame late.
constexpr double kEpsilonMs = 1e-6;
constexpr double kForever = std::numeric_limits<double>::infinity();

class VirtualBackend : public AudioBackend {
 public:
  std::shared_ptr<BackendSound> load(const std::vector<uint8_t>& bytes, const std::string&) override {
    auto info = probeSound(bytes);
    if (!info) return nullptr;
    return std::make_shared<TimedSound>(info->lengthMs());
  }

  void play(int channel, const BackendSound* sound, int loops, double nowMs) override {
    auto* c = at(channel);
    if (!c) return;
    double length = sound ? sound->lengthMs : 0.0;
    // A sound of length 0 ends at once however often it loops.
    double busy = length <= 0 ? 0 : loops < 0 ? kForever : length * (loops + 1);
    *c = Slot{true, false, nowMs + busy, 0};
  }

  void halt(int channel) override {
    if (auto* c = at(channel)) *c = Slot{};
  }

  void pause(int channel, double nowMs) override {
    auto* c = at(channel);
    if (!c || !c->busy || c->paused) return;
    c->paused = true;
    c->left = std::max(0.0, c->endAt - nowMs);
  }

  void resume(int channel, double nowMs) override {
    auto* c = at(channel);
    if (!c || !c->busy || !c->paused) return;
    c->paused = false;
    c->endAt = nowMs + c->left;
  }

  void setVolume(int, double) override {}

  std::vector<int> finished(double nowMs) override {
    std::vector<int> out;
    for (int ch = 1; ch <= Audio::kChannels; ++ch) {
      const Slot& s = slots_[ch - 1];
      if (s.busy && !s.paused && s.endAt <= nowMs + kEpsilonMs) out.push_back(ch);
    }
    // In the order they ended; equal ends by channel number.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return slots_[a - 1].endAt < slots_[b - 1].endAt; });
    for (int ch : out) slots_[ch - 1] = Slot{};
    return out;
  }

 private:
  struct Slot {
    bool busy = false, paused = false;
    double endAt = 0, left = 0;
  };
  Slot* at(int channel) {
    return channel >= 1 && channel <= Audio::kChannels ? &slots_[channel - 1] : nullptr;
  }
  std::array<Slot, Audio::kChannels> slots_{};
};

}  // namespace

std::unique_ptr<AudioBackend> makeVirtualBackend() { return std::make_unique<VirtualBackend>(); }

}  // namespace eng
