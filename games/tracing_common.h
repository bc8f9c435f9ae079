// What the three tracing games (square, triangle, circle) share: the board
// frame, the home icon, the spoken prompts on channel 11 and the way out that
// leaves nothing of the game behind.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/channels.h"
#include "engine/audio/audio.h"
#include "engine/display/display.h"
#include "engine/frame/scenes.h"
#include "engine/frame/tweens.h"
#include "engine/graphics/letterbox.h"

namespace tarimbo::tracing {

// The centre of the content area.
inline constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
// The games' pictures.
inline constexpr const char* kImagePath = "img/games/shapes/";

// Colours the games share (red, green, blue fractions).
inline constexpr eng::Color kBarRest{0.02f, 0.31f, 0.302f, 1};
inline constexpr eng::Color kLitRed{0.969f, 0.176f, 0.235f, 1};
inline constexpr eng::Color kLitGreen{0.082f, 0.729f, 0.376f, 1};
inline constexpr eng::Color kLitBlue{0.29f, 0.333f, 0.898f, 1};
inline constexpr eng::Color kLitYellow{1, 1, 0, 1};
inline constexpr eng::Color kCornerFill{0.953f, 0.937f, 0.937f, 1};
inline constexpr eng::Color kCornerOutline{0.48f, 0.174f, 0.678f, 1};

// A transition of alpha alone.
using eng::alphaTo;

// The audio suffix: ".ogg" in the simulator and on Android, ".m4a" on iOS;
// any other platform gets ".ogg", the files we ship.
std::string getPlatform();

// The spoken prompts of one game: loaded by name from its sound folder (name
// plus `getPlatform()`), all played on channel 11.
class Prompts {
 public:
  using OnEnd = std::function<void(const eng::SoundEnd&)>;
  Prompts(const eng::Scene& scene, std::string folder) : scene_(scene), folder_(std::move(folder)) {}

  void load(const std::string& name);
  void load(const std::vector<const char*>& names);
  // Plays `name`, loading it first when needed. `onEnd` runs when the sound ends
  // or is stopped, and never once the scene is gone.
  void play(const std::string& name, OnEnd onEnd = {});
  // Stops channel 11 when it is busy.
  void stopIfBusy();
  void dispose(const std::string& name);
  // Releases every loaded prompt (a prompt that plays is stopped first).
  void disposeAll();

 private:
  const eng::Scene& scene_;
  std::string folder_;
  std::map<std::string, eng::SoundHandle> sounds_;
};

// The scene part every tracing game has: the frame, the home icon, the back
// key, the prompts and the exit.
class TracingGame : public eng::Scene {
 protected:
  TracingGame(std::string soundFolder, eng::SceneEffect homeEffect, bool homeStopsPrompt)
      : prompts(*this, std::move(soundFolder)), homeEffect_(homeEffect), homeStopsPrompt_(homeStopsPrompt) {}

  // Background ("artBoardBG.png", natural size) centred at (cx, backgroundY) and
  // the art board ("artBoard2.png" at 1/boardScale) centred at (cx, cy - 40).
  void buildFrame(float backgroundY, float boardScale);
  // The home icon at the screen's top-left corner, above the scene: at the end of
  // a touch on it the game stops and goes to the main menu.
  void buildHomeIcon();
  // The back key is taken and does nothing in these games.
  void installBackKey();
  // Exit, hide "will" phase: tweens, pictures, home icon, sounds, timers and
  // channel 11 go, then the scene asks for its own removal.
  void leave();

  // A delayed step of the game: runs after `ms` unless the game is being left by
  // then (home touched in the very frame the step falls due goes home).
  eng::TimerId step(double ms, std::function<void()> fn);

  // False once the game is being left; every delayed step tests it.
  bool sceneActive = true;
  Prompts prompts;

 private:
  void goHome();
  std::shared_ptr<eng::Image> homeIcon_;
  eng::SceneEffect homeEffect_;
  bool homeStopsPrompt_;
};

}  // namespace tarimbo::tracing
