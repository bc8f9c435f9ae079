// Decoded samples to the mixer's form (rate, channels, sample format), through an
// SDL audio stream a piece at a time, into a buffer of the result's size.
// SDL_ConvertAudio would work in place in a buffer several times the result (as
// floats, before resampling), and a game's dozen prompts decoding at once would
// hold all of those together. The pieces can be spread over frames (PcmConverter):
// SDL is called on the frame thread only, and a long narration's conversion need
// not stall one frame.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <vector>

#include "engine/audio/sound_file.h"

namespace eng {

// From SDL_malloc: SDL_mixer frees a chunk's samples with SDL_free.
struct ConvertedPcm {
  Uint8* data = nullptr;
  size_t bytes = 0;
};

class PcmConverter {
 public:
  // False (and nothing to free) when SDL cannot convert it or there is nothing to convert.
  bool start(DecodedSound in, SDL_AudioFormat format, int channels, int rate);
  ~PcmConverter();
  PcmConverter() = default;
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  // Converts up to `pieces` more pieces (at least one); true once nothing is left to do.
  bool step(int pieces);
  // The whole result once step() is done; false when the conversion failed.
  bool take(ConvertedPcm& out);

 private:
  void drain();
  void finish();

  SDL_AudioStream* stream_ = nullptr;
  DecodedSound in_;
  size_t at_ = 0, expected_ = 0, outFrame_ = 0;
  Uint8* buf_ = nullptr;
  size_t cap_ = 0, len_ = 0;
  bool ok_ = false, done_ = false;
};

// The whole conversion in one call.
bool convertPcm(const DecodedSound& in, SDL_AudioFormat format, int channels, int rate, ConvertedPcm& out);

}  // namespace eng
