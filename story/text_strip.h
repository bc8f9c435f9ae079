// The story text strip (`scroll`): a band at the bottom of a read-mode page that
// holds the page's words, plays the narration on the narration channel and turns
// each word red when the narrator reaches it, following the lines as it goes. Its
// state is an object of the page that shows it (TextStrip); its view lies on the
// stage above the page, belongs to no scene, and is removed by the page's
// clean-up or by a tap that sends it away.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shared/channels.h"
#include "shared/my_data.h"
#include "engine/audio/voice_slot.h"
#include "engine/display/display.h"
#include "engine/frame/timers.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/widgets.h"

namespace tarimbo::scroll {

// What the strip asks of the page that loaded it.
class StripHost {
 public:
  virtual ~StripHost() = default;
  // Word 1 of a reading is red: the page attaches its handlers.
  virtual void enableSwipe() = 0;
  // A tap sent the strip away: the page offers its show-text button.
  virtual void playAgainButton() = 0;
  // The page's play button, made fully opaque once a reading has been reset.
  virtual std::shared_ptr<eng::DisplayObject> nextBtn() = 0;
};

// The strip's size and where its lines lie, in the strip's content coordinates.
inline constexpr float kStripHeight = 85;
inline constexpr float kFirstLineY = 20, kLineStep = 40, kLineTopMargin = 25;
inline constexpr float kWordGap = 10, kLeftMargin = 5, kWordHeight = 38;
inline constexpr float kFontSize = 26;
inline constexpr const char* kFont = "SolaimanLipiNormal";
float stripWidth();  // content width minus 100

// Module load: publishes `deviceWidth`, the x of the visible right screen edge.
void init();

struct Strip;

// The strip of one read-mode page, owned by the page: the words on screen, the
// reading under way on them, its timers and its narration.
class TextStrip {
 public:
  TextStrip() = default;
  TextStrip(const TextStrip&) = delete;
  TextStrip& operator=(const TextStrip&) = delete;

  // Builds the strip for the page's text, its per-word durations (seconds) and its
  // narration file, slides it in and, 1200 ms after it rests, starts a reading.
  // Does nothing while the page is exiting or while a strip exists. `host` is the
  // page: it must remove the strip (killStoryScrollView) before it goes.
  void loadScroll(const std::string& text, const std::vector<double>& times, const std::string& soundFile,
                  StripHost& host);
  // A reading on the existing strip when the gates say the start reads aloud; otherwise only
  // releases the input.
  void beginStoryScroll();
  // Removes the strip with its words (and every timer of it); the play button may build another.
  void killStoryScrollView();
  // Stops the narration channel and releases the narration.
  void disposeCurrentAudio();

  std::shared_ptr<eng::ScrollView> storyScrollView() const;
  // The pending word tick, and the 480 ms timer that ends the reset after a reading (0: none).
  eng::TimerId wordTimer() const;
  eng::TimerId delayNextBtn() const;
  void cancelDelayNextBtn();
  // Holds the reading where it is (the pending word tick, or the pending start of
  // the narration) and lets it go on; ticks keep their schedule, shifted by the
  // time paused. The narration channel is the caller's to pause and resume with it.
  void pauseWordTimer();
  void resumeWordTimer();
  // Whether the narration is about to start (the 1200 ms wait after the slide-in).
  bool startPending() const;

 private:
  // Callbacks of a strip act only while that strip is the one on screen.
  template <class Fn>
  auto whileCurrent(const std::shared_ptr<Strip>& s, Fn fn);
  void scheduleTick(const std::shared_ptr<Strip>& sp);
  void tick(Strip& s);
  void finishReading(Strip& s);
  void hideStoryText(Strip& s);
  void tapped(const std::shared_ptr<Strip>& sp);
  void attachTouch(const std::shared_ptr<Strip>& sp);

  std::shared_ptr<Strip> strip_;
  eng::TimerId wordTimer_ = 0, delayNextBtn_ = 0;
  eng::VoiceSlot narration_;
  // The reading faded the voice channel out; shared with the narration's end, which may
  // come after the page.
  std::shared_ptr<bool> fadedChannel2_ = std::make_shared<bool>(false);
  float actualBottomY_ = eng::Letterbox::kContentHeight;  // the visible bottom edge when the strip was built
};

// A page text's words (shared/my_data.h).
using tarimbo::mysplit;

// Where the words go: centres in the strip's content, for the given rendered widths.
struct WordPlace {
  float x = 0, y = 0;
};
std::vector<WordPlace> layoutWords(const std::vector<float>& widths, float stripWidth);

}  // namespace tarimbo::scroll
