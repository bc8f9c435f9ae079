// Where each word of a known text starts in a recording of someone reading it.
//
// Plain signal processing, no model. Short frames are classed as speech or
// pause by their energy and zero crossings against a noise floor taken from
// the recording itself. With a narration of the same text (its word starts
// known), the recording is matched against it spectrum by spectrum
// (narration_match.h) and the narration's word starts carry over, whatever the
// pace, the pauses or the voice; words past where the reading stops are not
// read. Without one, the runs of speech are matched to the words by dynamic
// programming, each word weighted by its length in syllables, the words of a
// phrase sharing its run by weight.
//
// The work can be spread over frames: feed() takes the samples in pieces of
// any size, finish() matches (milliseconds for a page of text).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/narration_match.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/speech_frames.h"

namespace eng {

struct WordSpan {
  double startMs = 0, endMs = 0;
  bool read = true;  // false: the reading stopped before this word
};

// What the matching knows of a word: how long it is, and how likely a reader
// is to pause after it (the punctuation that ends it).
struct AlignWord {
  float syllables = 1;
  float pauseAfter = 0;  // 0: none expected; 0.5: a comma; 1: the end of a sentence
};

struct Alignment {
  std::vector<WordSpan> words;  // one per word given, in order; empty when no reading was found
  double lengthMs = 0;          // of the recording
  std::string problem;          // why there are no words, when there are none
};

class SpeechAligner {
 public:
  // With `narration` (of the same words), the recording is matched against it.
  SpeechAligner(int sampleRate, std::vector<AlignWord> words, std::shared_ptr<const Narration> narration = nullptr);

  // The next samples of the recording, mono, full scale +-32768.
  void feed(const int16_t* samples, size_t count);
  // Matches the words to what was heard. Call once, after the last feed().
  Alignment finish();

  static constexpr double kFrameMs = SpeechFrames::kHopMs;
  // Only this much of a recording is heard (the app records a minute at most), so a
  // long file found in its place costs no more than that.
  static constexpr double kMaxHeardMs = 120000;

 private:
  std::vector<AlignWord> words_;
  std::shared_ptr<const Narration> narration_;
  SpeechFrames frames_;
  uint64_t samples_ = 0;
};

// Aligns a recording file, a piece at a time: step() reads and frames up to
// `frames` frames, so a minute of recording can be spread over a few frames of
// the app. A file that cannot be read is done at once, with its problem.
// With `aside`, the matching (a tenth of a second for a long page) runs on a
// thread of its own once the file is read, and a later step() takes its
// result; without, the step that reads the end matches too, so when the
// result comes depends on the steps alone.
class RecordingAligner {
 public:
  RecordingAligner(const std::string& path, std::vector<AlignWord> words, bool aside = false,
                   std::shared_ptr<const Narration> narration = nullptr);
  ~RecordingAligner();
  RecordingAligner(const RecordingAligner&) = delete;
  RecordingAligner& operator=(const RecordingAligner&) = delete;
  // True once the alignment is ready.
  bool step(size_t frames);
  const Alignment& result() const { return result_; }

 private:
  struct Matching;  // shared with the thread, which may outlive this
  SoundFileReader reader_;
  std::unique_ptr<SpeechAligner> aligner_;
  std::vector<int16_t> piece_;
  Alignment result_;
  std::shared_ptr<Matching> matching_;
  bool aside_ = false, done_ = false;
};

// A word's length in syllables: aksharas for Bengali (a consonant with its
// conjuncts and vowel sign, or an independent vowel), vowel groups for Latin
// letters. At least 1 for any word with a letter, 0 for punctuation alone.
float syllableWeight(std::string_view utf8Word);

// A word of a text as the matching sees it: its syllables and, from the
// punctuation that ends it ("।", ".", "?", "!" or ",", ";"), its pause.
AlignWord alignWord(std::string_view utf8Word);

}  // namespace eng
