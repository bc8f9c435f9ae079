/*
 * Ties the cook's speaking loop to a timer that ends it, and drops that timer before the figure
 * goes.
 */
#include "games/food_cook.h"

#include "engine/frame/runtime.h"

namespace tarimbo {

DumpoFood::DumpoFood(const ActorHome& home) : FigureActor(home) {
  module_ = "dumpo-food";
  buildFigure("dumpo-food", "dumpoFoodAnim");
  startIdling({"speaking"});
}

void DumpoFood::talkingAnimation(double ms) {
  if (!figure_) return;
  // A stop left from an earlier line would cut this one: after a 1000 ms line it would fire at
  // 1100 ms, even if a longer line had begun.
  eng::runtime().timers.cancel(stopDumpoTimer_);
  figure_->play(anim("speaking"), true);
  stopDumpoTimer_ = after(ms + 100, [this] { stopTalkingAnimation(); });
}

void DumpoFood::stopTalkingAnimation() { loopFromSetup("idle"); }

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
