// The reading panel of a record page: the page's whole text in a
// grey box at the bottom of the screen, the record button that turns into a stop
// button while the microphone records, the play button that plays back what the
// child recorded for this page, and the story button that brings the text back
// after it was touched away. Its objects lie on the stage above the page; the
// page builds the panel when it is shown (`loadText`) and removes it when it is
// left.
//
// One recording file per page in the documents folder, named after the page's
// scene plus an extension fixed by the platform (`recordingFileName`). A
// recording goes to a temporary file beside it and replaces it only when it
// stops, so the file is always either the previous recording or the new one.
#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/recorder.h"
#include "engine/audio/voice_slot.h"
#include "engine/display/display.h"
#include "engine/frame/timers.h"
#include "record/page_narration.h"
#include "record/word_times.h"

namespace tarimbo {

// The recording's file name for the page's scene name: ".aif" in the simulator and
// on "iPhone OS", ".wav" on "Android", the bare name on any other platform.
std::string recordingFileName(const std::string& recordName, const std::string& environment,
                              const std::string& platformName);

enum class Folder { Resource, Documents };
// Whether `name` can be opened for reading in `folder`.
bool fileExists(const std::string& name, Folder folder = Folder::Resource);

// The child's recording playing on channel 1: the one holder of its stream.
class OwnVoice {
 public:
  ~OwnVoice() { dispose(); }
  // Streams `name` from the documents folder, once; `onCompleted` runs only when it
  // plays to its end, after the stream has been released.
  void play(const std::string& name, std::function<void()> onCompleted);
  // Stops channel 1 and releases the stream (`disposeCurrentAudio`).
  void dispose();
  bool held() const { return slot_.holds(); }

 private:
  eng::VoiceSlot slot_;
};

class StaticText {
 public:
  static constexpr float kFontSize = 19, kButtonSize = 50;
  static constexpr const char* kFont = "SolaimanLipiNormal";
  static constexpr double kRecordLimitMs = 60000;
  static constexpr int kSampleRate = 22050;

  // `loadText`: builds the panel for the page's `text`; `recordName` is the page's scene name;
  // `narration`, the page's narration, is what the child's reading is matched against.
  StaticText(const std::string& text, const std::string& recordName, NarrationSource narration = {});
  ~StaticText();  // removes whatever of the panel is still on the stage
  StaticText(const StaticText&) = delete;
  StaticText& operator=(const StaticText&) = delete;

  // The panel on screen, if any (one at a time).
  static StaticText* current();

  // What the page calls when it is left.
  void cancelTimer();                     // the running recording's limit timer
  void disposeCurrentAudio();             // stops channel 1 and releases the playback stream
  static void cancelTransitionsStatic();  // every transition of the app, not only the panel's
  eng::Recorder* r() { return r_.get(); }  // the recorder of the running or last recording
  void removeObjects();                   // `myText`, `myRectangle`, `recordGroup`, `playBtn`, `storyBtn`

  // The recording ends as by the stop button (also on a suspend: the microphone
  // is taken from a suspended app, and the file must be whole).
  void finishRecording();

  bool isRecording() const { return isRecording_; }
  bool isPlayingOwnVoice() const { return isPlayingOwnVoice_; }
  int currentButton() const { return currentButton_; }
  const std::string& recordFileName() const { return recordFileName_; }

  std::shared_ptr<eng::DisplayObject> myText() const { return myText_; }
  // The text's words, when they light up with the child's reading (else empty).
  const std::vector<std::shared_ptr<eng::Text>>& words() const { return words_; }
  std::shared_ptr<eng::Rect> myRectangle() const { return myRectangle_; }
  std::shared_ptr<eng::Group> recordGroup() const { return recordGroup_; }
  std::shared_ptr<eng::Image> playBtn() const { return playBtn_; }
  std::shared_ptr<eng::Image> storyBtn() const { return storyBtn_; }

 private:
  void buildText(const std::string& text);
  std::shared_ptr<eng::Group> buildWords(const std::string& text);
  // The child's words, red one by one as the playback reaches them.
  void workOutWordTimes();
  std::shared_ptr<const eng::Narration> loadNarration() const;
  void startHighlight();
  void followPlayback(double nowMs);
  void endHighlight();
  void buildButtons();
  void attachRecordIt();
  void detachRecordIt();
  bool recordIt(const eng::TouchEvent& e);
  void startRecording();
  void swapTo(int button, float scale, float y);
  bool playOwnVoice(const eng::TouchEvent& e);
  void noRecordingHint();
  void buttonShrink(const std::shared_ptr<eng::Image>& image);
  bool textBoxFunction(const eng::TouchEvent& e);
  bool storyButton(const eng::TouchEvent& e);
  void stopRecorderListener();
  // Wraps a callback so that it does nothing once the panel is gone.
  std::function<void()> guard(std::function<void()> fn) const;
  eng::TouchHandler handler(bool (StaticText::*method)(const eng::TouchEvent&));

  std::string recordFileName_;
  bool isRecording_ = false, isPlayingOwnVoice_ = false;
  bool abandoned_ = false;  // the running recording ended by itself; its controls are going back
  bool swapping_ = false;  // the record and stop images are changing places
  bool hinting_ = false;   // the no-recording hint is running
  int currentButton_ = 1;
  std::unique_ptr<eng::Recorder> r_;
  eng::TimerId speechTimer_ = 0;
  uint64_t recorderListener_ = 0;
  int recordedFrames_ = 0;  // frames the recorder has run this recording
  OwnVoice ownVoice_;

  std::string text_;
  NarrationSource narration_;
  // Decoded once, during the first recording (none when it cannot be read).
  std::optional<std::shared_ptr<const eng::Narration>> pageNarration_;
  std::vector<std::shared_ptr<eng::Text>> words_;
  std::optional<WordTimes> wordTimes_;
  std::unique_ptr<WordTimesJob> wordTimesJob_;
  uint64_t highlightListener_ = 0;
  double playedMs_ = 0, lastFrameMs_ = 0;
  size_t nextWord_ = 0, litWords_ = 0;

  std::shared_ptr<eng::DisplayObject> myText_;
  std::shared_ptr<eng::Rect> myRectangle_;
  std::shared_ptr<eng::Group> recordGroup_;
  std::shared_ptr<eng::Image> recordBtns_[2];  // record, stop
  std::shared_ptr<eng::Image> playBtn_, storyBtn_;
  float playY_ = 0, recordingBtnYPos_ = 0, recordPgeBtnY_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app is being suspended or is ending: a recording in progress is finished and kept.
void finishRecordingInProgress();

}  // namespace tarimbo
