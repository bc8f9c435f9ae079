#include "games/circle_game.h"

#include <cmath>
#include <numbers>

#include "shared/app_context.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "engine/display/touch.h"
#include "games/tracing_common.h"

namespace tarimbo {

namespace {

using namespace tracing;

constexpr const char* kAudPath = "media/games/shapes/circle/";
constexpr float kBoardScale = 3;
// The circle's centre and radius.
constexpr float kCentreX = kCx, kCentreY = kCy + 8, kRadius = 100;

constexpr eng::Color kGuideOrange{0.965f, 0.557f, 0.118f, 1};
constexpr eng::Color kHandGreen{0.031f, 0.753f, 0.43f, 1};
constexpr eng::Color kButtonBlue{0.082f, 0.129f, 0.376f, 1};
constexpr eng::Color kDotRed{0.965f, 0.133f, 0.118f, 1};

// The demonstration turns 1° every 15 ms (360 ticks); the child's circle 2° every
// 10 ms of holding the button (180 ticks).
struct Turn {
  double tickMs;
  int ticks, step;
};
// Both turns cover 360°: the demonstration in 360 × 15 = 5400 ms, the child's in 180 × 10 = 1800
// ms of holding.
constexpr Turn kDemoTurn{15, 360, 1};
constexpr Turn kChildTurn{10, 180, 2};

constexpr double kDemoStartMs = 5500;
constexpr double kLeaveAfterCloseMs = 6500;

class CircleGame : public TracingGame {
 public:
  CircleGame() : TracingGame(kAudPath, {"fade", 800}, false) {}

  void create() override { reportScreen("entered circle game"); }

  void show(eng::ScenePhase phase) override {
    if (phase != eng::ScenePhase::Will) return;
    uninstallKeyHandler();
    buildFrame(kCy, kBoardScale);
    buildHomeIcon();

    guide_ = eng::newCircle(kCentreX, kCentreY, kRadius, &view());
    guide_->name = "guideCircle";
    guide_->hasFill = false;
    guide_->stroke = kGuideOrange;
    guide_->strokeWidth = 10;
    guide_->alpha = 0.5f;

    hand_ = eng::newLine(kCentreX, kCentreY, kCx + 100, kCy + 11, &view());
    hand_->name = "hand";
    hand_->strokeWidth = 8;
    hand_->stroke = kHandGreen;
    hand_->isVisible = false;

    button_ = eng::newCircle(kCentreX, kCentreY, 15, &view());
    button_->name = "drawButton";
    button_->fill = kButtonBlue;
    button_->isVisible = false;
    button_->alpha = 0;

    // The dots lie above the scene.
    dots_ = eng::newGroup(&eng::runtime().scenes.stage());
    dots_->name = "drawnDots";
    dots_->isLayer = true;  // laid one by one over the turning hand: drawn once each

    drawAngle = 1;
    prompts.play("2a");
    step(kDemoStartMs, [this] { drawDemoCircle(); });

    installBackKey();
    button_->touch = [this](const eng::TouchEvent& e) { return touchOnButton(e); };
  }

  void hide(eng::ScenePhase phase) override {
    if (phase != eng::ScenePhase::Will) return;
    // The dots hang on the stage and not in view(), so they have to be taken away by hand when the
    // scene goes.
    if (dots_) dots_->removeSelf();
    leave();
  }

 private:
  void drawDemoCircle() {
    if (!sceneActive) return;
    prompts.stopIfBusy();
    hand_->isVisible = true;
    // Visible from here but still at alpha 0; startChildCircle fades it in.
    button_->isVisible = true;
    // The callback holds its own reference, so the circle is still there to be removed when the
    // fade ends.
    auto guide = guide_;
    tweenTo(guide, alphaTo(0.0f, 500, [guide] { guide->removeSelf(); }));
    demoTimer_ = startTurn(kDemoTurn);
    prompts.play("2c", [this](const eng::SoundEnd&) { startChildCircle(); });
  }

  // Overwrites drawTimer, which is why the demonstration's id is also kept in demoTimer_ for
  // cancelling later.
  eng::TimerId startTurn(const Turn& turn) {
    angleStep = turn.step;
    drawTimer = repeat(turn.tickMs, turn.ticks, [this](const eng::TimerEvent&) { drawCircle(); });
    return drawTimer;
  }

  void drawCircle() {
    if (!sceneActive) return;
    double r = drawAngle * std::numbers::pi / 180;
    auto dot = eng::newCircle(static_cast<float>(kCentreX + kRadius * std::cos(r)),
                              static_cast<float>(kCentreY + kRadius * std::sin(r)), 5, dots_.get());
    dot->name = "dot";
    dot->fill = kDotRed;
    // 57 rather than 180/π: the hand trails the dots slightly, as it always has.
    hand_->rotation = static_cast<float>(r * 57);
    drawAngle += angleStep;
    // Both passes reach 361, so the step tells them apart. The child's goes 1, 3, 5 and after 180
    // ticks is 1 + 180 × 2 = 361; from an even start it would step over 361 and the game would
    // never close.
    if (drawAngle == 361 && angleStep == kChildTurn.step) {
      prompts.play("4");
      step(kLeaveAfterCloseMs, [this] { goToGameMenu(); });
    }
  }

  // End of "2c", however it ended.
  void startChildCircle() {
    if (!sceneActive) return;
    prompts.stopIfBusy();
    prompts.dispose("2c");
    prompts.dispose("2a");
    // The child's circle is its own 180 ticks, even when "2c" was shorter than the demonstration.
    eng::runtime().timers.cancel(demoTimer_);
    drawAngle = 1;
    tweenTo(button_, alphaTo(1.0f, 1500));
    // The old dots only fade and stay in the group; the child's dots join them there at full
    // alpha.
    for (auto& d : dots_->children()) tweenTo(d, alphaTo(0.0f, 500));
    startTurn(kChildTurn);
    eng::runtime().timers.pause(drawTimer);
    childTurnStarted_ = true;
  }

  // While the finger rests on the button the hand turns; lifting it stops the hand.
  bool touchOnButton(const eng::TouchEvent& e) {
    // Until the child's turn exists, drawTimer may still be the demonstration's, and a touch would
    // pause or resume that one.
    if (!childTurnStarted_) return true;
    auto& timers = eng::runtime().timers;
    if (e.phase == eng::Phase::Began) {
      if (!sceneActive) return true;
      timers.resume(drawTimer);
      // The lift must come back here even when the finger has slid off the button.
      eng::touchInput().setFocus(button_.get(), e.id);
    } else if (e.phase == eng::Phase::Ended || e.phase == eng::Phase::Cancelled) {
      timers.pause(drawTimer);
      eng::touchInput().setFocus(nullptr, e.id);
    }
    return true;
  }

  void goToGameMenu() {
    prompts.stopIfBusy();
    eng::runtime().scenes.gotoScene("gameMenu", {"fade", 200});
  }

  int drawAngle = 1;
  int angleStep = 1;
  eng::TimerId drawTimer = 0;
  eng::TimerId demoTimer_ = 0;
  bool childTurnStarted_ = false;
  std::shared_ptr<eng::Circle> guide_, button_;
  std::shared_ptr<eng::Line> hand_;
  std::shared_ptr<eng::Group> dots_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeCircleGame() { return std::make_unique<CircleGame>(); }

}  // namespace tarimbo
