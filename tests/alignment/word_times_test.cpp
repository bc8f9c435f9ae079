// The stored times of a recording: words the reading did not reach are kept as
// such, and files written before there was a way to say so still load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/sound_file.h"
#include "record/word_times.h"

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
