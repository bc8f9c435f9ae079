// A page's narration as the child's reading of the page is matched against:
// its sound and where each of its words starts (the page's timing list).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/narration_match.h"
#include "engine/audio/sound_file.h"

namespace tarimbo {

struct NarrationSource {
  std::string sound;                // resource name, such as "media/page1voice.ogg"
  std::vector<double> wordSeconds;  // one duration per word, as the strip highlights them
};

// The narration, decoded (a few milliseconds for a page); nothing (with a
// `warn`) when the sound cannot be read or its timings do not fit it, and the
// words are then found from the recording alone.
std::shared_ptr<const eng::Narration> loadPageNarration(const NarrationSource& source);

// The same in two halves: the sound read and decoded to one channel, which
// writes no trace and so may run on any thread (a window's frame thread has no
// time for it); then the narration made of it, with the `warn`s, on the frame
// thread.
std::optional<eng::DecodedSound> readPageNarration(const NarrationSource& source);
std::shared_ptr<const eng::Narration> narrationOf(const NarrationSource& source,
                                                  std::optional<eng::DecodedSound> sound);

}  // namespace tarimbo
