// The food game's stages: the table `foodGameSettings` that says, for a stage
// letter, which pictures, places, shape codes, lines and score pictures the
// game uses, with the stage counter that outlives the game's scene; and the
// reload scene `tempLoad` that counts a won stage and goes on to the next.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/frame/scenes.h"

namespace tarimbo {

// Lists are indexed from 0 here: `image`[0] is the first food.
struct FoodGameSettings {
  static constexpr int kFoods = 9;

  // The stage letters in playing order: "R" squares, "T" triangles, "C" circles.
  std::array<std::string, 3> stage;
  // `stage`[4]: the stage being played, 1 to 3; empty until the game is first entered.
  std::optional<int> stageNumber;

  std::array<std::string, kFoods> image;
  std::array<float, kFoods> positionX{}, positionY{};  // from the centre of the food's plate
  std::array<std::string, kFoods> foodsVal;            // each food's shape code
  std::array<std::string, 1> dumpoPlateImage;          // the wanted shape, on the cook's plate
  std::array<std::string, 4> scoreboard;               // [k]: after k right foods
  std::array<std::string, 7> sound1;                   // [0] the request; [1..6] the wrong-food replies
  std::array<std::string, 2> correctFoodSound;         // [0] first and second right food; [1] the third
  // The food the first-run demonstration carries (index into the lists above).
  int demoFood = 0;

  // Refills the lists in place for "R", "T" or "C"; always sets `stage`, never the
  // counter. Another letter leaves the lists as they are.
  void getResources(const std::string& letter);
};

// The one table of the run: it lives as long as the app, so the counter survives
// every visit of the food game.
FoodGameSettings& foodGameSettings();

// The kitchen behind the game and the reload scene.
inline constexpr const char* kFoodBackdrop = "img/games/foodgame/foodGameBG.png";

// The analytics label of a finished stage: "Squares", "Triangles", "Circles".
const char* stageLabel(int stageNumber);

std::unique_ptr<eng::Scene> makeTempLoad();

}  // namespace tarimbo
