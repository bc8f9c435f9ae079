// The food game's cook, `dumpo-food`: Dumpo at the left of the table holding out
// his plate. He speaks every line of the game, so on top of the common actor he
// talks for exactly the length of the line he was given and then idles again.
#pragma once

#include <memory>

#include "actors/actor_modules.h"

namespace tarimbo {

class DumpoFood : public FigureActor {
 public:
  // Builds the figure into the scene on screen, at (`tableX` - 320, `tableY` + 10) of
  // that scene; it fades in, idle, and takes no touches.
  DumpoFood();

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
std::shared_ptr<DumpoFood> loadDumpoFood();

}  // namespace tarimbo
