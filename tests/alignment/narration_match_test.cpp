// The child's reading matched against the page's narration: readings made from
// the narrations themselves (paused word by word, stopped early, with silence or
// noise around them), whose word starts the content's timing lists give.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/narration_match.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/speech_alignment.h"

namespace {

// One page of the book with its recorded narration. startsMs runs parallel to words, and readingOf
// indexes both with the same k, so the timing list needs at least one entry for each word.
struct Page {
  std::vector<std::string> words;
  std::vector<double> startsMs;
  eng::DecodedSound sound;
  std::shared_ptr<const eng::Narration> narration;
};

// Built on the first call and kept until the process ends, so the tests share one decoding of the
// six narrations and may hold references into it.
const std::vector<Page>& pages() {
  static const std::vector<Page> all = [] {
    const std::string root = std::string(TARIMBO_SOURCE_DIR) + "/assets/";
    auto content = nlohmann::json::parse(std::ifstream(root + "data/content.json"));
    std::vector<Page> out;
    const char* keys[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    for (int p = 0; p < 6; ++p) {
      Page page;
      std::istringstream text(content[std::string(keys[p]) + "PageText"].get<std::string>());
      for (std::string w; text >> w;) page.words.push_back(w);
      double t = 0;
      // The list holds durations in seconds, so each start is the sum of the durations before it:
      // 0.4, 0.6, 0.5 gives starts of 0, 400 and 1000 ms. The start is pushed before its own
      // duration is added.
      for (auto& d : content[std::string(keys[p]) + "PageTime"]) page.startsMs.push_back(t), t += d.get<double>() * 1000;
      std::ifstream in(root + "media/page" + std::to_string(p + 1) + "voice.ogg", std::ios::binary);
      page.sound = eng::decodeOgg({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}).value();
      page.narration = std::make_shared<eng::Narration>(page.sound.sampleRate, page.sound.samples.data(),
                                                        page.sound.samples.size(), page.startsMs);
      out.push_back(std::move(page));
    }
    return out;
  }();
  return all;
}

// Below any real start, since those come from a sample count. It is stored and compared unchanged,
// so exact equality is enough.
constexpr double kUnread = -1;

struct Reading {
  std::vector<int16_t> samples;
  std::vector<double> truthMs;  // kUnread: the reading stops before this word
};

// The narration with `gapMs(k)` of quiet before word k, cut before word `stopAt`,
// with `tailMs` after it; quiet is digital silence, or faint noise with `roomNoise`.
Reading readingOf(const Page& p, const std::function<double(size_t)>& gapMs, size_t stopAt, double tailMs,
                  bool roomNoise) {
  const double rate = p.sound.sampleRate;
  // Clamped to the sample count, so a start past the end of the narration gives an empty slice
  // instead of an iterator out of range.
  auto sampleAt = [&](double ms) { return std::min(p.sound.samples.size(), static_cast<size_t>(ms * rate / 1000)); };
  Reading r;
  for (size_t k = 0; k < p.words.size(); ++k) {
    // Unread words still get an entry, which keeps truthMs index for index with the page's words.
    if (k >= stopAt) {
      r.truthMs.push_back(kUnread);
      continue;
    }
    r.samples.insert(r.samples.end(), static_cast<size_t>(gapMs(k) * rate / 1000), 0);
    // Taken after the gap and before the word's own samples. With a 400 ms gap at 22050 Hz, 8820
    // zeros come first and word 0 is true at 400 ms.
    r.truthMs.push_back(r.samples.size() * 1000.0 / rate);
    // A word's slice runs to the start of the next, so the narrator's own pause stays with the
    // word before it; the last word takes the rest of the sound.
    size_t a = sampleAt(p.startsMs[k]), b = k + 1 < p.words.size() ? sampleAt(p.startsMs[k + 1]) : p.sound.samples.size();
    r.samples.insert(r.samples.end(), p.sound.samples.begin() + static_cast<std::ptrdiff_t>(a),
                     p.sound.samples.begin() + static_cast<std::ptrdiff_t>(b));
  }
  r.samples.insert(r.samples.end(), static_cast<size_t>(tailMs * rate / 1000), 0);
  // Added last, so gaps and tail get noise as well as the speech. The fixed seed makes every run
  // hear the same samples.
  if (roomNoise) {
    std::mt19937 rng(5);
    std::normal_distribution<double> white(0, 4);
    for (auto& s : r.samples) s = static_cast<int16_t>(std::clamp(s + white(rng), -32768.0, 32767.0));
  }
  return r;
}

eng::Alignment align(const Page& p, const std::vector<int16_t>& samples) {
  std::vector<eng::AlignWord> weights;
  for (auto& w : p.words) weights.push_back(eng::alignWord(w));
  eng::SpeechAligner aligner(p.sound.sampleRate, weights, p.narration);
  for (size_t at = 0; at < samples.size(); at += 4096)
    aligner.feed(samples.data() + at, std::min<size_t>(4096, samples.size() - at));
  return aligner.finish();
}

// Returns a count, not an index, so it serves directly as stopAt: a mark in word 6 (index 5) gives
// 6. A page without the mark counts as one sentence.
size_t firstSentence(const std::vector<std::string>& words) {
  for (size_t k = 0; k < words.size(); ++k)
    if (words[k].find("।") != std::string::npos) return k + 1;
  return words.size();
}

}  // namespace

TEST(NarrationMatch, EveryPageReadWithPausesOrStoppedEarlyLightsTheWordsReadAtTheirTimesAndNoOthers) {
  struct Case {
    const char* name;
    // Quiet in ms before word k. The case with a pause before every word cycles through 150, 450
    // and 750 as k % 3 goes 0, 1, 2.
    std::function<double(size_t)> gapMs;
    std::function<size_t(const Page&)> stopAt;
    double tailMs;
    bool roomNoise;
  } cases[] = {
      {"as narrated", [](size_t k) { return k == 0 ? 400.0 : 0.0; }, [](const Page& p) { return p.words.size(); }, 400, true},
      {"a pause before every word", [](size_t k) { return 150.0 + 300.0 * static_cast<double>(k % 3); },
       [](const Page& p) { return p.words.size(); }, 400, true},
      {"a two-second pause halfway", [](size_t k) { return k == 0 ? 400.0 : k == 12 ? 2000.0 : 0.0; },
       [](const Page& p) { return p.words.size(); }, 400, true},
      {"the first half only", [](size_t k) { return k == 0 ? 400.0 : 0.0; }, [](const Page& p) { return p.words.size() / 2; },
       400, true},
      {"the first sentence only", [](size_t k) { return k == 0 ? 400.0 : 0.0; },
       [](const Page& p) { return firstSentence(p.words); }, 400, true},
      // The stop tapped late, with a microphone that gives digital silence.
      {"three seconds of digital silence after", [](size_t k) { return k == 0 ? 400.0 : 0.0; },
       [](const Page& p) { return p.words.size(); }, 3000, false},
  };
  for (auto& c : cases) {
    std::vector<double> errors;
    for (size_t p = 0; p < pages().size(); ++p) {
      const Page& page = pages()[p];
      auto reading = readingOf(page, c.gapMs, c.stopAt(page), c.tailMs, c.roomNoise);
      auto result = align(page, reading.samples);
      // A reading stopped early must still give one entry per page word, with the rest flagged as
      // unread. This is fatal because the loop below indexes both lists together.
      ASSERT_EQ(result.words.size(), page.words.size()) << c.name << ", page " << p + 1 << ": " << result.problem;
      // The last word that was read, so the order check reaches across unread words.
      const eng::WordSpan* before = nullptr;
      for (size_t k = 0; k < page.words.size(); ++k) {
        const auto& w = result.words[k];
        EXPECT_EQ(w.read, reading.truthMs[k] != kUnread) << c.name << ", page " << p + 1 << ", word " << k + 1;
        if (!w.read) continue;
        if (before) {
          EXPECT_GT(w.startMs, before->startMs) << c.name << ", page " << p + 1 << ", word " << k + 1;
        }
        EXPECT_GE(w.endMs, w.startMs);
        before = &w;
        // A word wrongly marked as read has already failed above; leaving it out keeps the -1 from
        // distorting the error figures.
        if (reading.truthMs[k] != kUnread) errors.push_back(std::abs(w.startMs - reading.truthMs[k]));
      }
    }
    std::sort(errors.begin(), errors.end());
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_LE(errors[errors.size() / 2], 60) << c.name;
    // Errors are pooled over all six pages of a case. With 50 of them, the median is element 25
    // and this is element 45 of the sorted list.
    EXPECT_LE(errors[errors.size() * 9 / 10], 200) << c.name;
  }
}

TEST(NarrationMatch, SilenceOrNoiseLightNothingAndSayWhy) {
  const Page& one = pages()[0];
  const int rate = one.sound.sampleRate;
  std::mt19937 rng(3);
  std::normal_distribution<double> white(0, 800);
  std::vector<int16_t> silence(static_cast<size_t>(rate) * 4, 0), noise(silence.size());
  double brown = 0;
  // The clamp limits only the stored sample; brown carries its unclamped value into the next step,
  // where nine tenths of it remain.
  for (auto& s : noise) s = static_cast<int16_t>(std::clamp(brown = 0.9 * brown + white(rng), -32768.0, 32767.0));
  struct Case {
    const char* name;
    const std::vector<int16_t>& samples;
  } cases[] = {{"silence", silence}, {"steady noise", noise}};
  for (auto& c : cases) {
    auto result = align(one, c.samples);
    // No entries at all, unlike a partial reading, which keeps an entry for each unread word.
    EXPECT_TRUE(result.words.empty()) << c.name;
    EXPECT_FALSE(result.problem.empty()) << c.name;
  }
}

// A file far longer than the app records (one put in the recording's place) is
// heard for its first two minutes: its length is still the whole file's.
TEST(NarrationMatch, ALongFileIsHeardForItsFirstTwoMinutesOnly) {
  const Page& one = pages()[0];
  // The 180000 ms tail alone is three minutes, so the file passes the two-minute limit while the
  // speech sits at its front.
  auto reading = readingOf(one, [](size_t k) { return k == 0 ? 400.0 : 0.0; }, one.words.size(), 180000, true);
  auto result = align(one, reading.samples);
  ASSERT_EQ(result.words.size(), one.words.size()) << result.problem;
  size_t read = 0;
  for (auto& w : result.words) read += w.read;
  EXPECT_EQ(read, one.words.size());
  EXPECT_NEAR(result.words[5].startMs, reading.truthMs[5], 60);
  // Measured against every sample, the unheard tail included.
  EXPECT_NEAR(result.lengthMs, reading.samples.size() * 1000.0 / one.sound.sampleRate, 1);
}
