// Page six's king and queen: a body that idles, eats and talks, and an arm that
// holds the food in front of the table. Both of one diner share their origin.
#include "actors/actor_modules.h"

#include "app/app_context.h"
#include "app/gates.h"

namespace tarimbo {

namespace {

struct DinerSpec {
  const char* body;  // module names
  const char* arm;
  const char* bodyGlobal, *armGlobal;
  const char* bodySkeleton, *armSkeleton, *images;
  float dx, dy;  // from the content centre
  const char* idle, *speaking, *eating;
  const char* armIdleFood, *armEating, *armIdleEmpty;
  const char* voice;  // spoken once the food is eaten
  bool king;
};

const DinerSpec kDiners[] = {
    {"king-p6", "king-p6-arm", "kingBodyP6", "kingArmP6", "king-body-p6.json", "king-arm-p6.json", "king-p6-images/", -15, 125, "king-idle-body-p6",
     "king-speaking-body-p6", "king-eating-body-p6", "king-idle-bread-arm-p6", "king-eating-arm-p6",
     "king-idle-no-bread-arm-p6", "media/kingVoice6a", true},
    {"queen-p6", "queen-p6-arm", "queenBodyP6", "queenArmP6", "queen-body-p6.json", "queen-arm-p6.json", "queen-p6-images/", 120, 145, "queen-idle-body-p6",
     "queen-speaking-body-p6", "queen-eating-body-p6", "queen-idle-arm-food-p6", "queen-eating-arm-p6",
     "queen-idle-arm-no-food-p6", "media/queenVoice6a", false},
};

constexpr float kScale = 0.3f;
constexpr double kFadeOutMs = 50;


class Body : public DinerBody, public FigureActor {
 public:
  Body(const DinerSpec& s, const ActorHome& home) : FigureActor(home), s_(s) {
    buildFigure({s.bodySkeleton, s.images, kScale}, s.bodyGlobal, 240 + s.dx, 160 + s.dy);
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    for (auto* other : {s.speaking, s.eating}) {
      figure_->setMix(s.idle, other, 0.6f);
      figure_->setMix(other, s.idle, 0.6f);
    }
    figure_->play(s.idle, true);
    fadeIn(800);
  }
  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(kFadeOutMs); }

  void armWasTouched() override {
    if (!gates::voiceTurnOpen() || !figure_) return;
    gates::beginVoiceTurn();
    disarm();
    if (foodInHand_) {
      foodInHand_ = false;
      if (auto* page = home_.page) s_.king ? page->kingEatingAnimation() : page->queenEatingAnimation();
      return;
    }
    playVoice(s_.voice, [this](bool completed) {
      if (completed) stopTalkAnim();
    });
    talkAnim();
  }

  void talkAnim() override {
    gates::holdInput();
    after(10, [this] {
      if (!figure_) return;
      figure_->setBonesToSetupPose();
      figure_->play(s_.speaking, true);
    });
  }

  void stopTalkAnim() override {
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->play(s_.idle, true);
    gates::releaseInput();
    arm();
  }

  void eatingAnimation() override { disarmAndPlaySoon(s_.eating); }

  void stopEatingAnimation() override {
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->play(s_.idle, true);
    arm();
    gates::releaseInput();
  }

 private:
  void arm() {
    armFigure([this] { armWasTouched(); });
  }
  const DinerSpec& s_;
  bool foodInHand_ = true;
};

class Arm : public DinerArm, public FigureActor {
 public:
  Arm(const DinerSpec& s, const ActorHome& home) : FigureActor(home), s_(s) {
    buildFigure({s.armSkeleton, s.images, kScale}, s.armGlobal, 240 + s.dx, 160 + s.dy);
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->setMix(s.armIdleFood, s.armEating, 0.6f);
    figure_->setMix(s.armEating, s.armIdleEmpty, 0.6f);
    figure_->play(s.armIdleFood, true);
    fadeIn(800);
  }
  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(kFadeOutMs); }

  void eatingAnimation() override { disarmAndPlaySoon(s_.armEating); }

  void stopEatingAnimation() override {
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->play(s_.armIdleEmpty, true);
    arm();
  }

 private:
  void arm() {
    armFigure([this] {
      auto& d = app().myData;
      if (d.haveSwiped || d.allStop) return;
      if (auto* page = home_.page) s_.king ? page->triggerKingTouch() : page->triggerQueenTouch();
    });
  }
  const DinerSpec& s_;
};

}  // namespace

std::shared_ptr<Actor> makeDiner(const std::string& module, const ActorHome& home) {
  for (auto& s : kDiners) {
    if (module == s.body) return std::make_shared<Body>(s, home);
    if (module == s.arm) return std::make_shared<Arm>(s, home);
  }
  return nullptr;
}

}  // namespace tarimbo
