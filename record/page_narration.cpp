/*
 * Turns a page's recorded narration and its list of word lengths into the `eng::Narration` used to
 * find the child's words. Reading and building are separate steps, so a caller can decode the
 * sound first and pass the result to `narrationOf` later; `loadPageNarration` does both at once. A
 * failed read travels on as an empty optional, and the build step answers it with a warning and a
 * null pointer.
 */
#include "record/page_narration.h"

#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/sound_file.h"
#include "engine/base/trace.h"
#include "engine/services/resources.h"

namespace tarimbo {

namespace {

// Ogg data is decoded from the bytes in memory; any other format is opened again by its path
// through the file reader.
std::optional<eng::DecodedSound> readMono(const std::string& name) {
  auto bytes = eng::readShipped(name);
  if (!bytes) return std::nullopt;
  if (eng::isOgg(*bytes)) {
    auto sound = eng::decodeOgg(*bytes);
    if (!sound || sound->channels < 1) return std::nullopt;
    if (sound->channels > 1) {  // the matching hears one channel: their average
      // Samples of the channels lie interleaved, so dividing by the channel count gives the number
      // of frames.
      std::vector<int16_t> mono(sound->samples.size() / static_cast<size_t>(sound->channels));
      for (size_t i = 0; i < mono.size(); ++i) {
        // Summed as `int`, since two loud 16-bit samples would overflow their own type; a stereo
        // pair of 100 and 201 becomes 150.
        int sum = 0;
        for (int c = 0; c < sound->channels; ++c) sum += sound->samples[i * static_cast<size_t>(sound->channels) + static_cast<size_t>(c)];
        mono[i] = static_cast<int16_t>(sum / sound->channels);
      }
      sound->samples = std::move(mono);
      sound->channels = 1;
    }
    return sound;
  }
  eng::SoundFileReader reader;
  if (!reader.open(eng::resources().path(name))) return std::nullopt;
  eng::DecodedSound sound;
  sound.sampleRate = reader.info().sampleRate;
  sound.channels = 1;
  sound.samples = reader.readAll();
  return sound;
}

}  // namespace

std::shared_ptr<const eng::Narration> loadPageNarration(const NarrationSource& source) {
  return narrationOf(source, readPageNarration(source));
}

std::optional<eng::DecodedSound> readPageNarration(const NarrationSource& source) { return readMono(source.sound); }

std::shared_ptr<const eng::Narration> narrationOf(const NarrationSource& source,
                                                  std::optional<eng::DecodedSound> sound) {
  if (!sound || sound->samples.empty()) {
    eng::trace().warn("cannot read the narration " + source.sound + "; the child's words are found without it");
    return nullptr;
  }
  std::vector<double> starts;
  double t = 0;
  for (double d : source.wordSeconds) {
    // Written as a negation so that NaN is caught along with negative lengths. One bad length
    // rejects the whole list, as every later start depends on it; zero is accepted and gives two
    // words the same start.
    if (!(d >= 0)) {
      eng::trace().warn("the timings of " + source.sound + " are broken; the child's words are found without them");
      return nullptr;
    }
    // The start is stored before the length is added: lengths of 0.5, 0.25 and 1 second give
    // starts of 0, 500 and 750 ms.
    starts.push_back(t);
    t += d * 1000;
  }
  return std::make_shared<const eng::Narration>(sound->sampleRate, sound->samples.data(), sound->samples.size(),
                                                std::move(starts));
}

}  // namespace tarimbo
