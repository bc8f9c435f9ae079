// Page six's king and queen: a body that idles, eats and talks, and an arm that
// holds the food in front of the table. Both of one diner share their origin.
#include "actors/actor_modules.h"

#include "shared/app_context.h"
#include "shared/gates.h"

namespace tarimbo {

namespace {

struct DinerSpec {
  const char* body;  // module names
  const char* arm;
  const char* bodyGlobal, *armGlobal;
  const char* bodyFigure, *armFigure;  // keys in the figure data: the body idles, speaks and eats,
                                       // the arm idles with the food, eats and idles empty
  const char* voice;                   // spoken once the food is eaten
  bool king;
};

const DinerSpec kDiners[] = {
    {"king-p6", "king-p6-arm", "kingBodyP6", "kingArmP6", "king-body-p6", "king-arm-p6", "media/kingVoice6a", true},
    {"queen-p6", "queen-p6-arm", "queenBodyP6", "queenArmP6", "queen-body-p6", "queen-arm-p6", "media/queenVoice6a",
     false},
};

constexpr double kFadeOutMs = 50;

class Body : public DinerBody, public FigureActor {
 public:
  Body(const DinerSpec& s, const ActorHome& home) : FigureActor(home), s_(s) {
    buildFigure(s.bodyFigure, s.bodyGlobal);
    startIdling({"speaking", "eating"});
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
    after(10, [this] { loopFromSetup("speaking"); });
  }

  void stopTalkAnim() override {
    if (!loopFromSetup("idle")) return;
    gates::releaseInput();
    arm();
  }

  void eatingAnimation() override { disarmAndPlaySoon(anim("eating")); }

  void stopEatingAnimation() override {
    if (!loopFromSetup("idle")) return;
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
    buildFigure(s.armFigure, s.armGlobal);
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->setMix(anim("idle"), anim("eating"), 0.6f);
    figure_->setMix(anim("eating"), anim("empty"), 0.6f);
    figure_->play(anim("idle"), true);
    fadeIn(800);
  }
  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(kFadeOutMs); }

  void eatingAnimation() override { disarmAndPlaySoon(anim("eating")); }

  void stopEatingAnimation() override {
    if (loopFromSetup("empty")) arm();
  }

 private:
  void arm() {
    armFigure([this] {
      if (!gates::voiceTurnOpen()) return;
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
