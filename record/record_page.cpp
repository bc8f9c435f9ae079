/*
 * Carries a record page from building to leaving, and holds the tables by which the record pages
 * and their recordings are found. `create` lays out the page, the first phase of `show` adds the
 * reading panel, and touches are attached only in the `Did` phase. `hide` takes it all down in its
 * `Will` phase and drops the scene. Panel and page share button positions through `myData`, and
 * the state of a recording through the gates.
 */
#include "record/record_page.h"

#include <algorithm>

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/audio/recorder.h"
#include "engine/base/trace.h"
#include "engine/frame/runtime.h"
#include "record/record_contents.h"

namespace tarimbo {

namespace {

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }

}  // namespace

void RecordPage::create() {
  beginCreate(false);
  buildPage();
  pageBtn_ = makeButton("pageBtn", "img/book.png");
  pageBtn_->alpha = 1;
  contents_.build(entry_.contents.afterButtons);
}

void RecordPage::show(eng::ScenePhase phase) {
  if (phase == eng::ScenePhase::Did) {
    enableSwipe();
    return;
  }
  auto& d = data();
  contents_.showFirstBoard();
  fadeInStaticImages();
  contents_.build(entry_.contents.atShow);
  const auto& page = d.pages[static_cast<size_t>(entry_.number - 1)];
  panel_ = std::make_unique<StaticText>(
      page.text, entry_.scene, NarrationSource{soundPath("media/page" + std::to_string(entry_.number) + "voice"), page.times});
  // The panel's constructor has just written these three positions from the size of its text box,
  // so it must run first; the fallbacks count only while a position is unset.
  pageBtn_->x = static_cast<float>(d.pageBtnPos.value_or(455));
  pageBtn_->y = static_cast<float>(d.recordPgeBtnY.value_or(245));
  homeBtn_->x = static_cast<float>(d.recordingBtnPos.value_or(25));
}

void RecordPage::enableSwipe() {
  // Input is given back once per page object; the two calls after this block run at every
  // completed show.
  if (firstShow_) {
    firstShow_ = false;
    enableFirstTime();
    gates::releaseInput();
  }
  gates::freePageButton();
  attachControls();
}

void RecordPage::hide(eng::ScenePhase phase) {
  if (phase != eng::ScenePhase::Will) return;
  gates::lockForLeaving();
  if (entry_.number == 1) uninstallKeyHandler();
  // A picker left open (the back key) goes with its page.
  picker_.dismiss();
  killClock();
  if (pageBtn_) pageBtn_->removeSelf();
  // Before `releasePanel`, so that no fade or button swap is still running on objects about to be
  // removed.
  StaticText::cancelTransitionsStatic();
  releasePanel();
  contents_.removeBlockers();
  releaseActors();
  pushHistory();
  eng::runtime().scenes.removeScene(this);
}

void RecordPage::releasePanel() {
  // The recorder is stopped directly: `finishRecording` would also start the buttons' swap and the
  // matching of words, for a panel that is going.
  if (panel_ && gates::recording()) {
    // What was recorded so far is kept.
    if (auto* rec = panel_->r()) rec->stop(eng::runtime().timers.now());
    panel_->cancelTimer();
  }
  gates::recordingRuns(false);
  // Reads `pauseCheck` before the next line clears it.
  if (panel_ && (audio().isChannelActive(kNarrationChannel) || app().pauseCheck)) panel_->disposeCurrentAudio();
  app().pauseCheck = false;
  if (panel_) panel_->removeObjects();
  // The destructor takes off the frame listeners, drops a running word-times job and turns guarded
  // callbacks into no-ops.
  panel_.reset();
}

const PageEntry& recordPage(int number) {
  static const PageEntry pages[6] = {
      {1, "recordPageOne", "record page 1", "img/page1/bg-p1.png", "recordPageTwo", "mainMenu", recordModeContents(1)},
      {2, "recordPageTwo", "record page 2", "img/page2/bg-p2.png", "recordPageThree", "recordPageOne",
       recordModeContents(2)},
      {3, "recordPageThree", "record page 3", "img/page3/bg-p3.png", "recordPageFour", "recordPageTwo",
       recordModeContents(3)},
      {4, "recordPageFour", "record page 4", "img/page4/bg-p4.png", "recordPageFive", "recordPageThree",
       recordModeContents(4)},
      {5, "recordPageFive", "record page 5", "img/page5/bg-p5.png", "recordPageSix", "recordPageFour",
       recordModeContents(5)},
      {6, "recordPageSix", "record page 6", "img/page6/bg-p6.png", "mainMenu", "recordPageFive", recordModeContents(6)},
  };
  // A number out of range lands on the nearest page: 0 gives page 1, 9 gives page 6.
  return pages[std::clamp(number, 1, 6) - 1];
}

PagePicker& pageScrollRecord() {
  static PagePicker picker({"pageScrollRecord",
                            {"recordPageOne", "recordPageTwo", "recordPageThree", "recordPageFour", "recordPageFive",
                             "recordPageSix"},
                            false});
  return picker;
}

void removeUnfinishedRecordings() {
  // Under each platform's file name: the last run may have believed it ran elsewhere.
  const std::pair<const char*, const char*> platforms[] = {{"simulator", "simulator"}, {"device", "Android"}, {"device", ""}};
  const auto& system = eng::runtime().system;
  for (int n = 1; n <= 6; ++n)
    for (auto [environment, platform] : platforms) {
      // The three rows give ".aif", ".wav" and the bare name, every form `recordingFileName` can
      // return ("iPhone OS" shares ".aif"), so 18 names are tried.
      std::string name = recordingFileName(recordPage(n).scene, environment, platform);
      if (eng::Recorder::removeUnfinished(system.documentsPath(name)))
        eng::trace().warn("removed what a recording of " + name + " cut short left behind");
    }
}

}  // namespace tarimbo
