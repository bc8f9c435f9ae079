// Decoded samples to the mixer's form (rate, channels, sample format), through an
// SDL audio stream a piece at a time, into a buffer of the result's size.
// SDL_ConvertAudio would work in place in a buffer several times the result (as
// floats, before resampling), and a game's dozen prompts decoding at once would
// hold all of those together.
#pragma once

#include <SDL_audio.h>

#include <cstddef>

namespace eng {

struct DecodedSound;

// From SDL_malloc: SDL_mixer frees a chunk's samples with SDL_free.
struct ConvertedPcm {
  Uint8* data = nullptr;
  size_t bytes = 0;
};

// False (and nothing to free) when SDL cannot convert it or there is nothing to convert.
bool convertPcm(const DecodedSound& in, SDL_AudioFormat format, int channels, int rate, ConvertedPcm& out);

}  // namespace eng
