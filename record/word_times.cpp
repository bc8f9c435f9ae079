/*
 * Finds when each word is spoken in a recording and keeps the answer as JSON beside it. A
 * WordTimesJob first settles whether it has a narration to match against: none, one decoded at
 * once, or one still decoding on another thread. It then builds its aligner and advances it from a
 * frame listener. The frame that finishes the match stores the times before handing them to the
 * callback. loadWordTimes() reads them back and refuses a file that does not fit the recording's
 * length or the text's word count.
 */
#include "record/word_times.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/trace.h"
#include "engine/frame/runtime.h"
#include "engine/base/files.h"
#include "story/text_strip.h"

namespace tarimbo {

namespace {

constexpr size_t kMaxFileBytes = 64 * 1024;  // a page's times are a few hundred bytes
constexpr double kLengthToleranceMs = 1;

std::string pathOf(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::optional<double> recordingLengthMs(const std::string& path) {
  auto info = eng::probeSoundFile(path);
  if (!info) return std::nullopt;
  return info->lengthMs();
}

// Word times are rounded to whole milliseconds, while the length keeps its fraction because
// loadWordTimes() compares it with the recording. A failed write only warns, so the caller still
// has its times for this run.
void store(const std::string& folder, const std::string& recordingName, const WordTimes& t) {
  nlohmann::ordered_json j;
  j["recording"] = recordingName;
  j["lengthMs"] = t.lengthMs;
  auto words = nlohmann::ordered_json::array();
  // A word the reading did not reach is null.
  for (auto& w : t.words)
    words.push_back(w.read ? nlohmann::ordered_json{std::round(w.startMs), std::round(w.endMs)} : nlohmann::ordered_json());
  j["words"] = std::move(words);
  std::string error;
  if (!eng::writeFileAtomically(pathOf(folder, wordTimesFileName(recordingName)), j.dump() + "\n", &error))
    eng::trace().warn("cannot keep the word times of " + recordingName + ": " + error);
}

}  // namespace

std::string wordTimesFileName(const std::string& recordingName) {
  auto dot = recordingName.find_last_of('.');
  return (dot == std::string::npos ? recordingName : recordingName.substr(0, dot)) + ".json";
}

std::optional<WordTimes> loadWordTimes(const std::string& folder, const std::string& recordingName,
                                       size_t wordCount) {
  // Measured first: without a recording that can be probed there is nothing to check the stored
  // length against.
  auto length = recordingLengthMs(pathOf(folder, recordingName));
  if (!length) return std::nullopt;
  auto text = eng::readFileCapped(pathOf(folder, wordTimesFileName(recordingName)), kMaxFileBytes);
  if (!text) return std::nullopt;
  // With exceptions turned off, broken text gives a discarded value, which is no object and so
  // fails the next test.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object() || !j.contains("lengthMs") || !j["lengthMs"].is_number() || !j.contains("words") ||
      !j["words"].is_array())
    return std::nullopt;
  WordTimes t;
  t.lengthMs = j["lengthMs"].get<double>();
  if (std::abs(t.lengthMs - *length) > kLengthToleranceMs) return std::nullopt;
  for (auto& w : j["words"]) {
    if (w.is_null()) {  // not read (files from before had every word)
      t.words.push_back({0, 0, false});
      continue;
    }
    if (!w.is_array() || w.size() != 2 || !w[0].is_number() || !w[1].is_number()) return std::nullopt;
    // The third value is left to WordSpan's own default for `read`, and the order check below
    // depends on it.
    t.words.push_back({w[0].get<double>(), w[1].get<double>()});
  }
  // No words (nothing heard) is an answer too; otherwise one time per word, the read ones in order.
  if (!t.words.empty() && t.words.size() != wordCount) return std::nullopt;
  // The last read word, so unread ones are stepped over: starts of 300, null, 900 pass, while 300,
  // null, 300 are refused. The pointer stays good because t.words no longer grows here.
  const eng::WordSpan* before = nullptr;
  for (auto& w : t.words) {
    if (!w.read) continue;
    if (before && !(w.startMs > before->startMs)) return std::nullopt;
    before = &w;
  }
  return t;
}

std::vector<eng::AlignWord> WordTimesJob::wordsOf(const std::string& text) {
  std::vector<eng::AlignWord> words;
  for (auto& w : scroll::mysplit(text)) words.push_back(eng::alignWord(w));
  return words;
}

bool WordTimesJob::decodesNarrationAside() {
#if !defined(__EMSCRIPTEN__)
  return !eng::runtime().system.headless;
#else
  return false;
#endif
}

WordTimesJob::WordTimesJob(const std::string& folder, const std::string& recordingName, const std::string& text,
                           std::function<void(const WordTimes&)> done, NarrationSource narration)
    : folder_(folder), recordingName_(recordingName), words_(wordsOf(text)), done_(std::move(done)) {
  if (narration.sound.empty()) {
    start(nullptr);
  } else if (decodesNarrationAside()) {
    // A page's narration takes the frame thread some 10 ms to decode.
    narration_ = std::move(narration);
    // The thread works on its own copy of the source and never touches the job. A future from
    // std::async waits in its destructor, so dropping the job during a decode blocks until the
    // decode ends.
    decoding_ = std::async(std::launch::async, [source = narration_] {
      auto sound = readPageNarration(source);
      SDL_TLSCleanup();  // what SDL keeps per thread (an error message): this thread is not SDL's to end
      return sound;
    });
  } else {
    start(loadPageNarration(narration));
  }
  listen();
}

WordTimesJob::WordTimesJob(const std::string& folder, const std::string& recordingName, const std::string& text,
                           std::function<void(const WordTimes&)> done, std::shared_ptr<const eng::Narration> narration)
    : folder_(folder), recordingName_(recordingName), words_(wordsOf(text)), done_(std::move(done)) {
  start(std::move(narration));
  listen();
}

void WordTimesJob::listen() {
  // The listener holds a bare `this`, so it must be removed before the job goes.
  listener_ = eng::runtime().addFrameListener([this](double) { step(); });
}

// Moves words_ into the aligner, so it may run only once per job: from the constructor, or from
// step() when the decode is in.
void WordTimesJob::start(std::shared_ptr<const eng::Narration> narration) {
  // A window matches off the frame thread; a headless run where its steps say, so it repeats exactly.
  aligner_ = std::make_unique<eng::RecordingAligner>(pathOf(folder_, recordingName_), std::move(words_),
                                                     !eng::runtime().system.headless, std::move(narration));
}

WordTimesJob::~WordTimesJob() {
  // listener_ is 0 once step() has finished, which keeps a completed job from removing its
  // listener twice.
  if (listener_) eng::runtime().removeFrameListener(listener_);
}

void WordTimesJob::step() {
  if (decoding_.valid()) {
    // A wait of zero only polls, so the frame is not held up. get() then leaves the future
    // invalid, so later frames skip this block and start() is not repeated.
    if (decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    start(narrationOf(narration_, decoding_.get()));
  }
  if (!aligner_->step(kFramesPerStep)) return;
  // Unregistered before the callback runs, so a job destroyed inside it finds listener_ already 0.
  eng::runtime().removeFrameListener(listener_);
  listener_ = 0;
  const eng::Alignment& a = aligner_->result();
  if (a.words.empty()) eng::trace().warn("no words found in " + recordingName_ + ": " + a.problem);
  WordTimes t{a.lengthMs, a.words};
  store(folder_, recordingName_, t);
  // The callback and its argument are both locals and so survive the job if the call destroys it.
  // Nothing may touch a member after that call.
  auto done = std::move(done_);
  if (done) done(t);  // may destroy this job
}

}  // namespace tarimbo
