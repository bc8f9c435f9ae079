/*
 * Keeps the state shared by the whole process and the small services around it: settings read from
 * JSON, the back key, the usage statistics client and the choice of audio suffix. The context and
 * the client are each created on first use. startAnalytics() copies what it needs from the
 * settings, so they must be loaded before it is called, and later changes to them do not reach the
 * client.
 */
#include "shared/app_context.h"

#include "engine/services/analytics.h"
#include "engine/services/resources.h"
#include "engine/base/trace.h"
#include "engine/base/json_guard.h"

namespace tarimbo {

AppContext& app() {
  static AppContext* ctx = new AppContext();  // lives as long as the process: late callbacks may reach it
  return *ctx;
}

namespace {
// The settings are a few short texts and flags.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kMaxSettingsDepth = 8;
}  // namespace

void Settings::load(const std::string& resourcePath) {
  auto raw = eng::resources().readText(resourcePath, kMaxSettingsBytes);
  if (!raw) {
    eng::trace().warn("settings file " + resourcePath + " is missing or too big; using no settings");
    return;
  }
  loadText(*raw, resourcePath);
}

// Checks the size again because it can be called without load(). Text that is too long becomes a
// null value and so takes the same path as broken JSON.
void Settings::loadText(const std::string& text, const std::string& name) {
  auto j = text.size() <= kMaxSettingsBytes ? eng::parseJsonGuarded(text, kMaxSettingsDepth) : nlohmann::json();
  if (!j.is_object()) {
    eng::trace().warn("settings file " + name + " is broken; using no settings");
    return;
  }
  // Each key is judged alone: one that is absent or of another type leaves its field as it was,
  // and the rest are still read.
  auto get = [&](const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
  };
  get("contactEmail", contactEmail);
  get("partnerUrl", partnerUrl);
  get("analyticsTrackingId", analyticsTrackingId);
  get("analyticsUrl", analyticsUrl);
  get("packageId", packageId);
  // Only a JSON true or false counts. With "analyticsEnabled": "false", a string, the flag keeps
  // its earlier value, which is true by default.
  auto flag = [&](const char* key, bool& out) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) out = it->get<bool>();
  };
  flag("analyticsEnabled", analyticsEnabled);
  flag("ownVoiceHighlight", ownVoiceHighlight);
}

eng::Scene* AppContext::currentScene() const {
  if (!myData.currentPlayPage) return nullptr;
  return eng::runtime().scenes.find(*myData.currentPlayPage);
}

std::function<bool(const eng::KeyEvent&)> backKeyHandler(const eng::Scene& scene, std::function<void()> backAction) {
  // The handler keeps this guarded action and not `scene` itself, so it can stay installed after
  // the scene has gone.
  auto guarded = scene.guard(std::move(backAction));
  return [guarded](const eng::KeyEvent& e) {
    if (e.keyName != "back" || e.phase != eng::KeyPhase::Up) return false;
    auto& rt = eng::runtime();
    // Asked when the key is released, not when the handler is made, so the scene current at that
    // moment decides.
    if (rt.scenes.currentName() == "mainMenu") {
      rt.system.exit();
    } else {
      guarded();
    }
    return true;
  };
}

namespace {
// screen(), event() and shutdown() are called on this client even when startAnalytics() returned
// early and never called init().
eng::Analytics& analytics() {
  static eng::Analytics client;
  return client;
}
}  // namespace

void startAnalytics(const Settings& settings) {
  // Off: the client is never started, so screen names and events are traced and go nowhere,
  // not even into a queue on the device.
  if (!settings.analyticsEnabled || settings.analyticsUrl.empty()) return;
  // Children's usage goes over TLS or not at all.
  if (settings.analyticsUrl.rfind("https://", 0) != 0) {
    // At most 200 characters of the address are quoted, which bounds the length of the warning.
    eng::trace().warn("usage statistics off: the collector " + settings.analyticsUrl.substr(0, 200) +
                      " is not an https: address");
    return;
  }
  eng::AnalyticsSettings s;
  s.trackingId = settings.analyticsTrackingId;
  s.appName = "Tarimbo Shapes";
  s.packageId = settings.packageId;
  s.collectorUrl = settings.analyticsUrl;
  s.documentsDir = eng::runtime().system.documentsDir;
  s.live = true;
  s.debug = false;
  analytics().init(std::move(s));
}

void stopAnalytics() { analytics().shutdown(); }

// The client writes the trace line itself when it is handed the name or event.
void reportScreen(const std::string& name) { analytics().screen(name); }

void reportEvent(const std::string& category, const std::string& action, const std::string& label) {
  analytics().event(category, action, label);
}

void installKeyHandler(std::function<bool(const eng::KeyEvent&)> onKeyEvent) {
  eng::runtime().setKeyHandler(std::move(onKeyEvent));
}

void uninstallKeyHandler() { eng::runtime().clearKeyHandler(); }

std::optional<std::string> platformAudioType() {
  auto& sys = eng::runtime().system;
  // Tested before the platform name, so a simulator that calls itself "iPhone OS" gets ".ogg" and
  // not ".m4a".
  if (sys.environment == "simulator") return ".ogg";
  if (sys.platformName == "iPhone OS") return ".m4a";
  if (sys.platformName == "Android") return ".ogg";
  return std::nullopt;
}

std::string soundPath(const std::string& name) { return name + app().myData.audioFileType.value_or(".ogg"); }

}  // namespace tarimbo
