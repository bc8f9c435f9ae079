#include "games/food_cook.h"

#include "engine/frame/runtime.h"

namespace tarimbo {

namespace {

constexpr const char* kIdle = "idle-food";
constexpr const char* kSpeaking = "speaking-food";

}  // namespace

DumpoFood::DumpoFood(const ActorHome& home) : FigureActor(home) {
  module_ = "dumpo-food";
  auto* page = home.page;
  float tableX = page ? page->tableX : 0, tableY = page ? page->tableY : 0;
  buildFigure({"dumpo-food.json", "dumpo-food-images/", 0.225f}, "dumpoFoodAnim", tableX - 320, tableY + 10);
  if (!figure_) return;
  figure_->setBonesToSetupPose();
  figure_->setMix(kIdle, kSpeaking, 0.6f);
  figure_->setMix(kSpeaking, kIdle, 0.6f);
  figure_->play(kIdle, true);
  fadeIn(800);
}

void DumpoFood::talkingAnimation(double ms) {
  if (!figure_) return;
  eng::runtime().timers.cancel(stopDumpoTimer_);
  figure_->play(kSpeaking, true);
  stopDumpoTimer_ = after(ms + 100, [this] { stopTalkingAnimation(); });
}

void DumpoFood::stopTalkingAnimation() {
  if (!figure_) return;
  figure_->setBonesToSetupPose();
  figure_->play(kIdle, true);
}

void DumpoFood::insertToScene() {
  if (figure_ && scene_) scene_->view().insert(figure_->groupPtr());
}

void DumpoFood::removeAnim() {
  stopTalkingAnimation();
  eng::runtime().timers.cancel(stopDumpoTimer_);
  stopDumpoTimer_ = 0;
  removeFigure(50);
}

std::shared_ptr<DumpoFood> loadDumpoFood(const ActorHome& home) { return std::make_shared<DumpoFood>(home); }

}  // namespace tarimbo
