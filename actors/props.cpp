// The clock on the wall, the sparkle over touched food and the shopkeeper.
#include <cmath>

#include "actors/actor_modules.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"

namespace tarimbo {

namespace {

using eng::touchEnded;


// ---- the clock: five pictures, the hands set from the local time every second

struct ClockPart {
  const char* file;
  float anchorY;
  int hand;  // 0 none, 1 hour, 2 minute, 3 second
};
const ClockPart kClockParts[] = {
    {"clock/background.png", 0.5f, 0}, {"clock/hour-hand.png", 0.6f, 1}, {"clock/minute-hand.png", 0.7f, 2},
    {"clock/center.png", 0.5f, 0},     {"clock/second-hand.png", 0.75f, 3},
};

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;

class Clock : public FigureActor {
 public:
  explicit Clock(const ActorHome& home) : FigureActor(home) {
    if (!scene_) return;
    group_ = eng::newGroup(&scene_->view());
    group_->name = "clock";
    for (auto& p : kClockParts) {
      auto img = eng::newImage(p.file, group_.get());
      img->x = kCx;
      img->y = kCy;
      img->anchorY = p.anchorY;
      if (p.hand) hands_[p.hand - 1] = img;
      if (!p.hand && !face_) {
        face_ = img;
        // As soon as the face is in: the group's origin right of centre at the top of the screen.
        group_->x = kCx + img->width / 2;
        group_->y = eng::screen().top();
      }
    }
    // Scaled about the group's origin, which the pictures' positions are measured from.
    group_->xScale = group_->yScale = 0.35f;
    group_->alpha = 0;
    eng::TweenParams p;
    p.alpha = 1;
    p.time = 2000;
    scene_->tweenTo(group_, p);
    setHands();
    tick_ = eng::runtime().timers.performWithDelay(
        1000, [g = guarded([this] { setHands(); })](const eng::TimerEvent&) { g(); }, 0, scene_->owner());
  }

  void enableTouches() override {
    if (!group_) return;
    group_->touch = [this](const eng::TouchEvent& e) {
      if (touchEnded(e)) touched();
      return true;
    };
  }

  void killClockTimer() override {
    eng::runtime().timers.cancel(tick_);
    if (group_) group_->removeSelf();
    group_.reset();
  }
  void removeAnim() override { killClockTimer(); }

 private:
  void setHands() {
    auto angles = clockHandAngles(eng::runtime().system.localTime());
    for (int i = 0; i < 3; ++i)
      if (hands_[i]) hands_[i]->rotation = angles[i];
  }

  void touched() {
    if (!gates::mayStartVoice()) return;
    group_->touch = nullptr;
    gates::beginVoiceTurn();
    playVoice("media/roundClock", [this](bool completed) {
      gates::endVoiceTurn();
      if (completed) enableTouches();
    });
  }

  std::shared_ptr<eng::Group> group_;
  std::shared_ptr<eng::Image> face_, hands_[3];
  eng::TimerId tick_ = 0;
};

// ---- the star: a sparkle shown where the child touched the food

const struct {
  const char* shape;
  const char* sound;
} kFoodSounds[] = {
    {"triangle", "media/shopTriangleFood"}, {"square", "media/shopSquareFood"}, {"circle", "media/shopRoundFood"}};

class Sparkle : public Star, public FigureActor {
 public:
  explicit Sparkle(const ActorHome& home) : FigureActor(home) {
    buildFigure("glitter", "star");
    if (!figure_) return;
    figure_->play(anim("loop"), true);
    figure_->group().alpha = 0;
  }
  void removeAnim() override { removeFigure(50); }

  void touched(float x, float y, const std::string& shape) override {
    if (gates::voiceSounding() || !figure_) return;
    gates::beginVoiceTurn();
    figure_->setToSetupPose();
    show(x, y);
    std::string sound;
    for (auto& f : kFoodSounds)
      if (shape == f.shape) sound = f.sound;
    playVoice(sound, [this](bool completed) {
      gates::endVoiceTurn();
      if (!completed) return;
      if (home_.page) home_.page->starIsDone();
      fade(0);
    });
  }

  void p6Touched(float x, float y) override {
    if (figure_) show(x, y);
  }

  void hideStars() override {
    fade(0);
    gates::releaseInput();
  }

 private:
  void show(float x, float y) {
    figure_->setPosition(x, y);
    fade(1);
  }
  void fade(float to) {
    if (!figure_ || !scene_) return;
    eng::TweenParams p;
    p.alpha = to;
    p.time = 700;
    scene_->tweenTo(figure_->groupPtr(), p);
  }
};

// ---- the shopkeeper: speaks when touched, and acts out the naming of the food

class Shopkeeper : public ShopKeeper, public FigureActor {
 public:
  explicit Shopkeeper(const ActorHome& home) : FigureActor(home) {
    buildFigure("shopkeeper", "shopKeeper");
    startIdling({"speaking"});
  }
  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(50); }

  void foodAnim() override { disarmAndPlaySoon(anim("speaking")); }

  void stopFoodAnim() override {
    if (loopFromSetup("idle")) arm();  // once the figure has gone, a late call does nothing
  }

 private:
  void arm() {
    armFigure([this] { touched(); });
  }
  void touched() {
    if (!gates::mayStartVoice()) return;
    disarm();
    gates::beginVoiceTurn();
    figure_->play(anim("speaking"), true);
    playVoice("media/shopkeeperVoice", [](bool) { gates::endVoiceTurn(); });
    // Back to idle after 1.3 s however long the voice is; touches wait for the voice all the same.
    after(1300, [this] { stopFoodAnim(); });
  }
};

}  // namespace

std::array<float, 3> clockHandAngles(const eng::LocalTime& t) {
  return {static_cast<float>((t.hour % 12) * 30 + 0.5 * t.minute), static_cast<float>(t.minute * 6),
          static_cast<float>(t.second * 6)};
}

std::shared_ptr<Actor> makeProp(const std::string& module, const ActorHome& home) {
  if (module == "clock.clock") return std::make_shared<Clock>(home);
  if (module == "star") return std::make_shared<Sparkle>(home);
  if (module == "shopKeeper") return std::make_shared<Shopkeeper>(home);
  return nullptr;
}

}  // namespace tarimbo
