// The record book lighting up the child's own words: page one recorded from a
// reading espeak-ng makes (fed in as the microphone), then played back.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/sound_file.h"
#include "tests/alignment/synthetic_reading.h"
#include "tests/record/record_run.h"

using namespace recordtest;

namespace {

std::vector<std::string> pageOneWords() {
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/data/content.json");
  std::istringstream text(nlohmann::json::parse(in)["firstPageText"].get<std::string>());
  std::vector<std::string> words;
  for (std::string w; text >> w;) words.push_back(w);
  return words;
}

std::filesystem::path writeWav(const std::string& name, const synth::Reading& r) {
  auto path = testrun::freshDir(name) / "voice.wav";
  eng::SoundFileWriter w;
  EXPECT_TRUE(w.open(path.string(), eng::SoundContainer::Wav, r.rate));
  w.write(r.samples);
  w.close();
  return path;
}

// Records page one for the reading's length and a little, stops, waits for the words to be
// worked out, then plays the recording to its end.
std::string recordAndPlay(double readingMs) {
  return kOpenRecordBook + recordFor(readingMs + 500) + "wait 500\n" + recordtest::kTapPlay + waitMs(readingMs + 2000);
}

double channelOnePlay(const Run& r, size_t nth) {
  auto plays = events(r, "audio", [](const Json& e) { return e["channel"] == 1 && e["op"] == "play"; });
  return plays.size() > nth ? t(plays[nth]) : -1;
}

}  // namespace

TEST(OwnReading, EachWordLightsUpAsTheChildsVoiceReachesItAndASecondRecordingBringsItsOwnTimes) {
  synth::Speaker speaker;
  auto words = pageOneWords();
  auto child = synth::childReading(speaker, words, 5);
  double childMs = child.samples.size() * 1000.0 / child.rate;
  auto data = testrun::freshDir("own-reading-data");

  auto r = testrun::runApp("own-reading", recordAndPlay(childMs),
                           "--local-time 10:00:00 --microphone " + testrun::quote(writeWav("own-child", child).string()),
                           data);
  ASSERT_EQ(r.status, 0) << r.output;
  auto lit = highlights(r);
  ASSERT_EQ(lit.size(), words.size() + 1) << r.traceText();
  const double start = channelOnePlay(r, 0);
  ASSERT_GE(start, 0);
  // The recording began 4 frames after the record touch; the reading starts 400 ms into it.
  std::vector<double> errors;
  for (size_t k = 0; k < words.size(); ++k) {
    EXPECT_EQ(lit[k]["index"], static_cast<int>(k + 1));
    EXPECT_EQ(lit[k]["color"], "red");
    errors.push_back(std::abs(t(lit[k]) - start - child.truthMs[k]));
  }
  std::sort(errors.begin(), errors.end());
  EXPECT_LE(errors[errors.size() / 2], 150);
  // All black again when the voice has ended.
  EXPECT_EQ(lit.back()["index"], 0);
  EXPECT_EQ(lit.back()["color"], "black");
  auto ends = events(r, "audio", [](const Json& e) { return e["channel"] == 1 && e["op"] == "end"; });
  ASSERT_FALSE(ends.empty());
  EXPECT_NEAR(t(lit.back()), t(ends.back()), kFrame + 0.01);
  auto stored = nlohmann::json::parse(std::ifstream(data / "recordPageOne.json"));
  EXPECT_EQ(stored["words"].size(), words.size());

  // A reading in phrases replaces it, times and all.
  auto adult = synth::adultReading(speaker, words, 6);
  double adultMs = adult.samples.size() * 1000.0 / adult.rate;
  auto again = testrun::runApp("own-reading-2", recordAndPlay(adultMs),
                               "--local-time 10:00:00 --microphone " +
                                   testrun::quote(writeWav("own-adult", adult).string()),
                               data);
  ASSERT_EQ(again.status, 0) << again.output;
  auto lit2 = highlights(again);
  ASSERT_EQ(lit2.size(), words.size() + 1);
  const double start2 = channelOnePlay(again, 0);
  size_t close = 0;
  for (size_t k = 0; k < words.size(); ++k)
    if (adult.truthMs[k] >= 0 && std::abs(t(lit2[k]) - start2 - adult.truthMs[k]) < 250) ++close;
  EXPECT_GT(close, words.size() / 2);
  auto stored2 = nlohmann::json::parse(std::ifstream(data / "recordPageOne.json"));
  EXPECT_GT(std::abs(stored2["lengthMs"].get<double>() - stored["lengthMs"].get<double>()), 100);
}

TEST(OwnReading, ARecordingWithNoSpeechLightsNothingAndSaysSo) {
  synth::Reading quiet;
  quiet.samples.assign(22050 * 3, 0);
  auto r = testrun::runApp("own-silence", recordAndPlay(3000),
                           "--local-time 10:00:00 --microphone " + testrun::quote(writeWav("own-quiet", quiet).string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(highlights(r).empty());
  bool said = false;
  for (auto& w : events(r, "warn")) said |= w["msg"].get<std::string>().find("no words found") != std::string::npos;
  EXPECT_TRUE(said) << r.traceText();
  // The recording itself still plays.
  EXPECT_GE(channelOnePlay(r, 0), 0);
}

TEST(OwnReading, StoredTimesThatDoNotFitTheRecordingAreWorkedOutAgainWhenItPlays) {
  synth::Speaker speaker;
  auto words = pageOneWords();
  auto child = synth::childReading(speaker, words, 8);
  auto data = testrun::freshDir("own-stale-data");
  // A recording left by an earlier version, with times for another length beside it.
  {
    eng::SoundFileWriter w;
    ASSERT_TRUE(w.open((data / "recordPageOne.aif").string(), eng::SoundContainer::Aiff, child.rate));
    w.write(child.samples);
  }
  std::ofstream(data / "recordPageOne.json") << R"({"lengthMs": 1234, "words": [[0, 10]]})";
  double ms = child.samples.size() * 1000.0 / child.rate;
  auto r = testrun::runApp("own-stale", kOpenRecordBook + recordtest::kTapPlay + waitMs(ms + 1500), "--local-time 10:00:00", data);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(highlights(r).size(), words.size() + 1);
  auto stored = nlohmann::json::parse(std::ifstream(data / "recordPageOne.json"));
  EXPECT_NEAR(stored["lengthMs"].get<double>(), ms, 1);
}

// A child who reads the first sentence and stops: that sentence lights up at the
// child's times, the rest of the page stays black, and the stored times say so.
TEST(OwnReading, AReadingOfTheFirstSentenceOnlyLightsThatSentence) {
  synth::Speaker speaker;
  auto words = pageOneWords();
  size_t sentence = 0;
  while (sentence < words.size() && words[sentence].find("।") == std::string::npos) ++sentence;
  ++sentence;
  ASSERT_LT(sentence, words.size());
  auto child = synth::childReading(speaker, std::vector<std::string>(words.begin(), words.begin() + sentence), 9);
  double ms = child.samples.size() * 1000.0 / child.rate;
  auto data = testrun::freshDir("own-partial-data");
  // The stop is tapped three seconds late: the file microphone gives digital silence.
  auto r = testrun::runApp("own-partial", recordAndPlay(ms + 3000),
                           "--local-time 10:00:00 --microphone " + testrun::quote(writeWav("own-partial-voice", child).string()),
                           data);
  ASSERT_EQ(r.status, 0) << r.output;
  auto lit = highlights(r);
  ASSERT_EQ(lit.size(), sentence + 1) << r.traceText();
  const double start = channelOnePlay(r, 0);
  for (size_t k = 0; k < sentence; ++k) {
    EXPECT_EQ(lit[k]["index"], static_cast<int>(k + 1));
    EXPECT_NEAR(t(lit[k]) - start, child.truthMs[k], 250) << "word " << k + 1;
  }
  EXPECT_EQ(lit.back()["index"], 0);
  auto stored = nlohmann::json::parse(std::ifstream(data / "recordPageOne.json"));
  ASSERT_EQ(stored["words"].size(), words.size());
  for (size_t k = 0; k < words.size(); ++k) EXPECT_EQ(stored["words"][k].is_null(), k >= sentence) << "word " << k + 1;
}
