// The SDL_mixer backend of real runs. Our channels 1..32 are mixer channels
// 0..31. Fades are not SDL_mixer's: the channel layer sets the volume every
// frame. SDL_mixer reports a finished channel from its audio thread (or from
// inside Mix_HaltChannel); the report only goes into a locked queue, which
// finished() drains on the frame thread.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_file.h"
#include "engine/driver/trace.h"

namespace eng {

namespace {

struct ChunkSound : BackendSound {
  explicit ChunkSound(Mix_Chunk* c) : chunk(c) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
      lengthMs = 1000.0 * c->alen / (static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8) * channels * freq);
  }
  ~ChunkSound() override { Mix_FreeChunk(chunk); }
  Mix_Chunk* chunk;
};

// Mix_ChannelFinished takes a plain function, so the queue is the process's one.
std::mutex gFinishedLock;
std::vector<int> gFinished;

void onChannelFinished(int mixChannel) {
  std::lock_guard<std::mutex> lock(gFinishedLock);
  gFinished.push_back(mixChannel + 1);
}

class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(gFinishedLock);
    gFinished.clear();
  }

  std::shared_ptr<BackendSound> load(const std::vector<uint8_t>& bytes, const std::string&) override {
    // A file the probe cannot read never reaches the mixer's decoders, whose error paths leak.
    if (!probeSound(bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) return nullptr;
    return std::make_shared<ChunkSound>(chunk);
  }

  void play(int channel, const BackendSound* sound, int loops, double) override {
    if (sound && Mix_PlayChannel(channel - 1, static_cast<const ChunkSound*>(sound)->chunk, loops) >= 0) return;
    if (sound) trace().warn(std::string("cannot play a sound: ") + Mix_GetError());
    // The silent stand-in, or a sound the mixer refused: it ends at the next frame.
    std::lock_guard<std::mutex> lock(gFinishedLock);
    gFinished.push_back(channel);
  }

  void halt(int channel) override { Mix_HaltChannel(channel - 1); }
  void pause(int channel, double) override { Mix_Pause(channel - 1); }
  void resume(int channel, double) override { Mix_Resume(channel - 1); }

  void setVolume(int channel, double volume) override {
    Mix_Volume(channel - 1, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
  }

  std::vector<int> finished(double) override {
    std::vector<int> reported;
    {
      std::lock_guard<std::mutex> lock(gFinishedLock);
      reported.swap(gFinished);
    }
    std::vector<int> out;
    for (int ch : reported) {
      // A halt reports too, and a channel may have been given a new sound since
      // its report: only a channel that is silent now has really finished.
      if (Mix_Playing(ch - 1)) continue;
      if (std::find(out.begin(), out.end(), ch) == out.end()) out.push_back(ch);
    }
    return out;
  }
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend() {
  auto fail = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
    trace().warn("no audio device (" + why + "); sounds play silently");
    return makeVirtualBackend();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  Mix_AllocateChannels(Audio::kChannels);
  // Mix_Pause marks a channel with SDL_GetTicks(), and a mark of 0 means "not
  // paused": in the first millisecond after SDL starts, a pause would be lost.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  {
    std::lock_guard<std::mutex> lock(gFinishedLock);
    gFinished.clear();
  }
  Mix_ChannelFinished(onChannelFinished);
  return std::make_unique<MixerBackend>();
}

}  // namespace eng
