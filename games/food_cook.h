// The food game's cook, `dumpo-food`: Dumpo at the left of the table holding out
// his plate. He speaks every line of the game, so on top of the common actor he
// talks for exactly the length of the line he was given and then idles again.
#pragma once

#include <memory>

#include "actors/actor_modules.h"

namespace tarimbo {

class DumpoFood : public FigureActor {
 public:
  // Builds the figure into `home`'s scene, at (`tableX` - 320, `tableY` + 10) of its
  // page; it fades in, idle, and takes no touches.
  explicit DumpoFood(const ActorHome& home);

  // The line just started lasts `ms`: talk until 100 ms after it, whatever line
  // came before.
  void talkingAnimation(double ms);
  // Back to idle at once.
  void stopTalkingAnimation();
  // Puts the figure on top of what the scene holds so far.
  void insertToScene();
  void removeAnim() override;

 private:
  eng::TimerId stopDumpoTimer_ = 0;
};

// Loads the module `dumpo-food`.
std::shared_ptr<DumpoFood> loadDumpoFood(const ActorHome& home);

}  // namespace tarimbo
