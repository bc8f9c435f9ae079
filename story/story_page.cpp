/*
 * Runs a read-mode page from creation to removal. create builds the picture and buttons, show
 * places them and loads the text strip, and enableSwipe, part of the strip's host interface, opens
 * the controls. A swipe, the home button or the back key leaves through leaveBy, which locks the
 * gates and holds the reading before the scene changes; hide then tears the page down and writes
 * the history. The picker path runs from pageEvent through playTapListener to pickerClosed. Both
 * paths share app().pauseCheck, which records that a reading was held.
 */
#include "story/story_page.h"

#include <cmath>

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/backdrop.h"
#include "shared/gates.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/base/trace.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
constexpr float kButtonSize = 50, kHomeY = 30;
constexpr float kSwipeMin = 50;
constexpr double kPictureFadeMs = 800, kButtonFadeMs = 1100, kPageFadeMs = 300;
// The two run one after the other, so closing the picker takes 1500 ms before the page's gates are
// released.
constexpr double kPickerSlideOutMs = 1000, kCoverFadeOutMs = 500;
constexpr double kShowTextArriveMs = 1000, kShowTextLeaveMs = 800, kShowTextReleaseMs = 600;

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }
using eng::touchEnded;


}  // namespace

// ---- StoryPage: what both modes share

StoryPage::StoryPage(const PageEntry& entry, PagePicker& picker)
    : entry_(entry), picker_(picker), contents_(*this, *this, entry.contents) {}

// currentPlayPage, set here, is what the picker later compares with its scene names to centre the
// strip and to recognise the current page's thumbnail.
void StoryPage::beginCreate(bool readMode) {
  auto& d = data();
  gates::pageEntered();
  if (readMode) gates::playOnStart(true);
  if (entry_.number == 1) audio().stop(kThemeChannel);  // the main menu's theme
  uninstallKeyHandler();
  reportScreen(entry_.screenName);
  if (entry_.contents.drawsFirstSpeaker) drawFirstSpeaker();
  d.currentPlayPage = entry_.scene;
  // Placement references, read by the actors as they are loaded.
  const auto& scr = eng::screen();
  tableX = kCx + 80;
  tableY = eng::Letterbox::kContentHeight - 50;
  p3RefX = scr.right() - 180;
  p3RefY = scr.bottom() - 62;
}

void StoryPage::buildPage() {
  auto bg = newBackdrop(entry_.background, 570, 380, kCx, kCy, view());
  bg->name = "background";
  homeBtn_ = makeButton("homeBtn", "img/home-icon.png");
  homeBtn_->alpha = 1;
  homeBtn_->y = kHomeY;
  // The list is app-wide, so the previous page's entries must go before this page's contents are
  // built; otherwise the fades would run over them too.
  app().staticImages.clear();
  contents_.build(entry_.contents.body);
}

std::shared_ptr<eng::Image> StoryPage::makeButton(const char* name, const char* file) {
  auto b = eng::newImageRect(file, kButtonSize, kButtonSize, &view());
  b->name = name;
  b->alpha = 0;
  return b;
}

void StoryPage::fadeInStaticImages() {
  for (auto& w : app().staticImages)
    if (auto img = w.lock()) tweenTo(img, eng::alphaTo(1, kPictureFadeMs));
}

void StoryPage::enableFirstTime() {
  const auto& scr = eng::screen();
  // The swipe area watches every touch on the page and consumes none.
  swipeArea_ = eng::newRect(kCx, kCy, scr.right() - scr.left(), scr.bottom() - scr.top(), &view());
  swipeArea_->name = "mySwipeRectangle";
  swipeArea_->fill = {0.2f, 0.2f, 0.2f, 1};
  swipeArea_->alpha = 0.01f;
  swipeArea_->touch = [this](const eng::TouchEvent& e) { return swipeTouch(e); };
  gates::pageControlsOpen();
  contents_.enableFirstTime();
}

// Runs again on each enableSwipe, which gives the home button back the handler that goToHome takes
// away.
void StoryPage::attachControls() {
  if (pageBtn_) pageBtn_->touch = [this](const eng::TouchEvent& e) { return pageEvent(e); };
  if (homeBtn_) homeBtn_->touch = [this](const eng::TouchEvent& e) { return goToHome(e); };
  installKeyHandler(backKeyHandler(*this, [this] { backAction(); }));
}

// A touch that began while the gates were shut never sets tracking_, so lifting the finger after
// they open turns no page.
bool StoryPage::swipeTouch(const eng::TouchEvent& e) {
  if (!gates::pageAnswers()) return false;
  switch (e.phase) {
    case eng::Phase::Began:
      tracking_ = true;
      swipeStart_ = {e.x, e.y};
      break;
    case eng::Phase::Ended:
      swipeEnd_ = {e.x, e.y};
      checkSwipe();
      tracking_ = false;
      break;
    case eng::Phase::Cancelled:
      tracking_ = false;
      break;
    case eng::Phase::Moved:
      break;
  }
  return false;
}

// A swipe must be more sideways than vertical and longer than 50 points. From (300, 100) to (240,
// 120), dx is 60 and dy 20, so it counts, and as the finger went left it leads to the next page. A
// dx of exactly 50, or one equal to dy, is ignored.
void StoryPage::checkSwipe() {
  if (!tracking_) return;
  float dx = std::fabs(swipeEnd_.x - swipeStart_.x), dy = std::fabs(swipeEnd_.y - swipeStart_.y);
  if (dx <= dy || dx <= kSwipeMin) return;
  turnTo(swipeStart_.x > swipeEnd_.x ? entry_.next : entry_.previous);
}

void StoryPage::turnTo(const std::string& target) { leaveBy(gates::Leave::Swipe, target); }

// The hold must come before the scene change, because hide reads the pauseCheck it sets when
// deciding whether to dispose of the narration.
void StoryPage::leaveBy(gates::Leave how, const std::string& target) {
  gates::lockForLeaving(how);
  holdForLeave();
  leavePage(target);
}

void StoryPage::holdForLeave() {
  if (audio().isChannelPlaying(kNarrationChannel)) app().pauseCheck = true;
}

// pauseCheck is set only if something was really paused, so pickerClosed does not resume a reading
// that was never running.
void StoryPage::holdForPicker() {
  if (!audio().isChannelPlaying(kNarrationChannel)) return;
  audio().pause(kNarrationChannel);
  app().pauseCheck = true;
}

void StoryPage::resumeAfterPicker() { audio().resume(kNarrationChannel); }

void StoryPage::leavePage(const std::string& target) {
  for (auto& w : app().staticImages)
    if (auto img = w.lock()) tweenTo(img, eng::alphaTo(0, kPictureFadeMs));
  contents_.fadeOutBoard(kPictureFadeMs);
  // The scene changes at once; the hide that follows releases the page.
  if (target == "mainMenu")
    eng::runtime().scenes.gotoScene(target, {"none", 0});
  else
    eng::runtime().scenes.gotoScene(target, {"fade", kPageFadeMs});
}

bool StoryPage::goToHome(const eng::TouchEvent& e) {
  if (!touchEnded(e) || !gates::mayGoHome()) return true;
  homeBtn_->touch = nullptr;  // it cannot act twice
  leaveBy(gates::Leave::Home, "mainMenu");
  return true;
}

// Steps back through the history that pushHistory writes. After pages 1 and 2, pageTracker is 3 on
// page 3; back makes it 2 and opens previousPage[2], the second page. With no entry at that number
// it goes to the main menu. pushOnLeave_ is cleared so that hide does not record this page and
// move the tracker forward again.
void StoryPage::backAction() {
  auto& d = data();
  uninstallKeyHandler();
  pushOnLeave_ = false;
  int at = d.pageTracker.value_or(1) - 1;
  d.pageTracker = at;
  auto it = d.previousPage.find(at);
  leaveBy(gates::Leave::Other, it != d.previousPage.end() ? it->second : std::string("mainMenu"));
}

bool StoryPage::pageEvent(const eng::TouchEvent& e) {
  if (!touchEnded(e) || !gates::mayOpenPicker()) return true;
  gates::openPicker();
  // An existing strip means the picker is already up, and it is not built a second time.
  if (!picker_.scrollPage()) {
    holdForPicker();
    picker_.homeMenu(*this, *this);
  }
  return true;
}

// Does nothing until the picker is fully open, and closePicker shuts that gate at once, so
// repeated taps start one slide-out. The strip's removal waits for the tween to end.
bool StoryPage::playTapListener() {
  if (!gates::pickerIsOpen()) return true;
  gates::closePicker();
  auto strip = picker_.scrollPage();
  if (!strip) {
    pickerClosed();
    return true;
  }
  eng::TweenParams p = eng::alphaTo(0, kPickerSlideOutMs, [this] { pickerClosed(); });
  p.x = eng::Letterbox::kContentWidth / 2;
  p.y = eng::Letterbox::kContentHeight + strip->height / 2;
  tweenTo(strip, std::move(p));
  return true;
}

// The reading resumes as soon as the strip is gone, while the page's gates wait for the cover to
// fade. pauseCheck is cleared first so that a later hide does not mistake it for a hold made on
// leaving.
void StoryPage::pickerClosed() {
  if (app().pauseCheck) {
    app().pauseCheck = false;
    resumeAfterPicker();
  }
  gates::pickerGone();
  // From here scrollPage() is null, which is what lets pageEvent build a new strip next time.
  picker_.removeStrip();
  auto release = [this] {
    gates::releaseAfterPicker();
    picker_.dismiss();  // the faded cover goes too
  };
  if (auto cover = picker_.myCoveringRectangle())
    tweenTo(cover, eng::alphaTo(0, kCoverFadeOutMs, release));
  else
    release();
}

void StoryPage::releaseActors() {
  contents_.removeActors();
  // A page sound that no actor's clean-up released goes now.
  data().channel2audio.release();
}

// On a first visit with no tracker set, page 1 is stored under 1 and the tracker becomes 2; page 2
// is then stored under 2 and the tracker becomes 3. The tracker thus names the next free slot.
void StoryPage::pushHistory() {
  if (!pushOnLeave_) return;
  auto& d = data();
  int at = d.pageTracker.value_or(1);
  d.previousPage[at] = entry_.scene;
  d.pageTracker = at + 1;
}

// ---- ReadPage: the strip, the narration and the play buttons

void ReadPage::create() {
  beginCreate(true);
  buildPage();
  nextBtn_ = makeButton("nextBtn", "img/play.png");
  pageBtn_ = makeButton("pageBtn", "img/book.png");
  playStoryBtn_ = makeButton("playStoryBtn", "img/up-icon.png");
  playStoryBtn_->x = kCx;
  // Parked half a button height below the bottom edge, out of sight until playAgainButton brings
  // it up.
  playStoryBtn_->y = eng::screen().bottom() + kButtonSize / 2;
  nextBtn_->touch = [this](const eng::TouchEvent& e) { return playAudio(e); };
  playStoryBtn_->touch = [this](const eng::TouchEvent& e) { return playAgain(e); };
  contents_.build(entry_.contents.afterButtons);
}

void ReadPage::show(eng::ScenePhase phase) {
  if (phase != eng::ScenePhase::Will) return;
  auto& d = data();
  contents_.showFirstBoard();
  fadeInStaticImages();
  contents_.build(entry_.contents.atShow);
  loadText();
  // The buttons line up with the text strip's centre when it is known, else with the middle of a
  // strip lying on the bottom edge.
  float y = static_cast<float>(d.storyScrollCenter.value_or(eng::screen().bottom() - scroll::kStripHeight / 2));
  pageBtn_->x = static_cast<float>(d.pageBtnPos.value_or(455));
  pageBtn_->y = y;
  nextBtn_->x = static_cast<float>(d.nextBtnPos.value_or(25));
  nextBtn_->y = y;
  homeBtn_->x = nextBtn_->x;
  // Half opacity: the play button is not available yet.
  tweenTo(nextBtn_, eng::alphaTo(0.5f, kButtonFadeMs));
  tweenTo(pageBtn_, eng::alphaTo(1, kButtonFadeMs));
}

// Page numbers start at 1 and the array at 0: page 3 reads pages[2] but plays "media/page3voice".
void ReadPage::loadText() {
  const auto& page = data().pages[static_cast<size_t>(entry_.number - 1)];
  strip_.loadScroll(page.text, page.times, soundPath("media/page" + std::to_string(entry_.number) + "voice"),
                   *this);
}

// The swipe area and the actors must be set up once per page object, while the controls are
// attached on each call.
void ReadPage::enableSwipe() {
  if (firstShow_) {
    firstShow_ = false;
    enableFirstTime();
  }
  attachControls();
}

// Stops the word highlighting but leaves the sound itself alone; hide disposes of the audio.
void ReadPage::holdForLeave() {
  if (!audio().isChannelPlaying(kNarrationChannel)) return;
  strip_.pauseWordTimer();
  app().pauseCheck = true;
}

// The narration and its highlighting stop together, and so does a reading that
// is about to start, so nothing is read out under the picker.
void ReadPage::holdForPicker() {
  bool playing = audio().isChannelPlaying(kNarrationChannel);
  if (!playing && !strip_.startPending()) return;
  if (playing) audio().pause(kNarrationChannel);
  strip_.pauseWordTimer();
  app().pauseCheck = true;
}

void ReadPage::resumeAfterPicker() {
  audio().resume(kNarrationChannel);
  strip_.resumeWordTimer();
}

bool ReadPage::playAudio(const eng::TouchEvent& e) {
  auto& d = data();
  if (!touchEnded(e) || gates::inputHeld()) return true;
  // While a voice sounds, or while the strip is on its way, nothing could start:
  // the press is ignored rather than locking the page.
  if (gates::voiceSounding()) return true;
  // A press counts in two states: the strip rests at its centre and is read again from there, or
  // it is gone and marked as away, and a new one is loaded. A strip in motion, or none without
  // that mark, is ignored. The 0.01 tolerance absorbs rounding between the float position and the
  // stored centre.
  auto strip = strip_.storyScrollView();
  bool rests = strip && d.storyScrollCenter && std::fabs(strip->y - *d.storyScrollCenter) < 0.01f;
  if (!rests && (strip || !gates::stripAway())) return true;
  gates::readingRequested();
  nextBtn_->alpha = 0.5f;
  gates::playOnStart(true);
  if (rests) {
    strip_.beginStoryScroll();
  } else {
    // Cleared before loading, so a second press cannot take this branch again while the new strip
    // is being brought in.
    gates::setStripAway(false);
    sendShowTextAway();
    loadText();
  }
  return true;
}

// Brings the text back with playOnStart off, whereas playAudio loads it with the flag on. Input is
// held first so that neither button can start a second load meanwhile.
bool ReadPage::playAgain(const eng::TouchEvent& e) {
  if (!touchEnded(e) || gates::leaving() || gates::inputHeld()) return true;
  gates::holdInput();
  sendShowTextAway();
  gates::playOnStart(false);
  loadText();
  return true;
}

void ReadPage::sendShowTextAway() {
  eng::TweenParams p = eng::alphaTo(0, kShowTextLeaveMs);
  p.x = kCx;
  p.y = eng::screen().bottom() + kButtonSize / 2;
  tweenTo(playStoryBtn_, std::move(p));
}

// Input is released 600 ms after the button's 1000 ms arrival, 1600 ms in all. Leaving is checked
// at both points because the page may start to go during either wait, and input must then stay
// held.
void ReadPage::playAgainButton() {
  eng::TweenParams p = eng::alphaTo(1, kShowTextArriveMs, [this] {
    if (gates::leaving()) return;
    delay(kShowTextReleaseMs, [] {
      if (!gates::leaving()) gates::releaseInput();
    });
  });
  p.x = kCx;
  p.y = static_cast<float>(data().storyScrollCenter.value_or(eng::screen().bottom() - scroll::kStripHeight / 2));
  tweenTo(playStoryBtn_, std::move(p));
}

// Runs for every way of leaving, including a picker choice that never passed through leaveBy, so
// it locks the gates itself.
void ReadPage::hide(eng::ScenePhase phase) {
  if (phase != eng::ScenePhase::Will) return;
  gates::lockForLeaving();
  // A picker left open (the back key) goes with its page.
  picker_.dismiss();
  killClock();
  for (auto* b : {&nextBtn_, &pageBtn_, &playStoryBtn_})
    if (*b) (*b)->removeSelf();
  strip_.cancelDelayNextBtn();
  gates::recordingRuns(false);  // read mode records nothing
  // pauseCheck also covers a reading that was held and no longer counts as active, so it must be
  // tested before the next line clears it.
  if (audio().isChannelActive(kNarrationChannel) || app().pauseCheck) strip_.disposeCurrentAudio();
  app().pauseCheck = false;
  strip_.killStoryScrollView();
  contents_.removeBlockers();
  releaseActors();
  pushHistory();
  // Kept last, so that no member is used after the scene manager has been told to drop this page.
  eng::runtime().scenes.removeScene(this);
}

// ---- the six pages

const PageEntry& readPage(int number) {
  static const PageEntry pages[6] = {
      {1, "firstPage1", "story page 1", "img/page1/bg-p1.png", "secondPage1", "mainMenu", readModeContents(1)},
      {2, "secondPage1", "story page 2", "img/page2/bg-p2.png", "thirdPage1", "firstPage1", readModeContents(2)},
      {3, "thirdPage1", "story page 3", "img/page3/bg-p3.png", "fourthPage1", "secondPage1", readModeContents(3)},
      {4, "fourthPage1", "story page 4", "img/page4/bg-p4.png", "fifthPage1", "thirdPage1", readModeContents(4)},
      {5, "fifthPage1", "story page 5", "img/page5/bg-p5.png", "sixthPage1", "fourthPage1", readModeContents(5)},
      {6, "sixthPage1", "story page 6", "img/page6/bg-p6.png", "mainMenu", "fifthPage1", readModeContents(6)},
  };
  return pages[std::clamp(number, 1, 6) - 1];
}

}  // namespace tarimbo
