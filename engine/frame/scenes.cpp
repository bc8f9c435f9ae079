/*
 * Carries out scene changes in the frame's scene step. gotoScene() and removeScene() only record
 * requests; update() advances a running fade, starts the pending change and then serves removals.
 * begin() hides the old scene and creates the new one, finish() ends the change, at once or when
 * the fade has run its time, and destroy() releases the old scene. Touches are off from begin() to
 * finish().
 */
#include "engine/frame/scenes.h"

#include <algorithm>

#include "engine/frame/runtime.h"
#include "engine/display/touch.h"
#include "engine/base/trace.h"

namespace eng {

// owner_ is set by begin() after the factory returns, so a timer started in a scene's constructor
// would carry 0, not the scene's id.
TimerId Scene::delay(double ms, std::function<void()> fn) {
  return runtime().timers.performWithDelay(ms, std::move(fn), owner_);
}

TimerId Scene::repeat(double ms, int iterations, std::function<void(const TimerEvent&)> fn) {
  return runtime().timers.performWithDelay(ms, std::move(fn), iterations, owner_);
}

TweenId Scene::tweenTo(const ObjectPtr& obj, TweenParams p) { return runtime().tweens.to(obj, std::move(p), owner_); }
TweenId Scene::tweenFrom(const ObjectPtr& obj, TweenParams p) { return runtime().tweens.from(obj, std::move(p), owner_); }

SceneManager::SceneManager(TouchInput& touch) : touch_(touch), stage_(make<Group>()), sceneLayer_(make<Group>()) {
  stage_->name = "stage";
  sceneLayer_->name = "scenes";
  stage_->anchorX = stage_->anchorY = 0;
  stage_->insert(sceneLayer_);
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) { factories_[name] = std::move(factory); }

Scene* SceneManager::find(const std::string& name) const {
  if (current_ && current_->name() == name) return current_.get();
  if (change_ && change_->from && change_->from->name() == name) return change_->from.get();
  return nullptr;
}

void SceneManager::event(const std::string& scene, const char* phase) {
  trace().event("scene", {{"name", scene}, {"phase", phase}});
}

bool SceneManager::gotoScene(const std::string& name, SceneEffect effect) {
  // A fade with time -1 lasts 500 ms, one with time 0 changes at once, and any other effect gets
  // 0.
  double ms = effect.effect == "fade" ? (effect.time < 0 ? kDefaultFadeMs : effect.time) : 0;
  trace().event("goto", {{"to", name}, {"effect", effect.effect == "fade" ? "fade" : "none"}, {"ms", number(ms)}});
  if (!has(name)) {
    trace().warn("no scene named " + name);
    return false;
  }
  effect.time = ms;
  pending_ = std::make_pair(name, effect);
  return true;
}

void SceneManager::removeScene(Scene* scene) {
  if (scene) removeRequested_.push_back(scene);
}

void SceneManager::removeScene(const std::string& name) { removeScene(find(name)); }

void SceneManager::begin(const std::string& name, SceneEffect effect, double now) {
  touch_.setEnabled(false);
  Change c;
  c.fromName = current_ ? current_->name() : std::string();
  c.from = std::move(current_);
  c.start = now;
  c.time = effect.time;
  c.fade = effect.effect == "fade" && effect.time > 0;
  change_ = std::move(c);

  if (change_->from) {
    event(change_->fromName, "hide-will");
    change_->from->hide(ScenePhase::Will);
  }
  if (onSceneStart) onSceneStart();
  auto scene = factories_[name]();
  scene->name_ = name;
  scene->owner_ = nextOwner_++;
  scene->view_->name = name;
  scene->view_->anchorX = scene->view_->anchorY = 0;
  scene->view_->fadesWhole = true;
  current_ = std::move(scene);
  change_->to = current_.get();
  // The new view goes above the old one, still invisible while the old fades.
  sceneLayer_->insert(current_->viewPtr());
  if (change_->fade) current_->view().alpha = 0;
  event(name, "create");
  current_->create();
  event(name, "show-will");
  current_->show(ScenePhase::Will);
  if (!change_->fade) finish();
}

void SceneManager::finish() {
  // Moved out first, so during the hooks below find() sees only the new scene and a gotoScene()
  // waits as pending.
  Change c = std::move(*change_);
  change_.reset();
  if (c.to) c.to->view().alpha = 1;
  if (c.from) {
    event(c.fromName, "hide-did");
    c.from->hide(ScenePhase::Did);
    // Every scene is built anew on each visit, so a hidden scene goes whether or not it
    // asked for its removal; asking only decides that it goes now, not later.
    std::erase(removeRequested_, c.from.get());
    destroy(std::move(c.from));
  }
  touch_.setEnabled(true);
  if (current_ && current_.get() == c.to) {
    event(current_->name(), "show-did");
    current_->show(ScenePhase::Did);
  }
}

// The hook runs while the scene's timers and view still exist. Dropping alive_ then turns its
// guarded callbacks into no-ops before onSceneGone has what it owns cancelled; the object itself
// is freed on return.
void SceneManager::destroy(std::unique_ptr<Scene> s) {
  event(s->name(), "destroy");
  s->destroy();
  *s->alive_ = false;
  s->alive_.reset();
  if (onSceneGone) onSceneGone(s->owner());
  s->view_->removeSelf();
}

void SceneManager::clear() {
  removeRequested_.clear();
  pending_.reset();
  change_.reset();
  current_.reset();
}

void SceneManager::update(double nowMs) {
  now_ = nowMs;
  if (change_ && change_->fade) {
    // With start 1000 and time 500, at 1125 k is 0.25 and the old view's alpha is 0.5, the new
    // one's 0; at 1375 k is 0.75 and the new one's is 0.5.
    double k = change_->time > 0 ? (nowMs - change_->start) / change_->time : 1;
    if (change_->from) change_->from->view().alpha = static_cast<float>(std::clamp(1 - 2 * k, 0.0, 1.0));
    if (change_->to) change_->to->view().alpha = static_cast<float>(std::clamp(2 * k - 1, 0.0, 1.0));
    if (k >= 1) finish();
  }
  if (!change_ && pending_) {
    // Copied and cleared before begin(), so a gotoScene() made in create() or show() stays for the
    // next update() and is not wiped.
    auto [name, effect] = *pending_;
    pending_.reset();
    begin(name, effect, nowMs);
  }
  // Removal of the scene on screen (not during a change): only at the end of the step.
  if (!change_ && current_ &&
      std::find(removeRequested_.begin(), removeRequested_.end(), current_.get()) != removeRequested_.end()) {
    std::erase(removeRequested_, current_.get());
    destroy(std::move(current_));
  }
  // Keeps requests only for the current scene and the one fading out; others are dropped, as they
  // may point to a scene already freed.
  std::erase_if(removeRequested_, [&](Scene* s) { return s != current_.get() && (!change_ || s != change_->from.get()); });
}

}  // namespace eng
