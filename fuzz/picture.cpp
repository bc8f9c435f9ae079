// The picture loader: a surface, or a reason; never a read past the end nor a spin.
#include <SDL.h>

#include "engine/graphics/png_decode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (SDL_Surface* s = eng::decodePng(data, size, error)) SDL_FreeSurface(s);
  return 0;
}
