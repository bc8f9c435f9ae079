#include "games/food_stages.h"

#include "shared/app_context.h"
#include "shared/backdrop.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "engine/graphics/letterbox.h"

namespace tarimbo {

namespace {

// What differs between the stages.
struct StageRow {
  const char* letter;
  const char* plateImage;
  const char* scorePrefix;  // "ss" -> "ss-1.png" .. "ss-4.png"
  const char* request;
  const char* thanks;       // the first and second right food
  const char* lastThanks;   // the third
  int demoFood;             // the food the demonstration carries
  const char* label;        // analytics, when the stage is won
};
const StageRow kStages[] = {
    {"R", "rect1.png", "ss", "DUMPO 12", "DUMPO 21", "DUMPO 24", 3, "Squares"},
    {"T", "triangle1.png", "ts", "DUMPO 13", "DUMPO 22", "DUMPO 25", 1, "Triangles"},
    {"C", "circle3.png", "cs", "DUMPO 14", "DUMPO 23", "DUMPO 26", 2, "Circles"},
};

// The nine foods are the same in every stage; each plate holds one of each shape.
struct FoodRow {
  const char* image;
  float x, y;
  const char* shape;
};
const FoodRow kFoodRows[FoodGameSettings::kFoods] = {
    {"rect1.png", -10, -10, "R"},  {"triangle1.png", -55, 0, "T"}, {"circle3.png", 45, -15, "C"},
    {"rect1.png", -50, -10, "R"},  {"triangle1.png", -10, -10, "T"}, {"rect1.png", -50, -10, "R"},
    {"circle3.png", -5, -5, "C"},  {"triangle1.png", 40, -15, "T"}, {"circle3.png", 45, -10, "C"},
};

// The replies to a wrong food, the same in every stage.
const char* const kWrongFoodReplies[] = {"DUMPO 15", "DUMPO 16", "DUMPO 17", "DUMPO 18", "DUMPO 19", "DUMPO 20"};

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;

// Passed through between two stages: it looks like the food game, counts the
// stage just won and goes on at once.
class TempLoad : public eng::Scene {
 public:
  void create() override {
    newBackdrop(kFoodBackdrop, 570, 380, kCx, kCy, view())->name = "foodGameBG";
    // A scene that is not on screen is always gone already here: the manager keeps none.
    auto& s = foodGameSettings();
    if (s.stageNumber) {
      reportEvent("Game Complete", "Food Game", stageLabel(*s.stageNumber));
      s.stageNumber = *s.stageNumber + 1;
    } else {
      s.stageNumber = 1;
    }
    auto& scenes = eng::runtime().scenes;
    if (*s.stageNumber >= 4) {
      s.stageNumber = 1;
      scenes.gotoScene("gameMenu", {"none", 0});
    } else {
      scenes.gotoScene("foodgame", {"fade", 300});
    }
  }

  void hide(eng::ScenePhase phase) override {
    if (phase == eng::ScenePhase::Will) eng::runtime().scenes.removeScene(this);
  }
};

}  // namespace

void FoodGameSettings::getResources(const std::string& letter) {
  stage = {"R", "T", "C"};
  const StageRow* row = nullptr;
  for (auto& r : kStages)
    if (letter == r.letter) row = &r;
  if (!row) return;
  dumpoPlateImage[0] = row->plateImage;
  for (int k = 0; k < 4; ++k) scoreboard[k] = std::string(row->scorePrefix) + "-" + std::to_string(k + 1) + ".png";
  sound1[0] = row->request;
  for (int i = 0; i < 6; ++i) sound1[i + 1] = kWrongFoodReplies[i];
  correctFoodSound = {row->thanks, row->lastThanks};
  for (int i = 0; i < kFoods; ++i) {
    image[i] = kFoodRows[i].image;
    positionX[i] = kFoodRows[i].x;
    positionY[i] = kFoodRows[i].y;
    foodsVal[i] = kFoodRows[i].shape;
  }
  demoFood = row->demoFood;
}

FoodGameSettings& foodGameSettings() {
  static FoodGameSettings table;
  return table;
}

const char* stageLabel(int stageNumber) {
  return stageNumber >= 1 && stageNumber <= 3 ? kStages[stageNumber - 1].label : "";
}

std::unique_ptr<eng::Scene> makeTempLoad() { return std::make_unique<TempLoad>(); }

}  // namespace tarimbo
