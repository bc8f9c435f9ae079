#include "engine/audio/voice_slot.h"

#include <utility>

namespace eng {

struct VoiceSlot::State {
  Audio* audio = nullptr;
  SoundHandle sound;
  int channel = 0;
};

VoiceSlot::VoiceSlot() : state_(std::make_shared<State>()) {}
VoiceSlot::~VoiceSlot() = default;

VoiceSlot::VoiceSlot(VoiceSlot&& other) noexcept : state_(std::move(other.state_)) {
  other.state_ = std::make_shared<State>();
}

VoiceSlot& VoiceSlot::operator=(VoiceSlot&& other) noexcept {
  if (this != &other) {
    state_ = std::move(other.state_);
    other.state_ = std::make_shared<State>();
  }
  return *this;
}

int VoiceSlot::play(Audio& audio, const std::string& resourcePath, int channel, SoundCallback onEnd) {
  release();  // before loading: nothing of the old sound outlives this call
  return play(audio, audio.loadSound(resourcePath), channel, std::move(onEnd));
}

int VoiceSlot::play(Audio& audio, SoundHandle sound, int channel, SoundCallback onEnd) {
  // An end handler run by the release may itself fill the slot again; release that too.
  for (int tries = 0; holds() && tries < 16; ++tries) release();
  State& st = *state_;
  st.audio = &audio;
  st.sound = sound;
  st.channel = channel;
  std::weak_ptr<State> slot = state_;
  SoundCallback done = [slot, sound, onEnd = std::move(onEnd), &audio](const SoundEnd& e) {
    auto s = slot.lock();
    if (s && s->sound == sound) {
      s->sound.reset();
      s->channel = 0;
    }
    SoundHandle mine = sound;
    audio.dispose(mine);  // a no-op when a release() is disposing it right now
    if (s && onEnd) onEnd(e);
  };
  int used = audio.play(sound, channel, done);
  if (used == 0) {
    done(SoundEnd{channel, false});
    return 0;
  }
  if (state_->sound == sound) state_->channel = used;
  return used;
}

void VoiceSlot::release() {
  State& st = *state_;
  if (!st.sound) return;
  SoundHandle s = std::move(st.sound);
  st.sound.reset();
  st.channel = 0;
  st.audio->dispose(s);  // stops its channel: the end handler runs, with the slot already empty
}

bool VoiceSlot::holds() const { return state_->sound != nullptr; }
const SoundHandle& VoiceSlot::sound() const { return state_->sound; }
int VoiceSlot::channel() const { return state_->channel; }

}  // namespace eng
