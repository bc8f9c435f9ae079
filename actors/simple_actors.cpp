// The fifteen simple actors: one figure, an idle loop, and on a touch a voice on
// channel 2 with an action animation, back to idle when the voice completes.
// What differs between them is a row of the table below.
#include "actors/actor_modules.h"

#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/figures/skeleton_figure.h"

namespace tarimbo {

namespace {

struct SimpleActorSpec {
  const char* module;
  const char* global;  // the scene global that holds it: its figure's name in dumps
  const char* figure;  // its key in the figure data (files, place, idle and action animations)
  float mix;
  bool mixBack;  // false: the chairs and plates switch back to idle at once
  const char* voice;
  double fadeOutMs;
  bool callsChangeBoard = false;   // queenPaints
  bool testsIsExiting = false;     // dumpo-p3
  bool keepsPoseForIdle = false;   // dumpoShop
};

const SimpleActorSpec kSimpleActors[] = {
    {"king-p1", "kingp1", "king-p1", 0.6f, true, "media/kingVoice1", 50},
    {"left-fan", "leftFan", "left-fan", 0.6f, true, "media/squareFan", 50},
    {"right-fan", "rightFan", "fan-right", 0.6f, true, "media/squareFan", 50},
    {"queenPaints", "queenPaints", "queen-p2", 0.6f, true, "media/amitribujrani", 50, true},
    {"dumpo-p3", "dumpop3", "dumpo-p3", 1.0f, true, "media/dumpoIntroP3", 700, false, true},
    {"chairKitchen", "chairKitchen", "chair-spine", 0.6f, false, "media/roundChair", 700},
    {"chair2Kitchen", "chair2Kitchen", "chair2", 0.6f, false, "media/roundChair", 700},
    {"blackPlate", "blackPlate", "black-plates-spine", 0.6f, false, "media/roundPlate", 700},
    {"bluePlate", "bluePlate", "blue-plate-spine", 0.6f, false, "media/roundPlate", 700},
    {"purplePlate", "purplePlate", "purple-plate-spine", 0.6f, false, "media/roundPlate", 50},
    {"dumpo-p4", "dumpop4", "dumpo-p4", 0.6f, true, "media/dumpoVoice4", 700},
    {"king-p4", "kingp4", "king-p4", 0.6f, true, "media/kingVoice4", 50},
    {"queen-p4", "queenp4", "queen-p4", 0.6f, true, "media/queenVoice4", 50},
    {"dumpoShop", "dumpoShop", "dumpo-p5", 0.6f, true, "media/dumpoShopVoice", 700, false, false, true},
    {"dumpo-p6", "dumpop6", "dumpo-p6", 0.6f, true, "media/dumpoP6Voice", 700},
};

class SimpleActor : public FigureActor {
 public:
  SimpleActor(const SimpleActorSpec& spec, const ActorHome& home) : FigureActor(home), spec_(spec) {
    buildFigure(spec.figure, spec.global);
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->setMix(anim("idle"), anim("action"), spec.mix);
    if (spec.mixBack) figure_->setMix(anim("action"), anim("idle"), spec.mix);
    figure_->play(anim("idle"), true);
    fadeIn(800);
  }

  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(spec_.fadeOutMs); }

 private:
  void arm() {
    armFigure([this] { touched(); });
  }

  void touched() {
    if (!gates::mayStartVoice()) return;
    disarm();
    gates::beginVoiceTurn();
    if (spec_.callsChangeBoard)
      if (home_.page) home_.page->changeBoard();
    figure_->play(anim("action"), true);
    playVoice(spec_.voice, [this](bool completed) {
      gates::endVoiceTurn();
      if (!completed || !figure_) return;
      if (spec_.testsIsExiting && gates::leaving()) return;
      if (!spec_.keepsPoseForIdle) figure_->setBonesToSetupPose();
      figure_->play(anim("idle"), true);
      arm();
    });
  }

  const SimpleActorSpec& spec_;
};

}  // namespace

std::shared_ptr<Actor> makeSimpleActor(const std::string& module, const ActorHome& home) {
  for (auto& s : kSimpleActors)
    if (module == s.module) return std::make_shared<SimpleActor>(s, home);
  return nullptr;
}

}  // namespace tarimbo
