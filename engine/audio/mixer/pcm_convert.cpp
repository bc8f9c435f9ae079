/*
 * Turns decoded 16-bit samples into one buffer of the format, channel count and rate the caller
 * asks for, by running them through an SDL audio stream. Input goes in piece by piece, and the
 * output is drained after each piece into a buffer that grows if needed. One flag carries any
 * failure past the remaining steps to a single cleanup. The result is cut to the length the rate
 * ratio predicts.
 */
#include "engine/audio/mixer/pcm_convert.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/sound_file.h"

namespace eng {

namespace {

// SDL's stream rounds each piece's resampled length, so pieces must be long for
// the samples not to drift; and it keeps back up to a few thousand frames at the
// end, so silence goes in after the sound and is cut off again.
constexpr size_t kPieceFrames = 16384;
constexpr size_t kTailFrames = 4096;

}  // namespace

// On success the caller owns `out.data` and must release it with SDL_free; on failure `out` stays
// empty.
bool convertPcm(const DecodedSound& in, SDL_AudioFormat format, int channels, int rate, ConvertedPcm& out) {
  out = {};
  if (in.channels < 1 || in.sampleRate < 1 || channels < 1 || rate < 1 || in.samples.empty()) return false;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(in.channels), in.sampleRate, format,
                                               static_cast<Uint8>(channels), rate);
  if (!stream) return false;
  const size_t inFrames = in.samples.size() / static_cast<size_t>(in.channels);
  const size_t outFrame = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
  const double ratio = static_cast<double>(rate) / in.sampleRate;
  const auto expected = static_cast<size_t>(std::lround(static_cast<double>(inFrames) * ratio));
  // Mono 22050 Hz to 16-bit stereo 44100 Hz, 1000 frames: ratio 2, 4 bytes a frame, 2000 frames
  // expected, so (2000 + 8192 + 256) * 4 = 41792 bytes.
  size_t cap = (expected + static_cast<size_t>(kTailFrames * ratio) + 256) * outFrame;
  size_t len = 0;
  auto* buf = static_cast<Uint8*>(SDL_malloc(cap));
  bool ok = buf != nullptr;
  auto drain = [&] {
    for (int ready; ok && (ready = SDL_AudioStreamAvailable(stream)) > 0;) {
      const size_t want = static_cast<size_t>(ready);
      if (len + want > cap) {
        const size_t grown = len + want + cap / 8;
        auto* more = static_cast<Uint8*>(SDL_realloc(buf, grown));
        if (!more) {
          ok = false;
          break;
        }
        buf = more, cap = grown;
      }
      const int got = SDL_AudioStreamGet(stream, buf + len, ready);
      if (got <= 0) {
        // Zero bytes just ends this drain; a negative count fails the whole conversion.
        ok = got == 0;
        break;
      }
      len += static_cast<size_t>(got);
    }
  };
  const size_t piece = kPieceFrames * static_cast<size_t>(in.channels);
  for (size_t at = 0; ok && at < in.samples.size(); at += piece) {
    const size_t n = std::min(piece, in.samples.size() - at);
    ok = SDL_AudioStreamPut(stream, in.samples.data() + at, static_cast<int>(n * sizeof(int16_t))) == 0;
    drain();
  }
  const std::vector<int16_t> tail(kTailFrames * static_cast<size_t>(in.channels), 0);
  if (ok) ok = SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size() * sizeof(int16_t))) == 0;
  if (ok) ok = SDL_AudioStreamFlush(stream) == 0;
  drain();
  SDL_FreeAudioStream(stream);
  // In the example above this keeps 8000 bytes. A sound so short that it rounds to 0 frames counts
  // as a failure.
  len = std::min(len, expected * outFrame);
  if (!ok || len == 0) {
    SDL_free(buf);
    return false;
  }
  // If shrinking fails, the larger block is still valid and is handed over as it is.
  if (len < cap)
    if (auto* fitted = static_cast<Uint8*>(SDL_realloc(buf, len))) buf = fitted;
  out = {buf, len};
  return true;
}

}  // namespace eng
