/*
 * Runs the life of a skeleton figure for the actors built on it, and picks the factory that makes
 * an actor from its module name. A constructor builds the figure and starts its idle loop; touches
 * then swap animations and play a voice; removal cancels the timers and drops the figure. Timers
 * and voice ends can come late, so both pass through a shared alive flag, and a null figure_ turns
 * most later calls into no-ops.
 */
#include "actors/actor_modules.h"

#include "shared/channels.h"
#include "shared/app_context.h"
#include "engine/base/trace.h"

namespace tarimbo {

// The flag falls before the timers are cancelled. Timers are normally gone by now through
// removeFigure(); this covers an actor dropped without it.
FigureActor::~FigureActor() {
  *alive_ = false;
  for (auto id : timers_) eng::runtime().timers.cancel(id);
}

void FigureActor::buildFigure(const eng::SkeletonFile& file, const std::string& global, float x, float y,
                              eng::Group* into) {
  if (!scene_) {
    eng::trace().warn("actor " + module_ + " has no scene to go into");
    return;
  }
  figure_ = eng::SkeletonFigure::build(file, into ? *into : scene_->view(), global);
  figure_->setPosition(x, y);
  figure_->startUpdates(scene_->owner());
}

void FigureActor::buildFigure(const std::string& key, const std::string& global, eng::Point guide,
                              eng::Group* into) {
  info_ = figureInfo(key);
  if (info_.file.skeleton.empty()) return;  // figureInfo has warned: the actor stands in with no figure
  eng::Point at = figureOrigin(info_, home_.page, guide);
  buildFigure(info_.file, global, at.x, at.y, into);
}

// For "speaking" and "eating" this sets four mixes: idle to each and each back to idle. Mix times
// are in seconds, the fade in milliseconds.
void FigureActor::startIdling(std::initializer_list<const char*> roles) {
  if (!figure_) return;
  figure_->setBonesToSetupPose();
  const std::string idle = anim("idle");
  for (const char* role : roles) {
    figure_->setMix(idle, anim(role), 0.6f);
    figure_->setMix(anim(role), idle, 0.6f);
  }
  figure_->play(idle, true);
  fadeIn(800);
}

bool FigureActor::loopFromSetup(const std::string& role) {
  if (!figure_) return false;
  figure_->setBonesToSetupPose();
  figure_->play(anim(role), true);
  return true;
}

void FigureActor::fadeIn(double ms) {
  if (figure_ && scene_) figure_->fadeIn(ms, scene_->owner());
}

// The actor itself may live on after this, and a voice end can still reach it, so callbacks must
// test figure_ before using it.
void FigureActor::removeFigure(double ms) {
  for (auto id : timers_) eng::runtime().timers.cancel(id);
  timers_.clear();
  if (figure_) figure_->remove(ms);
  figure_.reset();
}

// Holds only a weak reference to the flag, so a stored callback does not keep it alive.
std::function<void()> FigureActor::guarded(std::function<void()> fn) const {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  };
}

void FigureActor::armFigure(std::function<void()> onTouchEnd) {
  if (!figure_) return;
  figure_->group().touch = [fn = std::move(onTouchEnd)](const eng::TouchEvent& e) {
    if (eng::touchEnded(e)) fn();
    return true;
  };
}

void FigureActor::disarm() {
  if (figure_) figure_->group().touch = nullptr;
}

// Touches stop at once, not after the 10 ms. Nothing here arms the figure again; the caller's
// matching stop method does.
void FigureActor::disarmAndPlaySoon(const std::string& animation) {
  if (!figure_) return;
  disarm();
  after(10, [this, animation] {
    if (figure_) figure_->play(animation, true);
  });
}

eng::TimerId FigureActor::after(double ms, std::function<void()> fn) {
  auto id = eng::runtime().timers.performWithDelay(ms, guarded(std::move(fn)), scene_ ? scene_->owner() : 0);
  timers_.push_back(id);
  return id;
}

void FigureActor::playVoice(const std::string& name, std::function<void(bool)> onEnd) {
  auto& audio = *eng::runtime().audio;
  // The slot releases what it held before it loads the new voice, so the end of an
  // old, paused voice can never end this one.
  app().myData.channel2audio.play(audio, soundPath(name), kVoiceChannel,
                                  [alive = std::weak_ptr<bool>(alive_), onEnd = std::move(onEnd)](const eng::SoundEnd& e) {
                                    if (auto a = alive.lock(); a && *a && onEnd) onEnd(e.completed);
                                  });
}

// Each factory returns nullptr for a name it does not know, so the order matters only if two share
// a name.
std::shared_ptr<Actor> loadActor(const std::string& module, const ActorHome& home) {
  std::shared_ptr<Actor> a = makeSimpleActor(module, home);
  if (!a) a = makeDiner(module, home);
  if (!a) a = makeProp(module, home);
  if (!a) a = makeGuide(module, home);
  if (!a) {
    eng::trace().warn("no actor module " + module);
    return nullptr;
  }
  a->module_ = module;
  return a;
}

}  // namespace tarimbo
