// The SDL_mixer backend of real runs. Our channels 1..32 are mixer channels
// 0..31. Fades are not SDL_mixer's: the channel layer sets the volume every
// frame. SDL_mixer reports a finished channel from its audio thread (or from
// inside Mix_HaltChannel); the report only goes into a locked queue, which
// finished() drains on the frame thread.
//
// Sounds decode on a worker thread, never on the frame thread (a scene that
// loads a dozen prompts would stall a frame for a tenth of a second), and are
// converted to the mixer's form on the frame thread a few milliseconds a frame.
// A sound played before it is ready waits on its channel and starts at the
// first frame after. The last long sound
// stays decoded, so loading it again (a page's narration read a second time)
// costs nothing, and prefetch() decodes one ahead of its use.
//
// A stream (the theme song) is decoded as it plays, on SDL_mixer's music
// channel, which stands in for the one channel that plays it; a second stream
// while that one plays is decoded whole, as a long sound.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer/pcm_convert.h"
#include "engine/audio/sound_file.h"
#include "engine/base/trace.h"

namespace eng {

namespace {

// Files at least this big are long sounds: a few seconds of compressed sound,
// or a fraction of a second of a recording.
constexpr size_t kLongSoundBytes = 48 * 1024;
// Long sounds kept decoded after their last holder let go: one, the newest (a
// narration decoded ahead, or the one just read, whose play button repeats it).
constexpr size_t kKeptLongSounds = 1;
// What the frame thread may spend converting decoded sounds to the mixer's form.
constexpr double kConvertMsPerFrame = 2;

// One decoding. The decoder thread reads the file into samples (libvorbisfile or
// libsndfile: no SDL off the frame thread, whose SDL may have no real locks, as in
// the browser); the frame thread converts them to the mixer's form a few pieces a
// frame and makes the chunk. SDL_mixer's own loader would hold the audio device's
// lock for the whole decode, so that every channel call on the frame thread (and
// the sound itself) would wait for it.
struct Decoding {
  // The frame thread's.
  bool done = false;
  Mix_Chunk* chunk = nullptr;  // null once done: the file could not be decoded
  std::unique_ptr<PcmConverter> converter;
  // Under SoundDecoder::lock_.
  std::vector<uint8_t> bytes;
  std::optional<DecodedSound> pcm;
  bool decoded = false, taken = false, wanted = false;
  ~Decoding() {
    if (chunk) Mix_FreeChunk(chunk);
  }
  bool ready() const { return done; }
};

// The thread that decodes files into samples, one at a time: those a channel
// waits for first, then in the order asked.
class SoundDecoder {
 public:
  ~SoundDecoder() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void add(const std::shared_ptr<Decoding>& d) {
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(d);
    }
    if (!thread_.joinable() && !noThread_) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        noThread_ = true;
      }
    }
    if (noThread_) {  // no thread to be had: decode here rather than not at all
      decodeNext();
      return;
    }
    wake_.notify_one();
  }
  void want(Decoding& d) {
    std::lock_guard<std::mutex> g(lock_);
    if (!d.wanted) d.wanted = true, wake_.notify_one();
  }
  // The samples, once decoded (nothing in them: the file could not be).
  bool decoded(Decoding& d, std::optional<DecodedSound>& pcm) {
    std::lock_guard<std::mutex> g(lock_);
    if (!d.decoded) return false;
    pcm = std::move(d.pcm);
    return true;
  }
  // No one needs it any more: a thread that has not begun it never will.
  void drop(Decoding& d) {
    std::lock_guard<std::mutex> g(lock_);
    d.taken = true;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> g(lock_);
    while (true) {
      wake_.wait(g, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      g.unlock();
      decodeNext();
      g.lock();
    }
  }
  void decodeNext() {
    std::unique_lock<std::mutex> g(lock_);
    std::erase_if(queue_, [](const std::shared_ptr<Decoding>& d) { return d->taken; });
    if (queue_.empty()) return;
    auto next = std::find_if(queue_.begin(), queue_.end(), [](const std::shared_ptr<Decoding>& d) { return d->wanted; });
    if (next == queue_.end()) next = queue_.begin();
    std::shared_ptr<Decoding> d = std::move(*next);
    queue_.erase(next);
    d->taken = true;
    std::vector<uint8_t> bytes = std::move(d->bytes);
    g.unlock();
    std::optional<DecodedSound> pcm = decodeSound(bytes);
    g.lock();
    d->pcm = std::move(pcm);
    d->decoded = true;
    d.reset();  // under the lock: the frame thread has not begun converting, so this frees no chunk
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Decoding>> queue_;
  std::thread thread_;
  bool stopping_ = false, noThread_ = false;
};

struct ChunkSound : BackendSound {
  ChunkSound(std::shared_ptr<Decoding> d, std::string n, double ms) : decoding(std::move(d)), name(std::move(n)) {
    lengthMs = ms;
  }
  std::shared_ptr<Decoding> decoding;  // null for a stream until it is decoded whole
  std::string name;
};

// A stream: its compressed bytes, which the music decoder reads as it plays.
struct StreamSound : ChunkSound {
  StreamSound(std::vector<uint8_t> b, std::string n, double ms) : ChunkSound(nullptr, std::move(n), ms), bytes(std::move(b)) {
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) music = Mix_LoadMUS_RW(rw, 1);
  }
  ~StreamSound() override {
    if (music) Mix_FreeMusic(music);
  }
  std::vector<uint8_t> bytes;
  Mix_Music* music = nullptr;
};

std::array<int, Audio::kChannels> filled(int v) {
  std::array<int, Audio::kChannels> a;
  a.fill(v);
  return a;
}

// Mix_ChannelFinished takes a plain function, so the queue is the process's one.
std::mutex gFinishedLock;
std::vector<int> gFinished;

void onChannelFinished(int mixChannel) {
  std::lock_guard<std::mutex> lock(gFinishedLock);
  gFinished.push_back(mixChannel + 1);
}

constexpr int kMusicReport = 0;  // in gFinished: the music channel has stopped

void onMusicFinished() {
  std::lock_guard<std::mutex> lock(gFinishedLock);
  gFinished.push_back(kMusicReport);
}

class MixerBackend : public AudioBackend {
 public:
  double latencyMs = 0;
  double outputLatencyMs() const override { return latencyMs; }
  ~MixerBackend() override {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    decoder_.reset();  // waits for the file it has in hand
    converting_.clear();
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
    // Still decoding: the file's header says how long it plays.
    auto d = bytes.size() < kLongSoundBytes ? decodeInBackground(bytes) : longSound(bytes, name);
    return std::make_shared<ChunkSound>(std::move(d), name, info->lengthMs());
  }

  std::shared_ptr<BackendSound> loadStream(const std::vector<uint8_t>& bytes, const std::string& name) override {
    auto info = probeSound(bytes);
    if (!info) return nullptr;
    auto s = std::make_shared<StreamSound>(bytes, name, info->lengthMs());
    if (!s->music) return load(bytes, name);  // a form the music decoder does not take
    return s;
  }

  void prefetch(const std::vector<uint8_t>& bytes, const std::string& name) override {
    if (bytes.size() >= kLongSoundBytes) longSound(bytes, name);
  }

  void play(int channel, const BackendSound* sound, int loops, double) override {
    pending_[channel - 1].reset();
    auto* s = static_cast<const ChunkSound*>(sound);
    if (auto* stream = dynamic_cast<const StreamSound*>(s)) {
      if (musicChannel_ == 0 && Mix_PlayMusic(stream->music, loops < 0 ? -1 : loops + 1) == 0) {
        musicChannel_ = channel;
        Mix_VolumeMusic(volumes_[channel - 1]);
        return;
      }
      // The music channel is taken: this one is decoded whole.
      auto* whole = const_cast<StreamSound*>(stream);
      if (!whole->decoding) whole->decoding = longSound(whole->bytes, whole->name);
    }
    if (s && !s->decoding->ready()) {
      decoder_->want(*s->decoding);
      pending_[channel - 1] = Pending{s->decoding, s->name, loops, false};
      return;
    }
    start(channel, s ? s->decoding->chunk : nullptr, s ? s->name : std::string(), loops, sound != nullptr);
  }

  void halt(int channel) override {
    pending_[channel - 1].reset();
    if (channel == musicChannel_) {
      musicChannel_ = 0;
      Mix_HaltMusic();
    }
    Mix_HaltChannel(channel - 1);
  }
  void pause(int channel, double) override {
    if (pending_[channel - 1]) pending_[channel - 1]->paused = true;
    else if (channel == musicChannel_) Mix_PauseMusic();
    else Mix_Pause(channel - 1);
  }
  void resume(int channel, double) override {
    if (pending_[channel - 1]) pending_[channel - 1]->paused = false;
    else if (channel == musicChannel_) Mix_ResumeMusic();
    else Mix_Resume(channel - 1);
  }

  void setVolume(int channel, double volume) override {
    volumes_[channel - 1] = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
    Mix_Volume(channel - 1, volumes_[channel - 1]);
    if (channel == musicChannel_) Mix_VolumeMusic(volumes_[channel - 1]);
  }

  std::vector<int> finished(double) override {
    convert();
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
      if (ch == kMusicReport) {
        // A halt reports too, and new music may have started since.
        if (musicChannel_ == 0 || Mix_PlayingMusic()) continue;
        ch = musicChannel_;
        musicChannel_ = 0;
      } else if (ch == musicChannel_) {
        continue;  // a chunk's report from before the channel took the music
      }
      // A halt reports too, and a channel may have been given a new sound since
      // its report: only a channel that is silent now, and not waiting for its
      // sound to be decoded, has really finished.
      if (Mix_Playing(ch - 1) || pending_[ch - 1]) continue;
      if (std::find(out.begin(), out.end(), ch) == out.end()) out.push_back(ch);
    }
    return out;
  }

 private:
  std::shared_ptr<Decoding> decodeInBackground(const std::vector<uint8_t>& bytes) {
    auto d = std::make_shared<Decoding>();
    d->bytes = bytes;
    converting_.push_back(d);
    decoder_->add(d);
    return d;
  }

  // The frame's share of conversions: a few milliseconds (a piece at least), the sounds
  // a channel waits for first. One no sound holds any more is let go.
  void convert() {
    std::erase_if(converting_, [&](const std::shared_ptr<Decoding>& d) {
      if (d.use_count() > 1) return false;
      decoder_->drop(*d);
      return true;
    });
    std::stable_partition(converting_.begin(), converting_.end(), [&](const std::shared_ptr<Decoding>& d) {
      return std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) { return p && p->decoding == d; });
    });
    const Uint64 start = SDL_GetPerformanceCounter();
    const double budget = kConvertMsPerFrame * static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    const auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) > budget; };
    for (auto& d : converting_) {
      if (spent()) break;
      if (!d->converter) {
        std::optional<DecodedSound> pcm;
        if (!decoder_->decoded(*d, pcm)) continue;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        d->converter = std::make_unique<PcmConverter>();
        if (!pcm || !Mix_QuerySpec(&freq, &format, &channels) ||
            !d->converter->start(std::move(*pcm), format, channels, freq)) {
          d->converter.reset();
          d->done = true;  // a sound played from it warns and ends
          continue;
        }
      }
      bool converted = false;
      do converted = d->converter->step(1);
      while (!converted && !spent());
      if (converted) finishDecoding(*d);
    }
    std::erase_if(converting_, [](const std::shared_ptr<Decoding>& d) { return d->done; });
  }

  static void finishDecoding(Decoding& d) {
    ConvertedPcm converted;
    if (d.converter->take(converted)) {
      d.chunk = Mix_QuickLoad_RAW(converted.data, static_cast<Uint32>(converted.bytes));
      if (d.chunk) d.chunk->allocated = 1;  // Mix_FreeChunk frees the samples with SDL_free
      else SDL_free(converted.data);
    }
    d.converter.reset();
    d.done = true;
  }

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
  std::unique_ptr<SoundDecoder> decoder_ = std::make_unique<SoundDecoder>();
  std::vector<std::shared_ptr<Decoding>> converting_;  // not done yet
  std::deque<Kept> kept_;  // most recent first
  std::array<std::optional<Pending>, Audio::kChannels> pending_;
  std::array<int, Audio::kChannels> volumes_ = filled(MIX_MAX_VOLUME);
  int musicChannel_ = 0;  // the channel the music stands in for, 0 when none
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend() {
  constexpr int kMixBufferFrames = 1024;
  auto fail = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
    trace().warn("no audio device (" + why + "); sounds play silently");
    return makeVirtualBackend();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kMixBufferFrames) != 0) {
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
  Mix_HookMusicFinished(onMusicFinished);
  int freq = MIX_DEFAULT_FREQUENCY, channels = 2;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  auto backend = std::make_unique<MixerBackend>();
  // A sound started now is heard once the buffer being played has gone out.
  backend->latencyMs = 1000.0 * kMixBufferFrames / std::max(1, freq);
  // Only the latency bench sets this, to measure the highlight without the shift.
  if (const char* ms = std::getenv("TARIMBO_OUTPUT_LATENCY_MS")) backend->latencyMs = std::atof(ms);
  return backend;
}

}  // namespace eng
