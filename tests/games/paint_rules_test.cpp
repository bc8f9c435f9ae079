// The painting game's questions and brush, over many seeded games.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "games/paint_rules.h"

using tarimbo::paint::PaintRound;

namespace {

// One game as the scene plays it: each question is drawn from the clock's seconds at
// that moment, and answered after some wrong dips. Returns the (shape, colour) pairs.
std::vector<std::pair<int, int>> playGame(unsigned startSecond, std::mt19937& child) {
  PaintRound round;
  std::vector<std::pair<int, int>> asked;
  unsigned second = startSecond;
  int previousColour = 0;
  while (!round.over()) {
    round.setUpQuestion(second);
    const int k = round.correctAns;
    if (!asked.empty()) {
      EXPECT_NE(round.currentShape, asked.back().first) << "question " << k << " repeats the shape";
      EXPECT_NE(round.colour1, asked.back().second) << "question " << k << " repeats the colour";
      EXPECT_EQ(round.brushColour(), previousColour) << "question " << k << " keeps the brush";
      EXPECT_NE(round.brushColour(), round.colour1) << "question " << k << " starts with the colour asked for";
    } else {
      EXPECT_EQ(round.brushColour(), 1) << "the first question starts with the red brush";
    }
    EXPECT_GE(round.currentShape, 1);
    EXPECT_LE(round.currentShape, 3);
    EXPECT_GE(round.colour1, 1);
    EXPECT_LE(round.colour1, 3);
    asked.push_back({round.currentShape, round.colour1});
    // The child tries pots, wrong ones included, until the brush has the colour asked for.
    for (int tries = std::uniform_int_distribution<int>(0, 3)(child); tries > 0; --tries)
      round.dip(std::uniform_int_distribution<int>(1, 3)(child));
    round.dip(round.colour1);
    EXPECT_TRUE(round.isRight());
    EXPECT_EQ(round.paintedImage(), round.currentShape + 3 * round.colour1);
    previousColour = round.colour1;
    round.answered();
    // A question and its praise take a few seconds; sometimes two draws fall in one second.
    second += std::uniform_int_distribution<unsigned>(0, 12)(child);
  }
  EXPECT_EQ(round.correctAns, 7);
  return asked;
}

}  // namespace

TEST(PaintRules, AThousandGamesNeverRepeatAShapeOrColourAndCarryTheBrush) {
  std::mt19937 child(2024);
  std::set<std::vector<std::pair<int, int>>> games;
  std::set<std::pair<int, int>> firstQuestions;
  for (int g = 0; g < 1000; ++g) {
    unsigned start = std::uniform_int_distribution<unsigned>(0, 86399)(child);
    auto asked = playGame(start, child);
    ASSERT_EQ(asked.size(), 6u);
    games.insert(asked);
    firstQuestions.insert(asked.front());
    if (HasFailure()) FAIL() << "game " << g << " from second " << start;
  }
  // Games started at other times differ, and every shape and colour can come first.
  EXPECT_GT(games.size(), 500u);
  EXPECT_EQ(firstQuestions.size(), 9u);
}

TEST(PaintRules, TheSameSecondDrawsTheSameQuestion) {
  PaintRound a, b;
  a.setUpQuestion(36000);
  b.setUpQuestion(36000);
  EXPECT_EQ(a.currentShape, b.currentShape);
  EXPECT_EQ(a.colour1, b.colour1);
}

// The questions a run of seeds asks, as fixed numbers: every standard library's own
// uniform_int_distribution draws differently, so these catch a build whose library
// would ask another question than the desktop's for the same second.
TEST(PaintRules, SeedsAskTheSameQuestionsOnEveryLibrary) {
  struct Asked {
    unsigned seed;
    int shape, colour;
  };
  const Asked expected[] = {{0u, 2, 2},    {1u, 3, 3},    {59u, 1, 2},    {36000u, 3, 1},
                            {4242u, 1, 3}, {86399u, 2, 1}, {3600u, 3, 2}, {7u, 1, 1}};
  PaintRound round;  // one round: each question also avoids the one before it
  for (const Asked& a : expected) {
    round.setUpQuestion(a.seed);
    EXPECT_EQ(round.currentShape, a.shape) << "seed " << a.seed;
    EXPECT_EQ(round.colour1, a.colour) << "seed " << a.seed;
  }
}

// Every sound the rules can name is in the resource folder, under the name the table gives it.
TEST(PaintRules, SoundNamesFollowShapeAndColour) {
  using namespace tarimbo::paint;
  EXPECT_EQ(questionSound(2, 3), "triangleBlue");
  EXPECT_EQ(praiseSound(1, 2), "yesSquareGreen");
  struct Reply {
    int asked, brush;
    const char* file;
  };
  const Reply replies[] = {{1, 2, "greenNoRed"}, {1, 3, "blueNoRed"},  {3, 1, "redNoBlue"},
                           {3, 2, "greenNoBlue"}, {2, 1, "redNoGreen"}, {2, 3, "blueNoGreen"}};
  for (auto& r : replies) EXPECT_EQ(wrongColourSound(r.brush, r.asked), r.file);
  namespace fs = std::filesystem;
  fs::path folder = fs::path(TARIMBO_SOURCE_DIR) / "assets/media/games/painting";
  for (int s = 1; s <= 3; ++s)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_TRUE(fs::exists(folder / (questionSound(s, c) + ".ogg"))) << questionSound(s, c);
      EXPECT_TRUE(fs::exists(folder / (praiseSound(s, c) + ".ogg"))) << praiseSound(s, c);
      if (s != c) {
        EXPECT_TRUE(fs::exists(folder / (wrongColourSound(s, c) + ".ogg"))) << wrongColourSound(s, c);
      }
    }
}
