/*
 * Holds a tracing game's prompt sounds by name, sets up its board and home icon, and takes it all
 * down again. A touch on the icon runs `goHome`, which asks for the main menu; the game's hide
 * handler is then expected to call `leave` for the real clean-up. Both clear `sceneActive`, which
 * `step` tests when its delay is over, so a step already waiting does nothing.
 */
#include "games/tracing_common.h"

#include "shared/app_context.h"
#include "shared/backdrop.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"

namespace tarimbo::tracing {

std::string getPlatform() { return platformAudioType().value_or(".ogg"); }

// ---- Prompts

void Prompts::load(const std::string& name) {
  // Looking the name up creates an empty slot, so a prompt is loaded once however often it is
  // asked for, and a slot still empty is tried again on the next call.
  auto& slot = sounds_[name];
  if (!slot) slot = eng::runtime().audio->loadSound(folder_ + name + getPlatform());
}

void Prompts::load(const std::vector<const char*>& names) {
  for (const char* n : names) load(n);
}

void Prompts::play(const std::string& name, OnEnd onEnd) {
  load(name);
  eng::SoundCallback done;
  if (onEnd) done = scene_.guard(eng::SoundCallback(std::move(onEnd)));
  eng::runtime().audio->play(sounds_[name], kPromptChannel, std::move(done));
}

void Prompts::stopIfBusy() {
  auto& audio = *eng::runtime().audio;
  if (audio.isChannelActive(kPromptChannel)) audio.stop(kPromptChannel);
}

void Prompts::dispose(const std::string& name) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return;
  eng::runtime().audio->dispose(it->second);
  // With the entry gone, a later `play` of the same name loads the sound afresh instead of using a
  // released handle.
  sounds_.erase(it);
}

void Prompts::disposeAll() {
  auto& audio = *eng::runtime().audio;
  for (auto& [name, sound] : sounds_) audio.dispose(sound);
  sounds_.clear();
}

// ---- TracingGame

void TracingGame::buildFrame(float backgroundY, float boardScale) {
  auto bg = newBackdrop(std::string(kImagePath) + "artBoardBG.png", 570, 460, kCx, backgroundY, view());
  bg->name = "artBoardBG";
  auto board = eng::newImage(std::string(kImagePath) + "artBoard2.png", &view());
  board->name = "artBoard";
  // Both sides are divided by the same number, so the picture keeps its proportions: a scale of 4
  // shows it at a quarter of its size.
  board->width /= boardScale;
  board->height /= boardScale;
  board->x = kCx;
  board->y = kCy - 40;
}

void TracingGame::buildHomeIcon() {
  const auto& scr = eng::screen();
  // The icon hangs on the stage and not on `view()`, so removing the view does not take it away;
  // `leave` has to remove it separately.
  homeIcon_ = eng::newImageRect("img/home-icon.png", 50, 50, &eng::runtime().scenes.stage());
  homeIcon_->name = "homeIcon";
  homeIcon_->x = scr.left() + 30;
  homeIcon_->y = scr.top() + 30;
  homeIcon_->touch = [this, alive = aliveToken()](const eng::TouchEvent& e) {
    if (alive.lock() && e.phase == eng::Phase::Ended) goHome();
    return true;
  };
}

void TracingGame::goHome() {
  // Cleared before the channel is stopped, because stopping a prompt runs its end callback, which
  // could otherwise start the next part of the game.
  sceneActive = false;
  homeIcon_->touch = nullptr;
  auto& rt = eng::runtime();
  rt.tweens.cancelAll();
  if (homeStopsPrompt_) rt.audio->stop(kPromptChannel);
  rt.scenes.gotoScene("mainMenu", homeEffect_);
}

eng::TimerId TracingGame::step(double ms, std::function<void()> fn) {
  return delay(ms, [this, fn = std::move(fn)] {
    if (sceneActive) fn();
  });
}

void TracingGame::installBackKey() {
  installKeyHandler(backKeyHandler(*this, [] {}));
}

void TracingGame::leave() {
  auto& rt = eng::runtime();
  // First, so that the sounds stopped below start no further step.
  sceneActive = false;
  rt.tweens.cancelAll();
  view().removeSelf();
  if (homeIcon_) homeIcon_->removeSelf();
  homeIcon_.reset();
  prompts.disposeAll();
  // Timers go after the prompts, so one started by the end callback of a sound stopped above is
  // cancelled too.
  rt.timers.cancelOwner(owner());
  rt.audio->stop(kPromptChannel);
  rt.scenes.removeScene(this);
}

}  // namespace tarimbo::tracing
