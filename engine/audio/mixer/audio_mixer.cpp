// The SDL_mixer backend of real runs. Our channels 1..32 are mixer channels
// 0..31. Fades are not SDL_mixer's: the channel layer sets the volume every
// frame. SDL_mixer reports a finished channel from its audio thread (or from
// inside Mix_HaltChannel); the report only goes into a locked queue, which
// finished() drains on the frame thread.
//
// Long sounds (narrations, the theme, recordings) decode on a worker thread,
// never on the frame thread. A sound played before its decoding is done waits
// on its channel and starts at the first frame after it is ready. The last few
// long sounds stay decoded, so loading one again (a page's narration read a
// second time) costs nothing, and prefetch() decodes one ahead of its use.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_file.h"
#include "engine/driver/trace.h"

namespace eng {

namespace {

// Files at least this big decode off the frame thread: a few seconds of
// compressed sound, or a fraction of a second of a recording.
constexpr size_t kLongSoundBytes = 48 * 1024;
// Long sounds kept decoded after their last holder let go.
constexpr size_t kKeptLongSounds = 3;

// One decoding: the worker fills it in, the sounds made from it read it.
struct Decoding {
  std::mutex lock;
  bool done = false;
  Mix_Chunk* chunk = nullptr;  // null once done: the file could not be decoded
  ~Decoding() {
    if (chunk) Mix_FreeChunk(chunk);
  }
  bool ready() {
    std::lock_guard<std::mutex> g(lock);
    return done;
  }
};

Mix_Chunk* decode(const std::vector<uint8_t>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

// Workers still decoding; the backend waits for them before closing the mixer.
std::mutex gWorkersLock;
std::condition_variable gWorkersIdle;
int gWorkers = 0;

struct Job {
  std::shared_ptr<Decoding> decoding;
  std::vector<uint8_t> bytes;
};

int decodeJob(void* data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  Mix_Chunk* chunk = decode(job->bytes);
  {
    std::lock_guard<std::mutex> g(job->decoding->lock);
    job->decoding->chunk = chunk;
    job->decoding->done = true;
  }
  job.reset();
  std::lock_guard<std::mutex> g(gWorkersLock);
  --gWorkers;
  gWorkersIdle.notify_all();
  return 0;
}

// An SDL thread, not a std::thread: SDL frees what it keeps per thread (the
// error message of a file that fails) only for threads of its own.
std::shared_ptr<Decoding> decodeInBackground(std::vector<uint8_t> bytes) {
  auto d = std::make_shared<Decoding>();
  auto job = std::make_unique<Job>(Job{d, std::move(bytes)});
  {
    std::lock_guard<std::mutex> g(gWorkersLock);
    ++gWorkers;
  }
  if (SDL_Thread* t = SDL_CreateThread(decodeJob, "sound decoder", job.get())) {
    job.release();
    SDL_DetachThread(t);
  } else {
    decodeJob(job.release());  // no thread to be had: decode here rather than not at all
  }
  return d;
}

struct ChunkSound : BackendSound {
  ChunkSound(std::shared_ptr<Decoding> d, std::string n, double ms) : decoding(std::move(d)), name(std::move(n)) {
    lengthMs = ms;
  }
  std::shared_ptr<Decoding> decoding;
  std::string name;
};

// How long a decoded chunk plays, from the mixer's output format.
double chunkMs(const Mix_Chunk* c) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
  return 1000.0 * c->alen / (static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8) * channels * freq);
}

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
    {
      std::unique_lock<std::mutex> g(gWorkersLock);
      gWorkersIdle.wait(g, [] { return gWorkers == 0; });
    }
    kept_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(gFinishedLock);
    gFinished.clear();
  }

  std::shared_ptr<BackendSound> load(const std::vector<uint8_t>& bytes, const std::string& name) override {
    // A file the probe cannot read never reaches the mixer's decoders, whose error paths leak.
    auto info = probeSound(bytes);
    if (!info) return nullptr;
    if (bytes.size() < kLongSoundBytes) {
      auto d = std::make_shared<Decoding>();
      d->chunk = decode(bytes);
      d->done = true;
      if (!d->chunk) return nullptr;
      const double ms = chunkMs(d->chunk);
      return std::make_shared<ChunkSound>(std::move(d), name, ms);
    }
    // Still decoding: the file's header says how long it plays.
    return std::make_shared<ChunkSound>(longSound(bytes, name), name, info->lengthMs());
  }

  void prefetch(const std::vector<uint8_t>& bytes, const std::string& name) override {
    if (bytes.size() >= kLongSoundBytes) longSound(bytes, name);
  }

  void play(int channel, const BackendSound* sound, int loops, double) override {
    pending_[channel - 1].reset();
    auto* s = static_cast<const ChunkSound*>(sound);
    if (s && !s->decoding->ready()) {
      pending_[channel - 1] = Pending{s->decoding, s->name, loops, false};
      return;
    }
    start(channel, s ? s->decoding->chunk : nullptr, s ? s->name : std::string(), loops, sound != nullptr);
  }

  void halt(int channel) override {
    pending_[channel - 1].reset();
    Mix_HaltChannel(channel - 1);
  }
  void pause(int channel, double) override {
    if (pending_[channel - 1]) pending_[channel - 1]->paused = true;
    else Mix_Pause(channel - 1);
  }
  void resume(int channel, double) override {
    if (pending_[channel - 1]) pending_[channel - 1]->paused = false;
    else Mix_Resume(channel - 1);
  }

  void setVolume(int channel, double volume) override {
    Mix_Volume(channel - 1, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
  }

  std::vector<int> finished(double) override {
    // Sounds whose decoding has finished since they were played start now.
    for (int c = 1; c <= Audio::kChannels; ++c) {
      auto& p = pending_[c - 1];
      if (!p || !p->decoding->ready()) continue;
      Pending ready = std::move(*p);
      p.reset();
      start(c, ready.decoding->chunk, ready.name, ready.loops, true);
      if (ready.paused && ready.decoding->chunk) Mix_Pause(c - 1);
    }
    std::vector<int> reported;
    {
      std::lock_guard<std::mutex> lock(gFinishedLock);
      reported.swap(gFinished);
    }
    std::vector<int> out;
    for (int ch : reported) {
      // A halt reports too, and a channel may have been given a new sound since
      // its report: only a channel that is silent now, and not waiting for its
      // sound to be decoded, has really finished.
      if (Mix_Playing(ch - 1) || pending_[ch - 1]) continue;
      if (std::find(out.begin(), out.end(), ch) == out.end()) out.push_back(ch);
    }
    return out;
  }

 private:
  struct Pending {
    std::shared_ptr<Decoding> decoding;
    std::string name;
    int loops = 0;
    bool paused = false;
  };

  void start(int channel, Mix_Chunk* chunk, const std::string& name, int loops, bool wanted) {
    if (chunk && Mix_PlayChannel(channel - 1, chunk, loops) >= 0) return;
    if (wanted && !chunk) trace().warn("cannot decode sound: " + name);
    else if (chunk) trace().warn(std::string("cannot play a sound: ") + Mix_GetError());
    // The silent stand-in, or a sound the mixer refused: it ends at the next frame.
    std::lock_guard<std::mutex> lock(gFinishedLock);
    gFinished.push_back(channel);
  }

  // The decoding of a long sound: one kept from before, or a new one on a worker.
  std::shared_ptr<Decoding> longSound(const std::vector<uint8_t>& bytes, const std::string& name) {
    // The same name may be a different file by now (a recording made again): the contents decide.
    const size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Kept& k) { return k.name == name && k.size == bytes.size() && k.hash == hash; });
    std::shared_ptr<Decoding> d;
    if (it != kept_.end()) {
      d = it->decoding;
      kept_.erase(it);
    } else {
      d = decodeInBackground(bytes);
    }
    kept_.push_front({name, bytes.size(), hash, d});
    if (kept_.size() > kKeptLongSounds) kept_.pop_back();
    return d;
  }

  struct Kept {
    std::string name;
    size_t size, hash;
    std::shared_ptr<Decoding> decoding;
  };
  std::deque<Kept> kept_;  // most recent first
  std::array<std::optional<Pending>, Audio::kChannels> pending_;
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
