// The painter of the painting game: Dumpo in two figures drawn at one place,
// the body (`dumpoPaintGame`), which idles, speaks and says the question again
// when touched, and the arm above it (`dumpoPaintGameArm`), which holds the
// brush in the colour named by the shared `attachment`.
#pragma once

#include <memory>

#include "actors/actor_modules.h"

namespace tarimbo {

class PainterBody : public FigureActor {
 public:
  explicit PainterBody(const ActorHome& home);
  // Arms the touch that repeats the question; arming twice is arming once.
  void enableTouches() override;
  void disableTouches() { disarm(); }
  void removeAnim() override;
  // Speaking, until backToIdleCorrect.
  void animateDumpo();
  void backToIdleCorrect();
  // Detaches the per-frame update: the figure stands still.
  void stopFrameUpdate();

 private:
  void sayQuestionAgain();
  // Lives as long as the body is placed: a replay that ends later finds it gone.
  std::shared_ptr<bool> placed_ = std::make_shared<bool>(true);
};

class PainterArm : public FigureActor {
 public:
  explicit PainterArm(const ActorHome& home);
  // Plays the brush animation named by `attachment`, cross-fading from the one before.
  void changeDumpoArm();
  // Takes the brush of `colour` (1 red, 2 green, 3 blue): names its animation in
  // `attachment` and plays it.
  void holdBrush(int colour);
  void backToIdleCorrect() { changeDumpoArm(); }
  void removeAnim() override;
  void stopFrameUpdate();
};

// Loading the modules builds the figures into `home`'s scene.
std::shared_ptr<PainterBody> loadDumpoPaintGame(const ActorHome& home);
std::shared_ptr<PainterArm> loadDumpoPaintGameArm(const ActorHome& home);

}  // namespace tarimbo
