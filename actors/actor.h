// The touchable skeleton actors and props that story pages place, and what a
// page offers them. Loading an actor builds its figure into the scene it is
// loaded for; the page arms it when ready for input and, when it leaves, calls
// disposeVoiceExit(), then removeAnim(), then drops it.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/frame/scenes.h"

namespace tarimbo {

// The story or record page as its actors see it (the page module's fields and hooks).
class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual eng::Group& sceneGroup() = 0;
  // Placement references, read by actors at the moment they are loaded.
  float tableX = 0, tableY = 0, p3RefX = 0, p3RefY = 0;
  virtual void changeBoard() {}           // page two: the queen turns the drawing board
  virtual void starIsDone() {}            // page five: a food sound completed
  virtual void triggerKingTouch() {}      // page six: the king's arm was touched
  virtual void triggerQueenTouch() {}
  virtual void kingEatingAnimation() {}   // page six: the king eats (body, arm and sound)
  virtual void queenEatingAnimation() {}
};

// The main menu as the instruction guides see it: the two instruction tabs of its
// information panel, which the guides stand in while the panel is open.
class InstructionHost {
 public:
  virtual ~InstructionHost() = default;
  std::weak_ptr<eng::Group> insGroupEN, insGroupBN;
};

// Where an actor is loaded: the scene its figure goes into and what that scene
// offers it. The scene outlives its actors (it drops them as it leaves).
struct ActorHome {
  eng::Scene* scene = nullptr;
  PageHost* page = nullptr;                 // a story page or the food game
  InstructionHost* instructions = nullptr;  // the main menu, for the guides
};

class Actor {
 public:
  virtual ~Actor() = default;
  // Arms the touch handler (the page is ready for input).
  virtual void enableTouches() {}
  // Cancels the actor's timers and per-frame handler, fades the figure out and removes it.
  virtual void removeAnim() {}
  // Stops channel 2 if it plays and releases the shared voice slot.
  virtual void disposeVoiceExit();
  // The clock only: stops its ticking and removes it.
  virtual void killClockTimer() {}
  const std::string& module() const { return module_; }

 protected:
  std::string module_;
  friend std::shared_ptr<Actor> loadActor(const std::string& module, const ActorHome& home);
};

// Page six's diners: the body eats, talks and idles; the arm holds the food.
class DinerBody : public virtual Actor {
 public:
  virtual void armWasTouched() = 0;
  virtual void talkAnim() = 0;
  virtual void stopTalkAnim() = 0;
  virtual void eatingAnimation() = 0;
  virtual void stopEatingAnimation() = 0;
};

class DinerArm : public virtual Actor {
 public:
  virtual void eatingAnimation() = 0;
  virtual void stopEatingAnimation() = 0;
};

class Star : public virtual Actor {
 public:
  // Shows the sparkle at (x, y) and names the shape ("triangle", "square", "circle").
  virtual void touched(float x, float y, const std::string& shape) = 0;
  // Shows the sparkle at (x, y), silently.
  virtual void p6Touched(float x, float y) = 0;
  virtual void hideStars() = 0;
};

class ShopKeeper : public virtual Actor {
 public:
  virtual void foodAnim() = 0;
  virtual void stopFoodAnim() = 0;
};

// Loads the actor module `module` ("king-p1", "left-fan", "queenPaints", "dumpo-p3",
// "chairKitchen", ..., "king-p6", "king-p6-arm", "queen-p6", "queen-p6-arm",
// "clock.clock", "star", "shopKeeper", "dumpo-instructions", "dumpo-instructionsBN") for
// `home`. An unknown module is a `warn` and nullptr.
std::shared_ptr<Actor> loadActor(const std::string& module, const ActorHome& home);

template <class T>
std::shared_ptr<T> loadActorAs(const std::string& module, const ActorHome& home) {
  return std::dynamic_pointer_cast<T>(loadActor(module, home));
}

}  // namespace tarimbo
