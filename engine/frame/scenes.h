// The scene manager: scenes registered by name, changed with an effect.
//
// A change delivers, in order: the old scene's hide "will", the new scene's
// create, its show "will", the effect, the old scene's hide "did", the new
// scene's show "did". "fade" takes the old view to transparent (black shows
// behind) in half the time and brings the new one in over the other half;
// "none" is immediate. Changes asked for during a frame are carried out in the
// frame's scene step, never inside the caller. Touches are ignored while a
// change is under way. A scene that asks for its own removal while it is being
// hidden is removed once that hide has finished.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/touch.h"
#include "engine/frame/timers.h"
#include "engine/frame/tweens.h"

namespace eng {

enum class ScenePhase { Will, Did };

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create() {}
  virtual void show(ScenePhase) {}
  virtual void hide(ScenePhase) {}
  virtual void destroy() {}

  const std::string& name() const { return name_; }
  // The scene's view group (the app's `sceneGroup`).
  Group& view() { return *view_; }
  std::shared_ptr<Group> viewPtr() const { return view_; }
  // Timers, transitions and frame listeners started through the scene belong to it.
  OwnerId owner() const { return owner_; }

  TimerId delay(double ms, std::function<void()> fn);
  TimerId repeat(double ms, int iterations, std::function<void(const TimerEvent&)> fn);
  TweenId tweenTo(const ObjectPtr& obj, TweenParams p);
  TweenId tweenFrom(const ObjectPtr& obj, TweenParams p);

  // Wraps a callback so that it does nothing once the scene is gone.
  template <class... A>
  std::function<void(A...)> guard(std::function<void(A...)> fn) const {
    return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](A... a) {
      if (alive.lock() && fn) fn(a...);
    };
  }
  std::weak_ptr<bool> aliveToken() const { return alive_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::shared_ptr<Group> view_ = make<Group>();
  OwnerId owner_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct SceneEffect {
  std::string effect = "fade";  // "fade" or "none"
  double time = -1;             // ms; negative: the default length
};

class SceneManager {
 public:
  static constexpr double kDefaultFadeMs = 500;

  // Touches are off while a scene change is under way.
  explicit SceneManager(TouchInput& touch);
  void registerScene(const std::string& name, SceneFactory factory);
  bool has(const std::string& name) const { return factories_.count(name) > 0; }

  // Returns false (and warns) for an unknown scene.
  bool gotoScene(const std::string& name, SceneEffect effect = {});
  void removeScene(const std::string& name);
  void removeScene(Scene* scene);

  Scene* current() const { return current_.get(); }
  std::string currentName() const { return current_ ? current_->name() : std::string(); }
  // Scene by name while it exists (current, or still being hidden).
  Scene* find(const std::string& name) const;
  bool changing() const { return change_.has_value() || pending_.has_value(); }

  // The scene layer (bottom) and the stage layer (above all scenes).
  Group& stage() { return *stage_; }
  std::shared_ptr<Group> stagePtr() { return stage_; }
  Group& sceneLayer() { return *sceneLayer_; }

  // The newest scene's owner id (0 before the first): see creationScene().
  OwnerId newestScene() const { return nextOwner_ - 1; }

  // Called just before a scene is created, and when one is destroyed, so the
  // engine can tell what each scene holds and release it.
  std::function<void()> onSceneStart;
  std::function<void(OwnerId)> onSceneGone;

  // The frame's scene step.
  void update(double nowMs);

  // Drops every scene at once, with no scene events (the engine shutting down).
  void clear();

 private:
  TouchInput& touch_;
  struct Change {
    std::unique_ptr<Scene> from;
    std::string fromName;
    Scene* to = nullptr;
    double start = 0, time = 0;
    bool fade = false;
  };
  void begin(const std::string& name, SceneEffect effect, double now);
  void finish();
  void destroy(std::unique_ptr<Scene> s);
  void event(const std::string& scene, const char* phase);

  std::map<std::string, SceneFactory> factories_;
  std::unique_ptr<Scene> current_;
  std::optional<std::pair<std::string, SceneEffect>> pending_;
  std::optional<Change> change_;
  std::vector<Scene*> removeRequested_;
  std::shared_ptr<Group> stage_, sceneLayer_;
  OwnerId nextOwner_ = 1;
  double now_ = 0;
};

}  // namespace eng
