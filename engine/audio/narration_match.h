// Where the words of a reading are, found by matching it against another
// reading of the same text whose word starts are known (a page's narration).
//
// Both are cut into 20 ms cells of mel-band spectra; each band is floored at
// the recording's own noise level (and the narration at the same distance
// below its speech), so a fan or a hiss hides the same detail in both; the
// cepstra of the cells are normalised over each reading's speech, so a
// child's pitch, another voice or another microphone weigh little. Dynamic
// time warping then walks the recording cell by cell, the narration standing
// still, stepping on or skipping a cell: a pause of the child's stands still
// at a fixed cost wherever it falls, a little less where a word ends (the
// narration's end too), and the narration's own pauses are cut short
// beforehand. The recording's bands are taken at several warps and the one
// whose speech is shaped most like the narrator's is used, so a child's
// higher resonances line up. The walk may end anywhere in the narration: a
// reading that stops halfway leaves the rest of the words unread. Starts are
// then moved to where the child's voice resumes after a pause.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/speech_frames.h"

namespace eng {

struct WordSpan;
struct Alignment;

// A reading with its word starts: built once per page, shared by its matchings.
// Its frames are made on first use, by whichever thread matches first, so the
// frame thread only decodes it.
class Narration {
 public:
  Narration(int sampleRate, const int16_t* samples, size_t count, std::vector<double> wordStartsMs);
  const std::vector<double>& wordStartsMs() const { return starts_; }  // one per word, rising
  const SpeechFrames& frames() const;
  const std::vector<char>& speech() const;  // per frame: sounding, against the narration's own peak

 private:
  void frame() const;

  int rate_;
  std::vector<int16_t> samples_;
  std::vector<double> starts_;
  mutable std::once_flag framed_;
  mutable std::unique_ptr<SpeechFrames> frames_;
  mutable std::vector<char> speech_;
};

// The warps a recording's bands are taken with (SpeechFrames), from a voice
// lower than the narration's to a child's; the matching uses the one that fits.
std::vector<double> voiceWarps();

// Matches `recording` (frames with spectrum) against `narration`; `speech`
// says per frame which of the recording's frames are speech. Fills `out.words`
// (one per narration word; those past the reading's end not read), or leaves
// them empty with `out.problem` when the recording is not a reading of these words.
void matchNarration(const SpeechFrames& recording, const std::vector<char>& speech, const Narration& narration,
                    Alignment& out);

}  // namespace eng
