/*
 * Pushes 16-bit samples through an SDL audio stream and gathers the output in one growing buffer.
 * start() sets up both, step() feeds pieces until the input runs out and then has finish() pad,
 * flush and trim, and take() hands the buffer over. Once ok_ turns false the remaining work is
 * skipped but step() still reports the end, so a caller's loop terminates and take() tells of the
 * failure.
 */
#include "engine/audio/mixer/pcm_convert.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// SDL's stream rounds each piece's resampled length, so pieces must be long for
// the samples not to drift; and it keeps back up to a few thousand frames at the
// end, so silence goes in after the sound and is cut off again.
constexpr size_t kPieceFrames = 16384;
constexpr size_t kTailFrames = 4096;

}  // namespace

PcmConverter::~PcmConverter() {
  if (stream_) SDL_FreeAudioStream(stream_);
  SDL_free(buf_);
}

bool PcmConverter::start(DecodedSound in, SDL_AudioFormat format, int channels, int rate) {
  if (in.channels < 1 || in.sampleRate < 1 || channels < 1 || rate < 1 || in.samples.empty()) return false;
  stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(in.channels), in.sampleRate, format,
                               static_cast<Uint8>(channels), rate);
  if (!stream_) return false;
  const size_t inFrames = in.samples.size() / static_cast<size_t>(in.channels);
  outFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
  const double ratio = static_cast<double>(rate) / in.sampleRate;
  expected_ = static_cast<size_t>(std::lround(static_cast<double>(inFrames) * ratio));
  // One second at 22050 Hz to 44100 Hz 16-bit stereo: (44100 + 8192 + 256) frames of 4 bytes,
  // 210192 in all.
  cap_ = (expected_ + static_cast<size_t>(kTailFrames * ratio) + 256) * outFrame_;
  buf_ = static_cast<Uint8*>(SDL_malloc(cap_));
  // A failed allocation still returns true here; it surfaces as take() returning false.
  ok_ = buf_ != nullptr;
  in_ = std::move(in);
  return true;
}

void PcmConverter::drain() {
  for (int ready; ok_ && (ready = SDL_AudioStreamAvailable(stream_)) > 0;) {
    const size_t want = static_cast<size_t>(ready);
    if (len_ + want > cap_) {
      const size_t grown = len_ + want + cap_ / 8;
      auto* more = static_cast<Uint8*>(SDL_realloc(buf_, grown));
      // On failure the old block stays in buf_, for the destructor to free.
      if (!more) {
        ok_ = false;
        break;
      }
      buf_ = more, cap_ = grown;
    }
    const int got = SDL_AudioStreamGet(stream_, buf_ + len_, ready);
    if (got <= 0) {
      ok_ = got == 0;
      break;
    }
    len_ += static_cast<size_t>(got);
  }
}

bool PcmConverter::step(int pieces) {
  if (done_ || !stream_) return true;
  const size_t piece = kPieceFrames * static_cast<size_t>(in_.channels);
  // at_ may pass the end: 20000 mono samples go in as 16384 and 3616, leaving it at 32768.
  for (int i = 0; ok_ && at_ < in_.samples.size() && i < std::max(pieces, 1); ++i, at_ += piece) {
    const size_t n = std::min(piece, in_.samples.size() - at_);
    ok_ = SDL_AudioStreamPut(stream_, in_.samples.data() + at_, static_cast<int>(n * sizeof(int16_t))) == 0;
    drain();
  }
  if (ok_ && at_ < in_.samples.size()) return false;
  finish();
  return true;
}

void PcmConverter::finish() {
  const std::vector<int16_t> tail(kTailFrames * static_cast<size_t>(in_.channels), 0);
  if (ok_) ok_ = SDL_AudioStreamPut(stream_, tail.data(), static_cast<int>(tail.size() * sizeof(int16_t))) == 0;
  if (ok_) ok_ = SDL_AudioStreamFlush(stream_) == 0;
  drain();
  SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  // Swapping releases the input's memory at once, where clear() would keep its capacity.
  std::vector<int16_t>().swap(in_.samples);
  // Cuts the padding's output off again, leaving at most the expected frames.
  len_ = std::min(len_, expected_ * outFrame_);
  if (ok_ && len_ > 0 && len_ < cap_)
    if (auto* fitted = static_cast<Uint8*>(SDL_realloc(buf_, len_))) buf_ = fitted;
  done_ = true;
}

bool PcmConverter::take(ConvertedPcm& out) {
  out = {};
  if (!done_ || !ok_ || len_ == 0 || !buf_) return false;
  out = {buf_, len_};
  // The caller owns the samples now, so the destructor must not free them.
  buf_ = nullptr;
  return true;
}

bool convertPcm(const DecodedSound& in, SDL_AudioFormat format, int channels, int rate, ConvertedPcm& out) {
  out = {};
  PcmConverter c;
  if (!c.start(in, format, channels, rate)) return false;
  while (!c.step(64)) {
  }
  return c.take(out);
}

}  // namespace eng
