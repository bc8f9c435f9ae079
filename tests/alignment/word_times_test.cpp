// The stored times of a recording: words the reading did not reach are kept as
// such, and files written before there was a way to say so still load; and the
// job that works them out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_file.h"
#include "engine/frame/runtime.h"
#include "record/word_times.h"
#include "tests/support/engine_up.h"

TEST(StoredWordTimes, UnreadWordsLoadAsUnreadAndOlderFilesWithEveryWordStillLoad) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "stored-word-times";
  std::filesystem::create_directories(dir);
  {
    eng::SoundFileWriter w;
    ASSERT_TRUE(w.open((dir / "voice.wav").string(), eng::SoundContainer::Wav, 22050));
    ASSERT_TRUE(w.write(std::vector<int16_t>(22050, 0)));  // one second
  }
  struct Case {
    const char* name;
    const char* words;
    bool loads;
    std::vector<bool> read;
  } cases[] = {
      {"older file, every word", "[[10, 200], [200, 500], [500, 900]]", true, {true, true, true}},
      {"the last word not read", "[[10, 200], [200, 500], null]", true, {true, true, false}},
      {"a word in the middle not read", "[[10, 200], null, [500, 900]]", true, {true, false, true}},
      {"nothing heard", "[]", true, {}},
      {"read words out of order", "[[500, 600], null, [100, 900]]", false, {}},
      {"a word count not the page's", "[[10, 200], null]", false, {}},
      {"a word that is neither", "[[10, 200], 7, [500, 900]]", false, {}},
  };
  for (auto& c : cases) {
    std::ofstream(dir / "voice.json") << R"({"recording": "voice.wav", "lengthMs": 1000, "words": )" << c.words << "}\n";
    auto t = tarimbo::loadWordTimes(dir.string(), "voice.wav", 3);
    ASSERT_EQ(t.has_value(), c.loads) << c.name;
    if (!t) continue;
    ASSERT_EQ(t->words.size(), c.read.size()) << c.name;
    for (size_t k = 0; k < c.read.size(); ++k) EXPECT_EQ(t->words[k].read, c.read[k]) << c.name << ", word " << k + 1;
  }
}

// The narration the child's reading is matched against: in a window it is decoded
// on a thread of its own while the frames go on; headless at once. Both find the
// same words, and a narration that cannot be read is the same `warn` in both.
TEST(WordTimesJob, AWindowDecodesTheNarrationAsideAndFindsWhatAHeadlessRunFinds) {
  const std::string root = std::string(TARIMBO_SOURCE_DIR) + "/assets/";
  auto content = nlohmann::json::parse(std::ifstream(root + "data/content.json"));
  tarimbo::NarrationSource page{"media/page1voice.ogg", {}};
  for (auto& d : content["firstPageTime"]) page.wordSeconds.push_back(d.get<double>());
  const std::string text = content["firstPageText"].get<std::string>();
  const auto dir = std::filesystem::path(testing::TempDir()) / "word-times-job";
  std::filesystem::create_directories(dir);
  {
    // The narrator's own reading as the child's recording, at the recorder's rate.
    std::ifstream in(root + "media/page1voice.ogg", std::ios::binary);
    auto voice = eng::decodeOgg({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}).value();
    eng::SoundFileWriter w;
    ASSERT_TRUE(w.open((dir / "voice.wav").string(), eng::SoundContainer::Wav, voice.sampleRate));
    std::vector<int16_t> mono(voice.samples.size() / static_cast<size_t>(voice.channels));
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = voice.samples[i * static_cast<size_t>(voice.channels)];
    ASSERT_TRUE(w.write(mono));
  }
  struct Run {
    std::vector<eng::WordSpan> words;
    std::vector<std::string> warnings;
    int frames = 0;
  };
  auto run = [&](bool headless, const tarimbo::NarrationSource& narration) {
    Run r;
    eng::System system;
    system.headless = headless;
    eng::test::EngineUp up{{.onWarn = [&](const std::string& m) { r.warnings.push_back(m); }, .system = system}};
    bool done = false;
    tarimbo::WordTimesJob job(dir.string(), "voice.wav", text, [&](const tarimbo::WordTimes& t) {
      r.words = t.words;
      done = true;
    }, narration);
    std::vector<eng::InputEvent> none;
    for (; !done && r.frames < 2000; ++r.frames) {
      up->runtime.frame(r.frames * 1000.0 / 60, none);
      if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done) << (headless ? "headless" : "window") << ": the job never finished";
    return r;
  };
  const Run headless = run(true, page), window = run(false, page);
  ASSERT_FALSE(headless.words.empty());
  ASSERT_EQ(window.words.size(), headless.words.size());
  for (size_t k = 0; k < headless.words.size(); ++k) {
    EXPECT_EQ(window.words[k].read, headless.words[k].read) << "word " << k + 1;
    EXPECT_EQ(window.words[k].startMs, headless.words[k].startMs) << "word " << k + 1;
  }
  EXPECT_TRUE(window.warnings.empty()) << window.warnings.front();

  const tarimbo::NarrationSource missing{"media/no-such-voice.ogg", page.wordSeconds};
  const Run headlessMissing = run(true, missing), windowMissing = run(false, missing);
  ASSERT_FALSE(headlessMissing.warnings.empty());
  EXPECT_EQ(windowMissing.warnings.front(), headlessMissing.warnings.front());
}
