#include "record/static_text.h"

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include <SDL.h>

#include <filesystem>
#include <optional>
#include "engine/audio/sound_file.h"
#include "engine/base/files.h"
#include "engine/display/objects.h"
#include "engine/base/trace.h"
#include "engine/frame/runtime.h"
#include "engine/graphics/letterbox.h"
#include "engine/services/resources.h"
#include "engine/graphics/text_engine.h"
#include "story/text_strip.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kH = eng::Letterbox::kContentHeight;
constexpr float kTextInset = 125;      // the text is the content width less this
constexpr float kBottomGap = 20;       // text and play button sit this far above the visible bottom
constexpr float kBoxPadX = 5, kBoxPadY = 10;
constexpr float kRecordAbovePlay = 60, kStopAbovePlay = 30;
constexpr float kRecordingScale = 1.2f, kHintGrow = 0.3f;
constexpr double kSwapOutMs = 800, kSwapInMs = 1000, kPlayFadeMs = 1000, kHintMs = 100;
constexpr double kTextFadeMs = 1500, kStoryBtnMs = 1000;
constexpr const char* kRecordImages[2] = {"img/record.png", "img/stop.png"};
constexpr eng::Color kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1};

StaticText* gCurrent = nullptr;

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }
eng::Tweens& tweens() { return eng::runtime().tweens; }
double now() { return eng::runtime().timers.now(); }  // the app's time, as the frame runs it
std::string documents() { return eng::runtime().system.documentsDir; }
std::string dataPath(const std::string& name) { return eng::runtime().system.documentsPath(name); }
using eng::touchEnded;

// Starts a transition on `obj` in place of any it has: the panel's objects go one way at a time.
void tweenTo(const eng::ObjectPtr& obj, eng::TweenParams p) {
  if (!obj) return;
  tweens().cancel(obj.get());
  tweens().to(obj, std::move(p));
}

void removeObject(eng::ObjectPtr obj) {
  if (obj) obj->removeSelf();
}

// What keeps a recording file from playing, told from its header and size alone:
// a stranger's file may be of any size, and none of it is read to find out.
std::optional<std::string> recordingProblem(const std::string& path) {
  eng::SoundFileReader reader;
  if (!reader.open(path)) return "cannot be read as a sound";
  // A recording stops at the limit, at the first frame after it.
  constexpr double kSlackMs = 1000;
  double ms = reader.info().lengthMs();
  if (ms > StaticText::kRecordLimitMs + kSlackMs)
    return "lasts " + std::to_string(static_cast<long long>(ms / 1000)) + " s, longer than a recording can";
  std::error_code ec;
  auto bytes = std::filesystem::file_size(path, ec);
  if (ec || bytes > eng::Audio::kMaxFileBytes) return "is larger than a recording can be";
  return std::nullopt;
}

}  // namespace

std::string recordingFileName(const std::string& recordName, const std::string& environment,
                              const std::string& platformName) {
  if (environment == "simulator" || platformName == "iPhone OS") return recordName + ".aif";
  if (platformName == "Android") return recordName + ".wav";
  return recordName;
}

bool fileExists(const std::string& name, Folder folder) {
  if (folder == Folder::Resource) return eng::resources().exists(name);
  return eng::fileOpens(dataPath(name));
}

// ---- OwnVoice

// The slot releases the stream before it calls back; a stop (leaving the page) is not an end.
void OwnVoice::play(const std::string& name, std::function<void()> onCompleted) {
  slot_.play(audio(), audio().loadStream(name, documents()), kNarrationChannel, [onCompleted](const eng::SoundEnd& end) {
    if (end.completed && onCompleted) onCompleted();
  });
}

void OwnVoice::dispose() { slot_.release(); }

// ---- building the panel

StaticText::StaticText(const std::string& text, const std::string& recordName, NarrationSource narration)
    : narration_(std::move(narration)) {
  gCurrent = this;
  const auto& sys = eng::runtime().system;
  recordFileName_ = recordingFileName(recordName, sys.environment, sys.platformName);
  buildText(text);
  buildButtons();
}

StaticText::~StaticText() {
  if (gCurrent == this) gCurrent = nullptr;
  *alive_ = false;
  cancelTimer();
  stopRecorderListener();
  if (highlightListener_) eng::runtime().removeFrameListener(highlightListener_);
  wordTimesJob_.reset();
  ownVoice_.dispose();
  removeObjects();
}

StaticText* StaticText::current() { return gCurrent; }

std::function<void()> StaticText::guard(std::function<void()> fn) const {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a && fn) fn();
  };
}

// Handlers consume every touch, and do nothing once the panel has gone.
eng::TouchHandler StaticText::handler(bool (StaticText::*method)(const eng::TouchEvent&)) {
  return [this, method, alive = std::weak_ptr<bool>(alive_)](const eng::TouchEvent& e) {
    auto a = alive.lock();
    return a && *a ? (this->*method)(e) : true;
  };
}

void StaticText::buildText(const std::string& text) {
  const auto& scr = eng::screen();
  auto& stage = eng::runtime().scenes.stage();
  text_ = text;
  auto t = eng::newText(text, kCx, 0, kFont, kFontSize, nullptr, eng::Letterbox::kContentWidth - kTextInset);
  t->name = "myText";
  t->align = eng::TextAlign::Left;
  t->fill = kBlack;
  t->y = scr.bottom() - kBottomGap - t->height() / 2;
  t->touch = handler(&StaticText::textBoxFunction);
  myText_ = t;
  if (app().settings.ownVoiceHighlight) {
    // The same text, word by word, so each word can light up; it looks and takes touches as the text did.
    auto words = buildWords(text);
    words->x = t->x;
    words->y = t->y;
    words->touch = t->touch;
    myText_ = words;
  }

  // The box is drawn round whatever the text covers, so the text may later become a group of words.
  eng::Bounds b = myText_->contentBounds();
  myRectangle_ = eng::newRect((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, b.xMax - b.xMin + 2 * kBoxPadX,
                              b.yMax - b.yMin + 2 * kBoxPadY);
  myRectangle_->name = "myRectangle";
  // Nearly opaque: the figure behind the box (the king on page one) does not show through the text.
  myRectangle_->fill = {0.8f, 0.8f, 0.8f, 0.96f};
  myRectangle_->stroke = {0.45f, 0.45f, 0.45f, 1};
  myRectangle_->strokeWidth = 1;
  stage.insert(myRectangle_);
  stage.insert(myText_);

  auto& d = data();
  eng::Bounds box = myRectangle_->contentBounds();
  d.recordingBtnPos = (scr.left() + box.xMin) / 2;
  d.pageBtnPos = (box.xMax + scr.right()) / 2;
}

// Each word a text of its own, where the wrapped text puts it: lines from the text
// engine's own layout, words along a line by the width of what comes before them.
std::shared_ptr<eng::Group> StaticText::buildWords(const std::string& text) {
  const float wrap = eng::Letterbox::kContentWidth - kTextInset;
  auto& engine = eng::textEngine();
  eng::TextLayout layout = engine.layout(kFont, kFontSize, text, wrap);
  auto group = eng::newGroup();
  group->name = "myText";
  // The touch area of the whole text, gaps between words included.
  auto area = eng::newRect(0, 0, wrap, layout.height, group.get());
  area->name = "myTextArea";
  area->alpha = 0;
  area->isHitTestable = true;
  const float left = -wrap / 2, top = -layout.height / 2;
  size_t k = 0;
  for (size_t line = 0; line < layout.lines.size(); ++line) {
    std::string before;
    for (auto& word : scroll::mysplit(layout.lines[line].text)) {
      auto w = eng::newText(word, 0, 0, kFont, kFontSize, group.get());
      w->name = "word" + std::to_string(++k);
      w->fill = kBlack;
      w->anchorX = 0;
      w->anchorY = 0;
      w->x = left + (before.empty() ? 0 : engine.measure(kFont, kFontSize, before, 0).x);
      w->y = top + static_cast<float>(line) * layout.lineSkip;
      words_.push_back(w);
      before += word + " ";
    }
  }
  return group;
}

void StaticText::buildButtons() {
  const auto& scr = eng::screen();
  auto& stage = eng::runtime().scenes.stage();
  auto& d = data();
  const float x = static_cast<float>(*d.recordingBtnPos);
  playY_ = scr.bottom() - kBottomGap - kButtonSize / 2;

  playBtn_ = eng::newImageRect("img/play.png", kButtonSize, kButtonSize, &stage);
  playBtn_->name = "playBtn";
  playBtn_->x = x;
  playBtn_->y = playY_;
  playBtn_->touch = handler(&StaticText::playOwnVoice);

  recordingBtnYPos_ = playY_ - kRecordAbovePlay;
  recordGroup_ = eng::newGroup(&stage);
  recordGroup_->name = "recordGroup";
  for (int i = 0; i < 2; ++i) {
    auto img = eng::newImageRect(kRecordImages[i], kButtonSize, kButtonSize, recordGroup_.get());
    img->name = "recordBtns" + std::to_string(i + 1);
    img->x = x;
    img->y = recordingBtnYPos_;
    img->isVisible = false;
    recordBtns_[i] = img;
  }
  d.recordingBtnYPos = recordingBtnYPos_;
  currentButton_ = 1;
  recordBtns_[0]->isVisible = true;
  recordGroup_->touch = handler(&StaticText::recordIt);

  recordPgeBtnY_ = playY_ - kStopAbovePlay;
  d.recordPgeBtnY = recordPgeBtnY_;

  storyBtn_ = eng::newImageRect("img/up-icon.png", kButtonSize, kButtonSize, &stage);
  storyBtn_->name = "storyBtn";
  storyBtn_->x = kCx;
  storyBtn_->y = kH + kButtonSize / 2;
  storyBtn_->alpha = 0;
}

void StaticText::removeObjects() {
  removeObject(myText_);
  removeObject(myRectangle_);
  removeObject(recordGroup_);
  removeObject(playBtn_);
  removeObject(storyBtn_);
}

void StaticText::cancelTimer() {
  if (speechTimer_) eng::runtime().timers.cancel(speechTimer_);
  speechTimer_ = 0;
}

void StaticText::disposeCurrentAudio() {
  audio().stop(kNarrationChannel);
  ownVoice_.dispose();
  endHighlight();
}

void StaticText::cancelTransitionsStatic() { tweens().cancelAll(); }

// ---- recording

bool StaticText::recordIt(const eng::TouchEvent& e) {
  if (!touchEnded(e)) return true;
  // The 1000 ms of a swap and the 200 ms of the hint: a second touch cannot start a second one.
  if (swapping_ || hinting_) return true;
  if (isPlayingOwnVoice_ || audio().isChannelPlaying(kVoiceChannel)) return true;
  if (currentButton_ == 1)
    startRecording();
  else
    finishRecording();
  return true;
}

void StaticText::startRecording() {
  // The microphone first: when it cannot be had (no device, permission refused) the
  // controls stay at rest, nothing is locked, and the old recording stays as it was.
  auto recorder = std::make_unique<eng::Recorder>();
  if (!recorder->start(dataPath(recordFileName_), recordFileName_, now(), kSampleRate)) return;
  r_ = std::move(recorder);
  recordedFrames_ = 0;
  recorderListener_ = eng::runtime().addFrameListener([this, alive = std::weak_ptr<bool>(alive_)](double t) {
    if (auto a = alive.lock(); !a || !*a || !r_) return;
    r_->update(t);
    // The page's narration, which the words are matched against once the recording stops, is
    // decoded in a frame of its own: not the start's (the microphone opening) nor the stop's
    // (the file finished and kept).
    // (A window decodes it on a thread of its own once the recording stops.)
    if (++recordedFrames_ == 2 && !pageNarration_ && !WordTimesJob::decodesNarrationAside())
      pageNarration_ = loadNarration();
    // A recording the microphone or the file gave up on: the controls go back to rest
    // (after this frame's listeners, since finishing removes this one).
    if (!r_->isRecording() && isRecording_ && !abandoned_) {
      abandoned_ = true;
      eng::runtime().timers.performWithDelay(0, guard([this] { finishRecording(); }));
    }
  });
  abandoned_ = false;

  gates::holdInput();
  isRecording_ = true;
  gates::recordingRuns(true);
  speechTimer_ = eng::runtime().timers.performWithDelay(kRecordLimitMs, guard([this] {
    speechTimer_ = 0;
    finishRecording();
  }));
  swapTo(2, kRecordingScale, recordPgeBtnY_);
  tweenTo(playBtn_, eng::alphaTo(0, kPlayFadeMs));
}

// The shown image leaves, the other arrives; touches wait until it has.
void StaticText::swapTo(int button, float scale, float y) {
  swapping_ = true;
  auto from = recordBtns_[currentButton_ - 1], to = recordBtns_[button - 1];
  eng::TweenParams out = eng::alphaTo(0, kSwapOutMs, guard([this, from] {
    if (from != recordBtns_[currentButton_ - 1]) from->isVisible = false;
  }));
  out.xScale = out.yScale = scale;
  out.y = y;
  tweenTo(from, std::move(out));
  currentButton_ = button;
  to->isVisible = true;
  to->alpha = 0;
  eng::TweenParams in = eng::alphaTo(1, kSwapInMs, guard([this] { swapping_ = false; }));
  in.xScale = in.yScale = scale;
  in.y = y;
  tweenTo(to, std::move(in));
}

void StaticText::finishRecording() {
  if (!isRecording_) return;
  swapTo(1, 1, recordingBtnYPos_);
  tweenTo(playBtn_, eng::alphaTo(1, kPlayFadeMs));
  cancelTimer();
  if (r_) r_->stop(now());
  stopRecorderListener();
  isRecording_ = false;
  // A recording given up on left the old file as it was, and its word times with it.
  if (!abandoned_) workOutWordTimes();
  gates::recordingRuns(false);
  gates::releaseInput();
}

void StaticText::stopRecorderListener() {
  if (recorderListener_) eng::runtime().removeFrameListener(recorderListener_);
  recorderListener_ = 0;
}

void finishRecordingInProgress() {
  if (auto* panel = StaticText::current(); panel && panel->isRecording()) panel->finishRecording();
}

// ---- playing back

bool StaticText::playOwnVoice(const eng::TouchEvent& e) {
  if (!touchEnded(e)) return true;
  // While recording the play button is away; while the controls move it waits for them.
  if (isRecording_ || swapping_ || hinting_) return true;
  if (audio().isChannelPlaying(kVoiceChannel)) return true;
  gates::holdInput();
  playBtn_->alpha = 0.5f;
  if (isPlayingOwnVoice_) return true;
  bool playable = fileExists(recordFileName_, Folder::Documents);
  if (playable) {
    if (auto problem = recordingProblem(dataPath(recordFileName_))) {
      eng::trace().warn("recording " + recordFileName_ + " " + *problem + "; it counts as none");
      playable = false;
    }
  }
  if (!playable) {
    noRecordingHint();
    return true;
  }
  isPlayingOwnVoice_ = true;
  ownVoice_.play(recordFileName_, guard([this] {
    endHighlight();
    gates::releaseInput();
    isPlayingOwnVoice_ = false;
    playBtn_->alpha = 1;
  }));
  startHighlight();
  return true;
}

// ---- the child's words lighting up

void StaticText::workOutWordTimes() {
  if (words_.empty()) return;
  wordTimes_.reset();
  // The job belongs to the panel and goes with it, so its answer always finds the panel.
  auto done = [this](const WordTimes& t) {
    wordTimes_ = t;
    wordTimesJob_.reset();
  };
  if (WordTimesJob::decodesNarrationAside()) {
    wordTimesJob_ = std::make_unique<WordTimesJob>(documents(), recordFileName_, text_, done, narration_);
    return;
  }
  if (!pageNarration_) pageNarration_ = loadNarration();
  wordTimesJob_ = std::make_unique<WordTimesJob>(documents(), recordFileName_, text_, done, *pageNarration_);
}

std::shared_ptr<const eng::Narration> StaticText::loadNarration() const {
  return narration_.sound.empty() ? nullptr : loadPageNarration(narration_);
}

void StaticText::startHighlight() {
  if (words_.empty()) return;
  if (!wordTimes_ && !wordTimesJob_) {
    wordTimes_ = loadWordTimes(documents(), recordFileName_, words_.size());
    if (!wordTimes_) workOutWordTimes();  // made before, or by a run killed between the two files
  }
  if (highlightListener_) eng::runtime().removeFrameListener(highlightListener_);
  playedMs_ = 0;
  lastFrameMs_ = now();
  nextWord_ = 0;
  highlightListener_ = eng::runtime().addFrameListener([this, alive = std::weak_ptr<bool>(alive_)](double t) {
    if (auto a = alive.lock(); a && *a) followPlayback(t);
  });
}

// The playback's own time: it stands still while channel 1 is paused (a suspend, the picker).
void StaticText::followPlayback(double t) {
  if (!audio().isChannelPaused(kNarrationChannel)) playedMs_ += t - lastFrameMs_;
  lastFrameMs_ = t;
  if (!wordTimes_) return;  // still being worked out: the words catch up when they are
  const auto& times = wordTimes_->words;
  // A word the reading did not reach stays black; the others turn red as they are heard.
  const double heardMs = playedMs_ - audio().outputLatencyMs();
  while (nextWord_ < times.size() && nextWord_ < words_.size() &&
         (!times[nextWord_].read || heardMs >= times[nextWord_].startMs)) {
    if (times[nextWord_].read) {
      words_[nextWord_]->fill = kRed;
      ++litWords_;
      eng::trace().event("highlight", {{"index", static_cast<int>(nextWord_ + 1)}, {"color", "red"}});
    }
    ++nextWord_;
  }
}

void StaticText::endHighlight() {
  if (highlightListener_) eng::runtime().removeFrameListener(highlightListener_);
  highlightListener_ = 0;
  if (litWords_ == 0) return;
  for (auto& w : words_) w->fill = kBlack;
  litWords_ = 0;
  eng::trace().event("highlight", {{"index", 0}, {"color", "black"}});
}

// Nothing recorded yet: the record button pulses to show where to begin.
void StaticText::noRecordingHint() {
  hinting_ = true;
  auto image = recordBtns_[currentButton_ - 1];
  eng::TweenParams grow;
  grow.xScale = image->xScale + kHintGrow;
  grow.yScale = image->yScale + kHintGrow;
  grow.time = kHintMs;
  grow.onComplete = guard([this, image] { buttonShrink(image); });
  tweenTo(image, std::move(grow));
}

void StaticText::buttonShrink(const std::shared_ptr<eng::Image>& image) {
  eng::TweenParams shrink;
  shrink.xScale = image->xScale - kHintGrow;
  shrink.yScale = image->yScale - kHintGrow;
  shrink.time = kHintMs;
  shrink.onComplete = guard([this] {
    hinting_ = false;
    gates::releaseInput();
  });
  tweenTo(image, std::move(shrink));
}

// ---- the text and the story button

bool StaticText::textBoxFunction(const eng::TouchEvent& e) {
  if (!touchEnded(e)) return true;
  if (gates::leaving() || myText_->alpha != 1) return true;
  tweenTo(myText_, eng::alphaTo(0, kTextFadeMs));
  tweenTo(myRectangle_, eng::alphaTo(0, kTextFadeMs));
  eng::TweenParams p = eng::alphaTo(1, kStoryBtnMs);
  p.x = kCx;
  p.y = playY_;
  tweenTo(storyBtn_, std::move(p));
  storyBtn_->touch = handler(&StaticText::storyButton);
  return true;
}

bool StaticText::storyButton(const eng::TouchEvent& e) {
  if (!touchEnded(e)) return true;
  tweenTo(myText_, eng::alphaTo(1, kTextFadeMs));
  tweenTo(myRectangle_, eng::alphaTo(1, kTextFadeMs));
  eng::TweenParams p = eng::alphaTo(0, kStoryBtnMs);
  p.x = kCx;
  p.y = kH + kButtonSize / 2;
  tweenTo(storyBtn_, std::move(p));
  return true;
}

}  // namespace tarimbo
