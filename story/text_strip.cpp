#include "story/text_strip.h"

#include <algorithm>
#include <cmath>

#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/audio/voice_slot.h"
#include "engine/frame/runtime.h"
#include "engine/base/trace.h"

namespace tarimbo::scroll {

// One strip with its words and the reading under way on it.
struct Strip {
  std::shared_ptr<eng::ScrollView> view;
  std::vector<std::shared_ptr<eng::Text>> words;
  std::vector<double> tickAt;  // ms from the reading's start at which word k (index k-1) turns red; then the end
  std::string soundFile;
  StripHost* host = nullptr;  // the page that loaded the strip; it removes the strip as it leaves
  float followedLine = kFirstLineY;
  bool movedScroll = false;
  // The reading: next word, when it started, and how long it has been held.
  size_t next = 1;
  double startedAt = 0, pausedFor = 0, pausedAt = -1;
  eng::TimerId startTimer = 0;
  bool startPaused = false;
  eng::TweenId lineTween = 0;
  // The narration ends well before its word times do: the reading ends with the voice.
  bool shortNarration = false, warnedShort = false;
};

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2;
constexpr double kSlideMs = 800, kStartDelayMs = 1200, kFirstTickMs = 1;
constexpr double kFollowLineMs = 800, kScrollBackMs = 650, kResetMs = 480, kSettleMs = 100;
constexpr double kChannel2FadeMs = 1000;
constexpr double kShortNarrationMs = 100;
constexpr eng::Color kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1};
constexpr eng::Color kStripColor{0.8f, 0.8f, 0.8f, 0.8f};

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }
eng::Timers& timers() { return eng::runtime().timers; }
double now() { return eng::runtime().timers.now(); }  // the app time the ticks run on

void releaseChannel2Slot() { data().channel2audio.release(); }

void scrollContent(Strip& s, float y, double ms, std::function<void()> done = {}) {
  auto& tweens = eng::runtime().tweens;
  if (s.lineTween) tweens.cancel(s.lineTween);
  eng::TweenParams p;
  p.contentY = y;
  p.time = ms;
  p.easing = eng::easing::outQuad;
  p.onComplete = std::move(done);
  s.lineTween = tweens.to(s.view, std::move(p));
}

float restingContentY(const Strip& s) {
  float firstLine = s.words.empty() ? kFirstLineY : s.words.front()->y;
  return -firstLine + kLineTopMargin;
}

// When the narration ends or is stopped: undo what the reading did to channel 2
// (its slot releases the narration itself).
void narrationEnd(bool& fadedChannel2) {
  auto& d = data();
  bool restore = fadedChannel2;
  if (d.channel2audio) {
    audio().stop(kVoiceChannel);
    releaseChannel2Slot();
    restore = true;
  }
  if (restore) audio().setVolume(kVoiceChannel, 1);
  fadedChannel2 = false;
}

std::vector<double> tickTimes(const std::vector<double>& times, size_t n) {
  // Word 1 turns red 1 ms after the narration starts and each later word the
  // previous word's duration after it: word k at 1 ms + the first k-1 durations.
  // The reading ends the last duration after the last word.
  // All shifted by the output's latency, so each word turns red as it is heard.
  const double first = kFirstTickMs + eng::runtime().audio->outputLatencyMs();
  std::vector<double> at;
  at.reserve(n + 1);
  at.push_back(first);
  double sum = 0;
  for (size_t k = 1; k <= n; ++k) {
    sum += (k - 1 < times.size() ? times[k - 1] : 0) * 1000;
    at.push_back(first + sum);
  }
  return at;
}

}  // namespace

template <class Fn>
auto TextStrip::whileCurrent(const std::shared_ptr<Strip>& s, Fn fn) {
  return [this, w = std::weak_ptr<Strip>(s), fn]() {
    auto s = w.lock();
    if (s && s == strip_) fn(*s);
  };
}

// Each tick is timed from the reading's start, so lateness of one frame never adds up.
void TextStrip::scheduleTick(const std::shared_ptr<Strip>& sp) {
  Strip& s = *sp;
  size_t k = std::min(s.next, s.tickAt.size());
  double due = s.startedAt + s.pausedFor + s.tickAt[k - 1];
  wordTimer_ = timers().performWithDelay(std::max(0.0, due - now()), whileCurrent(sp, [this](Strip& s) {
    wordTimer_ = 0;
    tick(s);
  }));
}

void TextStrip::hideStoryText(Strip& s) {
  if (wordTimer_) timers().cancel(wordTimer_);
  wordTimer_ = 0;
  gates::readingRuns(false);
  gates::holdPageButton();
  for (auto& w : s.words) w->fill = kBlack;
  eng::trace().event("highlight", {{"index", 0}, {"color", "black"}});
  // The narration plays on to its end; only the text is reset.
  scrollContent(s, restingContentY(s), kScrollBackMs, whileCurrent(strip_, [this](Strip& s) {
    gates::readingRewound();
    eng::TweenParams p;
    p.alpha = 1;
    p.time = kSlideMs;
    eng::runtime().tweens.to(s.view, std::move(p));
    delayNextBtn_ = timers().performWithDelay(kResetMs, whileCurrent(strip_, [this](Strip& s) {
      delayNextBtn_ = 0;
      releaseChannel2Slot();
      if (auto btn = s.host->nextBtn()) btn->alpha = 1;
      gates::readingReset();
    }));
  }));
}

void TextStrip::tick(Strip& s) {
  if (gates::leaving()) return;
  const size_t n = s.words.size();
  if (s.next <= n) {
    size_t k = s.next;
    auto& word = s.words[k - 1];
    word->fill = kRed;
    eng::trace().event("highlight", {{"index", k}, {"color", "red"}});
    // The last word never scrolls, even when it opens a line of its own.
    if (word->y != s.followedLine && k < n) {
      s.followedLine = word->y;
      scrollContent(s, -word->y + kLineTopMargin, kFollowLineMs);
    }
    if (k == 1) {
      gates::pageControlsOpen();
      s.host->enableSwipe();
    }
    ++s.next;
    scheduleTick(strip_);
    return;
  }
  finishReading(s);
}

void TextStrip::finishReading(Strip& s) {
  // A reading that lit no word (a text without words, a voice over before the first)
  // still makes the page live before it ends.
  if (s.next == 1) {
    gates::pageControlsOpen();
    s.host->enableSwipe();
  }
  gates::pageControlsLocked();
  hideStoryText(s);
}

// A tap (a touch that did not move) on the resting strip sends it away.
void TextStrip::tapped(const std::shared_ptr<Strip>& sp) {
  if (!gates::mayTapStrip()) return;
  gates::holdInput();
  gates::setStripAway(true);
  eng::TweenParams p;
  p.alpha = 0;
  p.y = actualBottomY_ + kStripHeight / 2;
  p.time = kSlideMs;
  p.onComplete = whileCurrent(sp, [this](Strip&) { killStoryScrollView(); });
  eng::runtime().tweens.to(sp->view, std::move(p));
  sp->host->playAgainButton();
}

// The strip takes every touch that begins on it: drags scroll the text, a tap may hide it.
void TextStrip::attachTouch(const std::shared_ptr<Strip>& sp) {
  auto drag = sp->view->touch;
  sp->view->touch = [this, drag, w = std::weak_ptr<Strip>(sp)](const eng::TouchEvent& e) {
    auto s = w.lock();
    if (!s) return true;
    switch (e.phase) {
      case eng::Phase::Began:
        s->movedScroll = false;
        drag(e);
        break;
      case eng::Phase::Moved:
        s->movedScroll = true;
        drag(e);
        break;
      case eng::Phase::Ended:
        if (s->movedScroll) {
          drag(e);
        } else {
          // A tap leaves the text where it rests (the drag would pull it back inside its bounds).
          auto pos = s->view->getContentPosition();
          drag(e);
          s->view->setContentPosition(pos.x, pos.y);
          if (s == strip_) tapped(s);
        }
        break;
      case eng::Phase::Cancelled:
        drag(e);
        break;
    }
    return true;
  };
}

float stripWidth() { return eng::Letterbox::kContentWidth - 100; }

void init() { app().deviceWidth = eng::screen().right(); }

std::vector<WordPlace> layoutWords(const std::vector<float>& widths, float W) {
  std::vector<WordPlace> out;
  out.reserve(widths.size());
  float y = kFirstLineY;
  for (size_t k = 0; k < widths.size(); ++k) {
    float w = widths[k];
    if (k == 0) {
      out.push_back({kLeftMargin + w / 2, y});
      continue;
    }
    float c = out[k - 1].x + widths[k - 1] / 2 + kWordGap + w / 2;
    if (c >= W - w / 2) {
      y += kLineStep;
      c = kLeftMargin + w / 2;
    }
    out.push_back({c, y});
  }
  return out;
}

void TextStrip::loadScroll(const std::string& text, const std::vector<double>& times, const std::string& soundFile,
                           StripHost& host) {
  auto& d = data();
  if (gates::leaving() || strip_) return;
  init();
  const auto& scr = eng::screen();
  actualBottomY_ = scr.bottom();
  const float W = stripWidth(), H = kStripHeight;

  auto s = std::make_shared<Strip>();
  s->soundFile = soundFile;
  s->host = &host;
  audio().prefetch(soundFile);  // decoded while the strip slides in and waits, ready when the reading starts
  s->view = eng::make<eng::ScrollView>();
  auto& view = *s->view;
  view.name = "storyScrollView";
  view.width = W;
  view.height = H;
  view.horizontalScrollDisabled = true;
  view.backgroundColor = kStripColor;
  view.alpha = 0;
  view.x = kCx;
  view.y = actualBottomY_ + H / 2;

  const float right = kCx + W / 2, left = kCx - W / 2;
  d.pageBtnPos = right + (app().deviceWidth - right) / 2;
  d.nextBtnPos = (scr.left() + left) / 2;
  d.storyScrollCenter = actualBottomY_ - H / 2;

  s->followedLine = kFirstLineY;
  auto words = mysplit(text);
  if (words.size() != times.size())
    eng::trace().warn("page text has " + std::to_string(words.size()) + " words but " + std::to_string(times.size()) +
                      " durations");
  s->tickAt = tickTimes(times, words.size());

  // Words in text order, each measured as rendered, placed by the line rule.
  std::vector<float> widths;
  for (size_t k = 0; k < words.size(); ++k) {
    auto t = eng::newText(words[k], 0, 0, kFont, kFontSize, &view.content());
    t->name = "word" + std::to_string(k + 1);
    t->fill = kBlack;
    s->words.push_back(t);
    widths.push_back(t->width());
  }
  auto places = layoutWords(widths, W);
  for (size_t k = 0; k < words.size(); ++k) {
    auto& t = *s->words[k];
    t.x = places[k].x;
    t.y = places[k].y;
    // Every word but the first is drawn 38 points high, whatever the font's own height.
    if (k > 0 && t.height() > 0) t.yScale = kWordHeight / t.height();
  }
  attachTouch(s);
  strip_ = s;
  eng::runtime().scenes.stage().insert(s->view);
  scrollContent(*s, restingContentY(*s), kSettleMs);

  gates::holdPageButton();
  eng::TweenParams p;
  p.alpha = 1;
  p.y = *d.storyScrollCenter;
  p.time = kSlideMs;
  p.onComplete = whileCurrent(s, [this](Strip& s) {
    gates::freePageButton();
    s.startTimer = timers().performWithDelay(kStartDelayMs, whileCurrent(strip_, [this](Strip& s) {
      s.startTimer = 0;
      beginStoryScroll();
    }));
  });
  eng::runtime().tweens.to(s->view, std::move(p));
}

void TextStrip::beginStoryScroll() {
  if (gates::leaving()) return;
  if (!gates::stripPlaysOnStart()) {
    gates::releaseInput();
    return;
  }
  if (!strip_) return;
  Strip& s = *strip_;
  if (wordTimer_) timers().cancel(wordTimer_);
  wordTimer_ = 0;
  narration_.release();
  auto narration = audio().loadSound(s.soundFile);
  if (audio().isChannelPlaying(kVoiceChannel)) {
    audio().fadeOut(kVoiceChannel, kChannel2FadeMs);
    *fadedChannel2_ = true;
  }
  // Shorter by more than a few frames: a voice a hair shorter than its times ends with its last word.
  const double voiceMs = audio().getDuration(narration), readingMs = s.tickAt.back();
  s.shortNarration = voiceMs > 0 && voiceMs + kShortNarrationMs < readingMs;
  if (s.shortNarration && !s.warnedShort) {
    s.warnedShort = true;
    eng::trace().warn("narration " + s.soundFile + " lasts " + std::to_string(std::lround(voiceMs)) +
                      " ms, less than its word times (" + std::to_string(std::lround(readingMs)) +
                      " ms); the highlight stops when it ends");
  }
  // A short narration that has played to its end ends its reading too: no word turns
  // red after the voice has stopped. (The strip is alive only while this object is.)
  narration_.play(audio(), narration, kNarrationChannel,
                  [this, faded = fadedChannel2_, w = std::weak_ptr<Strip>(strip_)](const eng::SoundEnd& end) {
                    narrationEnd(*faded);
                    auto s = w.lock();
                    if (end.completed && s && s == strip_ && s->shortNarration && gates::readingRunning() &&
                        !gates::leaving())
                      finishReading(*s);
                  });
  gates::readingRuns(true);
  s.next = 1;
  s.startedAt = now();
  s.pausedFor = 0;
  s.pausedAt = -1;
  scheduleTick(strip_);
}

void TextStrip::killStoryScrollView() {
  if (!strip_) return;
  auto& t = timers();
  for (eng::TimerId id : {wordTimer_, delayNextBtn_, strip_->startTimer})
    if (id) t.cancel(id);
  wordTimer_ = delayNextBtn_ = 0;
  strip_->view->removeSelf();
  strip_.reset();
  gates::setStripAway(true);
}

void TextStrip::disposeCurrentAudio() {
  audio().stop(kNarrationChannel);
  narration_.release();
}

std::shared_ptr<eng::ScrollView> TextStrip::storyScrollView() const { return strip_ ? strip_->view : nullptr; }
eng::TimerId TextStrip::wordTimer() const { return wordTimer_; }
eng::TimerId TextStrip::delayNextBtn() const { return delayNextBtn_; }

void TextStrip::cancelDelayNextBtn() {
  if (delayNextBtn_) timers().cancel(delayNextBtn_);
  delayNextBtn_ = 0;
}

void TextStrip::pauseWordTimer() {
  if (!strip_) return;
  Strip& s = *strip_;
  if (wordTimer_ && s.pausedAt < 0) {
    timers().pause(wordTimer_);
    s.pausedAt = now();
  }
  if (s.startTimer && !s.startPaused) {
    timers().pause(s.startTimer);
    s.startPaused = true;
  }
}

void TextStrip::resumeWordTimer() {
  if (!strip_) return;
  Strip& s = *strip_;
  if (s.pausedAt >= 0) {
    s.pausedFor += now() - s.pausedAt;
    s.pausedAt = -1;
    if (wordTimer_) timers().resume(wordTimer_);
  }
  if (s.startPaused) {
    s.startPaused = false;
    if (s.startTimer) timers().resume(s.startTimer);
  }
}

bool TextStrip::startPending() const { return strip_ && strip_->startTimer && timers().isActive(strip_->startTimer); }

}  // namespace tarimbo::scroll
