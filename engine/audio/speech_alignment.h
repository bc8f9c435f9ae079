// Where each word of a known text starts in a recording of someone reading it.
//
// Plain signal processing, no model: short frames are classed as speech or
// pause by their energy and zero crossings against a noise floor taken from
// the recording itself; the runs of speech are then matched to the words by
// dynamic programming, each word weighted by its length in syllables. A child
// reading word by word leaves a pause after nearly every word; an adult
// reading in phrases leaves pauses between phrases only, and the words of a
// phrase share its run by weight, each boundary moved to the quietest moment
// nearby. Both come out of the same matching.
//
// The work can be spread over frames: feed() takes the samples in pieces of
// any size, finish() matches (microseconds for a page of text).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_file.h"

namespace eng {

struct WordSpan {
  double startMs = 0, endMs = 0;
};

// What the matching knows of a word: how long it is, and how likely a reader
// is to pause after it (the punctuation that ends it).
struct AlignWord {
  float syllables = 1;
  float pauseAfter = 0;  // 0: none expected; 0.5: a comma; 1: the end of a sentence
};

struct Alignment {
  std::vector<WordSpan> words;  // one per weight given, in order; empty when no speech was found
  double lengthMs = 0;          // of the recording
  std::string problem;          // why there are no words, when there are none
};

class SpeechAligner {
 public:
  SpeechAligner(int sampleRate, std::vector<AlignWord> words);

  // The next samples of the recording, mono, full scale +-32768.
  void feed(const int16_t* samples, size_t count);
  // Matches the words to what was heard. Call once, after the last feed().
  Alignment finish();

  static constexpr double kFrameMs = 10;  // one frame every 10 ms, each 20 ms long

 private:
  void frame(const float* s);

  int rate_;
  std::vector<AlignWord> words_;
  size_t hop_, window_;
  std::vector<float> pending_;           // samples not yet framed
  std::vector<float> energyDb_, zcr_;    // per frame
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
  RecordingAligner(const std::string& path, std::vector<AlignWord> words, bool aside = false);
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
