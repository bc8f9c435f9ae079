// The app's shared world: the state table `myData`, the few globals that pass
// values between modules, and the app's settings. One per run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/my_data.h"
#include "engine/display/display.h"
#include "engine/frame/runtime.h"

namespace tarimbo {

struct Settings {
  std::string contactEmail, partnerUrl, analyticsTrackingId, analyticsUrl, packageId;
  // Usage statistics are collected only when a collector is configured and this is on.
  bool analyticsEnabled = true;
  // The record book lights up each word as the child's own recording reaches it.
  bool ownVoiceHighlight = true;
  // A missing, oversized or broken file is a `warn` and leaves every setting as it is.
  void load(const std::string& resourcePath);
  // The same from the file's text; `name` names it in the warning.
  void loadText(const std::string& text, const std::string& name);
};

struct AppContext {
  MyData myData;
  Settings settings;

  // ---- globals shared between modules
  float deviceWidth = 480;                      // x of the visible right screen edge
  bool pauseCheck = false;                      // channel 1 was interrupted and must be resumed or released
  std::vector<std::weak_ptr<eng::DisplayObject>> staticImages;  // the scene's still pictures
  std::function<void()> coveringRectangleLeave;  // the open page picker's closing handler

  // The scene on screen, as the module named by `currentPlayPage` returns it.
  eng::Scene* currentScene() const;
};

AppContext& app();

// The back-key handler `onKeyEvent`: one installed at a time.
void installKeyHandler(std::function<bool(const eng::KeyEvent&)> onKeyEvent);
void uninstallKeyHandler();

// A scene's `onKeyEvent`: acts on the back key's "up" only (and reports only that as handled).
// On the main menu it ends the app, whoever installed it; otherwise it runs the scene's back
// action, which does nothing once that scene has gone.
std::function<bool(const eng::KeyEvent&)> backKeyHandler(const eng::Scene& scene, std::function<void()> backAction);

// Starts the usage-statistics client with the app's settings (live mode, no debugging);
// stopAnalytics() ends its worker before the app goes.
void startAnalytics(const Settings& settings);
void stopAnalytics();
// Usage statistics: a screen name, or an event of three texts (a game completed).
void reportScreen(const std::string& name);
void reportEvent(const std::string& category, const std::string& action, const std::string& label);

// The audio suffix for this platform: ".ogg" in the simulator and on Android, ".m4a" on iOS,
// and none elsewhere.
std::optional<std::string> platformAudioType();
// A sound's resource path: its name plus `audioFileType` (".ogg" before the main menu has set it).
std::string soundPath(const std::string& name);

}  // namespace tarimbo
