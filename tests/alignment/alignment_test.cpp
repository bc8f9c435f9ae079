// The aligner on readings of the book's own pages made by espeak-ng, whose word
// events are the truth, and on recordings with no speech in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/speech_alignment.h"
#include "tests/alignment/synthetic_reading.h"

namespace {

std::vector<std::vector<std::string>> pageWords() {
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/data/content.json");
  auto content = nlohmann::json::parse(in);
  std::vector<std::vector<std::string>> pages;
  for (const char* key : {"firstPageText", "secondPageText", "thirdPageText", "fourthPageText", "fifthPageText",
                          "sixthPageText"}) {
    std::istringstream text(content[key].get<std::string>());
    std::vector<std::string> words;
    for (std::string w; text >> w;) words.push_back(w);
    pages.push_back(words);
  }
  return pages;
}

eng::Alignment align(const synth::Reading& r, const std::vector<std::string>& words) {
  std::vector<eng::AlignWord> weights;
  for (auto& w : words) weights.push_back(eng::alignWord(w));
  eng::SpeechAligner aligner(r.rate, weights);
  // In pieces, as the frames after a recording stops hand them over.
  for (size_t at = 0; at < r.samples.size(); at += 4096)
    aligner.feed(r.samples.data() + at, std::min<size_t>(4096, r.samples.size() - at));
  return aligner.finish();
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

struct Pace {
  const char* name;
  synth::Reading (*read)(synth::Speaker&, const std::vector<std::string>&, uint32_t);
  double medianMs, p90Ms;
};

}  // namespace

TEST(SpeechAlignment, WordStartsOfEveryPageReadAtAChildsPaceAndInPhrasesWithRoomNoise) {
  synth::Speaker speaker;
  auto pages = pageWords();
  const Pace paces[] = {{"child", synth::childReading, 120, 250}, {"phrases", synth::adultReading, 200, 400}};
  const double noise[] = {1000, 20, 10};  // SNR in dB; 1000: clean
  for (auto& pace : paces) {
    std::vector<double> errors;
    for (size_t p = 0; p < pages.size(); ++p) {
      for (double snr : noise) {
        auto reading = pace.read(speaker, pages[p], static_cast<uint32_t>(p + 1));
        if (snr < 1000) synth::addRoomNoise(reading, snr, static_cast<uint32_t>(p + 7));
        auto result = align(reading, pages[p]);
        ASSERT_EQ(result.words.size(), pages[p].size())
            << pace.name << " page " << p + 1 << " at " << snr << " dB: " << result.problem;
        for (size_t k = 1; k < result.words.size(); ++k)
          ASSERT_GT(result.words[k].startMs, result.words[k - 1].startMs) << pace.name << " page " << p + 1;
        for (size_t k = 0; k < pages[p].size(); ++k)
          if (reading.truthMs[k] >= 0) errors.push_back(std::abs(result.words[k].startMs - reading.truthMs[k]));
      }
    }
    ASSERT_GT(errors.size(), 100u) << pace.name;
    double median = quantile(errors, 0.5), p90 = quantile(errors, 0.9);
    std::printf("%s: %zu words, median error %.0f ms, 90th percentile %.0f ms\n", pace.name, errors.size(), median,
                p90);
    EXPECT_LE(median, pace.medianMs) << pace.name;
    EXPECT_LE(p90, pace.p90Ms) << pace.name;
  }
}

TEST(SpeechAlignment, SilenceOrNoiseAloneGivesNoWordsAndSaysWhy) {
  const int rate = 22050;
  std::vector<eng::AlignWord> weights(12, eng::AlignWord{2, 0});
  struct Case {
    const char* name;
    double snrLikeLevel;  // noise amplitude; 0: digital silence
  } cases[] = {{"silence", 0}, {"quiet room", 200}, {"loud room", 4000}};
  for (auto& c : cases) {
    synth::Reading r;
    r.rate = rate;
    r.samples.assign(static_cast<size_t>(rate) * 5, 0);
    if (c.snrLikeLevel > 0) {
      std::mt19937 rng(3);
      std::normal_distribution<double> white(0, c.snrLikeLevel);
      double brown = 0;
      for (auto& s : r.samples) s = static_cast<int16_t>(std::clamp(brown = 0.9 * brown + white(rng), -32768.0, 32767.0));
    }
    eng::SpeechAligner aligner(rate, weights);
    aligner.feed(r.samples.data(), r.samples.size());
    auto result = aligner.finish();
    EXPECT_TRUE(result.words.empty()) << c.name;
    EXPECT_FALSE(result.problem.empty()) << c.name;
    EXPECT_NEAR(result.lengthMs, 5000, 1) << c.name;
  }
  eng::SpeechAligner empty(rate, weights);
  EXPECT_TRUE(empty.finish().words.empty());
}

TEST(SpeechAlignment, SyllablesCountAksharasAndLatinVowelGroups) {
  struct Case {
    const char* word;
    float syllables;
  } cases[] = {
      {"রাজা", 2},       // consonant + vowel sign, twice
      {"বর্গ", 2},       // র্গ: the virama joins the second consonant to the first akshara
      {"ত্রিভুজ", 3},     // ত্রি ভু জ
      {"আমি", 2},        // an independent vowel, then a consonant with its sign
      {"ডাম্পো", 2},      // ডা ম্পো
      {"।", 0},          // punctuation alone
      {"square", 2},     // vowel groups
      {"a", 1},
  };
  for (auto& c : cases) EXPECT_EQ(eng::syllableWeight(c.word), c.syllables) << c.word;
}

// A window matches off the frame thread: the step that reads the end of the file
// hands the matching over, a later one takes the answer, the same as matching at once.
TEST(SpeechAlignment, AMatchingAsideGivesTheSameWordsOnALaterStep) {
  synth::Speaker speaker;
  auto words = pageWords()[5];
  auto reading = synth::childReading(speaker, words, 6);
  std::vector<eng::AlignWord> weights;
  for (auto& w : words) weights.push_back(eng::alignWord(w));
  const std::string path = testing::TempDir() + "aside-reading.wav";
  {
    eng::SoundFileWriter out;
    ASSERT_TRUE(out.open(path, eng::SoundContainer::Wav, reading.rate));
    ASSERT_TRUE(out.write(reading.samples));
  }
  const size_t piece = reading.samples.size() / 3 + 1;  // three steps read it all
  eng::RecordingAligner here(path, weights);
  int stepsHere = 1;
  while (!here.step(piece)) ++stepsHere;
  EXPECT_EQ(stepsHere, 3);
  ASSERT_EQ(here.result().words.size(), words.size()) << here.result().problem;

  eng::RecordingAligner aside(path, weights, true);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(aside.step(piece)) << "step " << i + 1;
  while (!aside.step(piece)) std::this_thread::yield();
  ASSERT_EQ(aside.result().words.size(), words.size());
  for (size_t k = 0; k < words.size(); ++k) EXPECT_EQ(aside.result().words[k].startMs, here.result().words[k].startMs);
  EXPECT_EQ(aside.result().lengthMs, here.result().lengthMs);

  // Let go while it matches: the thread finishes on its own.
  auto dropped = std::make_unique<eng::RecordingAligner>(path, weights, true);
  EXPECT_FALSE(dropped->step(reading.samples.size() + 1));
  dropped.reset();
  std::remove(path.c_str());
}
