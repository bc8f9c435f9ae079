#include "app/startup.h"

#include <vector>

#include "shared/app_context.h"
#include "shared/gates.h"
#include "app/game_menu.h"
#include "app/main_menu.h"
#include "engine/frame/runtime.h"
#include "record/record_page.h"
#include "record/register_record.h"
#include "record/static_text.h"
#include "story/register_story.h"
#include "games/paint_game.h"
#include "games/food_game.h"
#include "games/register_tracing.h"

namespace tarimbo {

namespace {

// Suspend pauses what plays; resume brings back only what the suspend paused (a
// channel the app paused itself, like the narration under the picker, stays with its
// owner), and while a page picker is on screen only once it has gone.
void onSystemEvent(eng::AppEvent event) {
  if (event == eng::AppEvent::Suspend) {
    // A suspended app loses the microphone and may never come back: the recording is finished and kept.
    finishRecordingInProgress();
    gates::suspend();
  } else if (event == eng::AppEvent::Resume) {
    gates::resume();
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
  removeUnfinishedRecordings();
  startAnalytics(ctx.settings);
  reportScreen("on load");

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
