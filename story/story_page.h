// The story pages. `StoryPage` is what every page of both storybook modes
// shares: the gates, swipes, home button, back key, page button with its
// picker, `leavePage`, the history and the page's contents. `ReadPage` adds the
// read mode's text strip, narration, play and show-text buttons; the six
// read-mode scenes `firstPage1` ... `sixthPage1` are one `ReadPage` each, driven
// by the table of the six pages.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "actors/actor.h"
#include "shared/gates.h"
#include "engine/display/display.h"
#include "engine/frame/runtime.h"
#include "engine/frame/scenes.h"
#include "story/page_contents.h"
#include "story/page_picker.h"
#include "story/text_strip.h"

namespace tarimbo {

struct PageEntry {
  int number;              // 1..6
  const char* scene;       // `firstPage1`
  const char* screenName;  // "story page 1"
  const char* background;  // 570 × 380, centred
  const char* next;        // a swipe to the left goes here
  const char* previous;    // a swipe to the right
  const PageContentsTable& contents;
};

class StoryPage : public eng::Scene, public PageHost, public PickerHost {
 public:
  StoryPage(const PageEntry& entry, PagePicker& picker);

  const PageEntry& entry() const { return entry_; }
  PageContents& contents() { return contents_; }

  // PageHost: what the actors reach.
  eng::Group& sceneGroup() override { return view(); }
  void changeBoard() override { contents_.changeBoard(); }
  void starIsDone() override { contents_.starIsDone(); }
  void triggerKingTouch() override { contents_.triggerKingTouch(); }
  void triggerQueenTouch() override { contents_.triggerQueenTouch(); }
  void kingEatingAnimation() override { contents_.kingEatingAnimation(); }
  void queenEatingAnimation() override { contents_.queenEatingAnimation(); }

  // PickerHost: closes the picker once it is fully open.
  bool playTapListener() override;

 protected:
  // Create, first part: flags, analytics, `currentPlayPage`, placement references.
  void beginCreate(bool readMode);
  // The background and the home button, then the contents below the page's buttons.
  void buildPage();
  std::shared_ptr<eng::Image> makeButton(const char* name, const char* file);
  // The first show of the visit: the swipe area, the actors and the page's touch areas.
  void enableFirstTime();
  // Every show: the page button, the home button and the back key answer.
  void attachControls();
  void fadeInStaticImages();

  void leavePage(const std::string& target);
  // Leaving by a swipe, home or the back key: the gates lock, the reading holds, the scene changes.
  void leaveBy(gates::Leave how, const std::string& target);
  void killClock() { contents_.killClock(); }
  void releaseActors();
  void pushHistory();

  // What leaving or the picker holds of the mode's sound on channel 1.
  virtual void holdForLeave();
  virtual void holdForPicker();
  virtual void resumeAfterPicker();

  const PageEntry& entry_;
  PagePicker& picker_;
  PageContents contents_;
  bool pushOnLeave_ = true;
  bool firstShow_ = true;
  std::shared_ptr<eng::Image> homeBtn_, pageBtn_;
  std::shared_ptr<eng::Rect> swipeArea_;

 private:
  bool swipeTouch(const eng::TouchEvent& e);
  void checkSwipe();
  void turnTo(const std::string& target);
  bool goToHome(const eng::TouchEvent& e);
  bool pageEvent(const eng::TouchEvent& e);
  void backAction();
  void pickerClosed();

  bool tracking_ = false;
  eng::Point swipeStart_{}, swipeEnd_{};
};

class ReadPage : public StoryPage, public scroll::StripHost {
 public:
  using StoryPage::StoryPage;

  void create() override;
  void show(eng::ScenePhase phase) override;
  void hide(eng::ScenePhase phase) override;

  // StripHost
  void enableSwipe() override;
  void playAgainButton() override;
  std::shared_ptr<eng::DisplayObject> nextBtn() override { return nextBtn_; }

 protected:
  void holdForLeave() override;
  void holdForPicker() override;
  void resumeAfterPicker() override;

 private:
  void loadText();
  bool playAudio(const eng::TouchEvent& e);
  bool playAgain(const eng::TouchEvent& e);
  void sendShowTextAway();

  std::shared_ptr<eng::Image> nextBtn_, playStoryBtn_;
  scroll::TextStrip strip_;  // the page's words and their reading
};

// The table of the six read-mode pages.
const PageEntry& readPage(int number);

}  // namespace tarimbo
