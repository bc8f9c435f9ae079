// When each word of a page starts in the child's own recording of it.
//
// Worked out from the recording itself (eng::RecordingAligner) once a
// recording stops, spread over a few frames, and kept beside the recording in
// a small JSON file of the same name ("recordPageOne.aif" ->
// "recordPageOne.json") that also holds the recording's length. Times whose
// length is not the recording's (made for an earlier recording, or left by a
// kill between the two files) are worked out again when the recording plays.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/speech_alignment.h"
#include "record/page_narration.h"

namespace tarimbo {

struct WordTimes {
  double lengthMs = 0;
  std::vector<eng::WordSpan> words;  // empty when no reading was heard; some not read when it stopped early
};

// "recordPageOne.aif" -> "recordPageOne.json"; a bare name gets ".json".
std::string wordTimesFileName(const std::string& recordingName);

// The stored times for the recording `folder`/`recordingName` of a text of
// `wordCount` words, when they belong to it as it is now.
std::optional<WordTimes> loadWordTimes(const std::string& folder, const std::string& recordingName,
                                       size_t wordCount);

// Works out and stores the times of one recording, a piece each frame. `done`
// runs on the frame they are ready (not when the job is dropped first).
class WordTimesJob {
 public:
  // With a `narration` (of `text`), the recording is matched against it: one
  // decoded already, or one to decode, which a window does on a thread of its own
  // (starting once it is in) and the others at once, so a headless trace repeats
  // exactly.
  WordTimesJob(const std::string& folder, const std::string& recordingName, const std::string& text,
               std::function<void(const WordTimes&)> done, NarrationSource narration = {});
  WordTimesJob(const std::string& folder, const std::string& recordingName, const std::string& text,
               std::function<void(const WordTimes&)> done, std::shared_ptr<const eng::Narration> narration);
  // Whether a narration to decode is decoded aside: in a window (not the browser's, whose
  // files are its page thread's).
  static bool decodesNarrationAside();
  ~WordTimesJob();
  WordTimesJob(const WordTimesJob&) = delete;
  WordTimesJob& operator=(const WordTimesJob&) = delete;

  // About this much recording is read per frame: a minute in a dozen frames.
  static constexpr size_t kFramesPerStep = 22050 * 5;

 private:
  void step();
  void start(std::shared_ptr<const eng::Narration> narration);
  void listen();
  static std::vector<eng::AlignWord> wordsOf(const std::string& text);

  std::string folder_, recordingName_;
  std::vector<eng::AlignWord> words_;
  NarrationSource narration_;
  std::future<std::optional<eng::DecodedSound>> decoding_;
  std::unique_ptr<eng::RecordingAligner> aligner_;
  std::function<void(const WordTimes&)> done_;
  uint64_t listener_ = 0;
};

}  // namespace tarimbo
