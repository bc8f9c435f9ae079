// The fifteen simple actors: one figure, an idle loop, and on a touch a voice on
// channel 2 with an action animation, back to idle when the voice completes.
// What differs between them is a row of the table below.
#include "actors/actor_modules.h"

#include "app/app_context.h"
#include "app/gates.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/skeleton_figure.h"

namespace tarimbo {

namespace {

enum class Place { Centre, LeftEdgeP3Y, P3Ref, Table };

struct SimpleActorSpec {
  const char* module;
  const char* global;    // the scene global that holds it: its figure's name in dumps
  const char* skeleton;
  const char* images;
  float scale;
  Place place;
  float dx, dy;  // from the reference point of `place`
  const char* idle;
  const char* action;
  float mix;
  bool mixBack;  // false: the chairs and plates switch back to idle at once
  const char* voice;
  double fadeOutMs;
  bool callsChangeBoard = false;   // queenPaints
  bool testsIsExiting = false;     // dumpo-p3
  bool keepsPoseForIdle = false;   // dumpoShop
};

const SimpleActorSpec kSimpleActors[] = {
    {"king-p1", "kingp1", "king-p1.json", "king-p1-p4-images/", 0.27f, Place::Centre, -67, 125, "idle-p1", "speaking-p1", 0.6f, true, "media/kingVoice1", 50},
    {"left-fan", "leftFan", "left-fan.json", "left-fan-images/", 0.32f, Place::Centre, -210, 135, "idle-left-fan", "left-fan-blowing", 0.6f, true, "media/squareFan", 50},
    {"right-fan", "rightFan", "fan-right.json", "right-fan-images/", 0.32f, Place::Centre, 20, 135, "fan-right-idle", "fan-right-waving", 0.6f, true, "media/squareFan", 50},
    {"queenPaints", "queenPaints", "queen-p2.json", "queen-p2-images/", 0.28f, Place::Centre, -25, 160, "idle-p2", "drawing-p2", 0.6f, true, "media/amitribujrani", 50, true},
    {"dumpo-p3", "dumpop3", "dumpo-p3.json", "dumpo-p3-images/", 0.2f, Place::LeftEdgeP3Y, 30, 30, "idle-p3", "speaking-p3", 1.0f, true, "media/dumpoIntroP3", 700, false, true},
    {"chairKitchen", "chairKitchen", "chair-spine.json", "kitchen-chair-images/", 0.22f, Place::P3Ref, -60, 0, "idle", "chair", 0.6f, false, "media/roundChair", 700},
    {"chair2Kitchen", "chair2Kitchen", "chair-spine.json", "kitchen-chair-images/", 0.22f, Place::P3Ref, 60, 0, "idle", "chair", 0.6f, false, "media/roundChair", 700},
    {"blackPlate", "blackPlate", "black-plates-spine.json", "black-plate-images/", 0.35f, Place::P3Ref, 55, -30, "idle", "black-plate", 0.6f, false, "media/roundPlate", 700},
    {"bluePlate", "bluePlate", "blue-plate-spine.json", "blue-plate-images/", 0.3f, Place::P3Ref, -65, -40, "idle", "blue-plate", 0.6f, false, "media/roundPlate", 700},
    {"purplePlate", "purplePlate", "purple-plate-spine.json", "purple-plate-images/", 0.3f, Place::P3Ref, 0, 10, "idle", "purple-plate", 0.6f, false, "media/roundPlate", 50},
    {"dumpo-p4", "dumpop4", "dumpo-p4.json", "dumpo-p4-images/", 0.2f, Place::Table, -320, 0, "idle-p4", "speaking-p4", 0.6f, true, "media/dumpoVoice4", 700},
    {"king-p4", "kingp4", "king-p4.json", "king-p1-p4-images/", 0.28f, Place::Table, -100, 15, "idle-p4", "speaking-p4", 0.6f, true, "media/kingVoice4", 50},
    {"queen-p4", "queenp4", "queen-p4.json", "queen-p4-images/", 0.2f, Place::Table, 10, 28, "idle-p4", "speaking-p4", 0.6f, true, "media/queenVoice4", 50},
    {"dumpoShop", "dumpoShop", "dumpo-p5.json", "dumpo-p5-images/", 0.22f, Place::Centre, -150, 130, "idle-p5", "speaking-p5", 0.6f, true, "media/dumpoShopVoice", 700, false, false, true},
    {"dumpo-p6", "dumpop6", "dumpo-p6.json", "dumpo-p6-images/", 0.2f, Place::Table, -320, 0, "idle-p6", "speaking-p6", 0.6f, true, "media/dumpoP6Voice", 700},
};

eng::Point origin(const SimpleActorSpec& s, const PageHost* page) {
  const float cx = 240, cy = 160;
  switch (s.place) {
    case Place::Centre: return {cx + s.dx, cy + s.dy};
    case Place::LeftEdgeP3Y: return {eng::screen().left() + s.dx, (page ? page->p3RefY : 0) + s.dy};
    case Place::P3Ref: return {(page ? page->p3RefX : 0) + s.dx, (page ? page->p3RefY : 0) + s.dy};
    case Place::Table: return {(page ? page->tableX : 0) + s.dx, (page ? page->tableY : 0) + s.dy};
  }
  return {cx, cy};
}

class SimpleActor : public FigureActor {
 public:
  SimpleActor(const SimpleActorSpec& spec, const ActorHome& home) : FigureActor(home), spec_(spec) {
    eng::Point at = origin(spec, home.page);
    buildFigure({spec.skeleton, spec.images, spec.scale}, spec.global, at.x, at.y);
    if (!figure_) return;
    figure_->setBonesToSetupPose();
    figure_->setMix(spec.idle, spec.action, spec.mix);
    if (spec.mixBack) figure_->setMix(spec.action, spec.idle, spec.mix);
    figure_->play(spec.idle, true);
    fadeIn(800);
  }

  void enableTouches() override { arm(); }
  void removeAnim() override { removeFigure(spec_.fadeOutMs); }

 private:
  void arm() {
    armFigure([this] { touched(); });
  }

  void touched() {
    if (!gates::voiceTurnOpen() || gates::voicesBusy()) return;
    disarm();
    gates::beginVoiceTurn();
    if (spec_.callsChangeBoard)
      if (home_.page) home_.page->changeBoard();
    figure_->play(spec_.action, true);
    playVoice(spec_.voice, [this](bool completed) {
      auto& d = app().myData;
      gates::endVoiceTurn();
      if (!completed || !figure_) return;
      if (spec_.testsIsExiting && d.isExiting) return;
      if (!spec_.keepsPoseForIdle) figure_->setBonesToSetupPose();
      figure_->play(spec_.idle, true);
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
