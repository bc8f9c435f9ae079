#include "app/startup.h"

#include <vector>

#include "app/app_context.h"
#include "app/game_menu.h"
#include "app/main_menu.h"
#include "engine/frame/runtime.h"
#include "record/register_record.h"
#include "record/static_text.h"
#include "story/register_story.h"
#include "games/paint_game.h"
#include "games/food_game.h"
#include "games/register_tracing.h"

namespace tarimbo {

namespace {

constexpr int kSuspendedChannels[] = {1, 2, 5, 11};

// Suspend pauses what plays; resume resumes it, unless a page picker holds the page paused.
// Only what the suspend paused comes back: a channel paused by the app itself (the picker
// pausing the narration as it opens) stays paused for its owner to resume.
void onSystemEvent(const std::string& type) {
  static std::vector<int> pausedBySuspend;
  auto& audio = *eng::runtime().audio;
  if (type == "applicationSuspend") {
    // A suspended app loses the microphone and may never come back: the recording is finished and kept.
    finishRecordingInProgress();
    pausedBySuspend.clear();
    for (int ch : kSuspendedChannels)
      if (audio.isChannelPlaying(ch)) {
        audio.pause(ch);
        pausedBySuspend.push_back(ch);
      }
  } else if (type == "applicationResume") {
    if (app().myData.removeTheScroll) return;
    for (int ch : pausedBySuspend) audio.resume(ch);
    pausedBySuspend.clear();
  }
}

void registerScenes() {
  registerMainMenu();
  registerGameMenu();
  registerStoryPages();
  registerRecordPages();
  registerTracingGames();
  registerPaintGame();
  registerFoodGame();
}

}  // namespace

void startApp() {
  auto& rt = eng::runtime();
  auto& ctx = app();
  // The shared state, with all its texts, and the settings.
  ctx.myData.loadContent("data/content.json");
  ctx.settings.load("data/settings.json");
  startAnalytics(ctx.settings);
  reportScreen("on load");
  rt.system.setStatusBarHidden(true);

  // First launch on this device: remembered for good, true for the whole of this run.
  if (!rt.preferences.get("firstRun")) {
    rt.preferences.set("firstRun", true);
    ctx.myData.firstTimePlaying = true;
  } else {
    ctx.myData.firstTimePlaying = false;
  }

  rt.onSystemEvent = onSystemEvent;
  rt.background = {0, 0, 0, 1};
  registerScenes();
  rt.scenes.gotoScene("mainMenu", {"fade", -1});
}

void stopApp() {
  finishRecordingInProgress();  // a recording the window was closed on is kept
  stopAnalytics();
}

nlohmann::ordered_json dumpState() { return app().myData.toJson(); }

}  // namespace tarimbo
