// What the actor modules share: a figure built into the scene it is loaded for, its
// per-frame update, its fade in and out, and the voice on channel 2 held in the
// shared slot `channel2audio`.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "actors/actor.h"
#include "actors/figure_data.h"
#include "engine/frame/scenes.h"
#include "engine/figures/skeleton_figure.h"
#include "engine/services/system.h"

namespace tarimbo {

class FigureActor : public virtual Actor {
 public:
  explicit FigureActor(const ActorHome& home) : home_(home), scene_(home.scene) {}
  ~FigureActor() override;

 protected:
  // Builds the figure into the view of the actor's scene (or into `into`, a group
  // of that scene's), named `global` in dumps, with its per-frame update running.
  void buildFigure(const eng::SkeletonFile& file, const std::string& global, float x, float y,
                   eng::Group* into = nullptr);
  // The same for the figure `key` of the figure data, at its place (`guide`: the
  // point a guide's anchor names); its animations by role come from anim(). A figure
  // the data does not give leaves the actor without one.
  void buildFigure(const std::string& key, const std::string& global, eng::Point guide = {},
                   eng::Group* into = nullptr);
  std::string anim(const std::string& role) const { return info_.anim(role); }
  // Sets the setup pose, cross-fades the idle animation with each of `roles` both
  // ways over 0.6 s, loops the idle and fades the figure in over 800 ms.
  void startIdling(std::initializer_list<const char*> roles);
  // From the setup pose, loops the animation of `role`; false when the figure has gone.
  bool loopFromSetup(const std::string& role);
  void fadeIn(double ms);
  // Stops the update and timers, fades the figure out over `ms`, then removes it.
  void removeFigure(double ms);
  // Loads `name` + `audioFileType` into `channel2audio` and plays it on channel 2 (a voice
  // the slot still held is released first). When it ends, the slot is released and
  // `onEnd(completed)` runs, unless the actor has gone.
  void playVoice(const std::string& name, std::function<void(bool completed)> onEnd);
  // Arms the figure: a touch that ends on it (or is cancelled) runs `onTouchEnd`; every
  // phase is consumed. disarm() takes the handler away.
  void armFigure(std::function<void()> onTouchEnd);
  void disarm();
  // Disarms and, 10 ms later, plays `animation` in a loop (the diners' and shopkeeper's
  // eating and food animations start so).
  void disarmAndPlaySoon(const std::string& animation);
  // A timer of the page's that does nothing once the actor has gone; cancelled by removeFigure.
  eng::TimerId after(double ms, std::function<void()> fn);
  // Wraps a callback so that it does nothing once the actor has gone.
  std::function<void()> guarded(std::function<void()> fn) const;

  std::shared_ptr<eng::SkeletonFigure> figure_;
  ActorHome home_;
  eng::Scene* scene_ = nullptr;
  FigureInfo info_;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<eng::TimerId> timers_;
};

// The clock's hour, minute and second hands in degrees clockwise from twelve.
std::array<float, 3> clockHandAngles(const eng::LocalTime& t);

std::shared_ptr<Actor> makeSimpleActor(const std::string& module, const ActorHome& home);
std::shared_ptr<Actor> makeDiner(const std::string& module, const ActorHome& home);
std::shared_ptr<Actor> makeProp(const std::string& module, const ActorHome& home);
std::shared_ptr<Actor> makeGuide(const std::string& module, const ActorHome& home);

}  // namespace tarimbo
