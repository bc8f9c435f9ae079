/*
 * Builds the painter's two figures and switches their animations as the game asks. The body loops
 * an idle or speaking animation, and a touch on it replays the current question on the voice
 * channel. During that replay its touch is disarmed and input is held, and the sound's end
 * callback undoes both. The arm plays whichever animation the shared attachment names, so a new
 * brush is stored there first and then played.
 */
#include "games/painter.h"

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/gates.h"

namespace tarimbo {

namespace {

constexpr const char* kArms[] = {"red", "green", "blue"};  // the arm's roles, one brush each

}  // namespace

// ---- body

PainterBody::PainterBody(const ActorHome& home) : FigureActor(home) {
  module_ = "dumpoPaintGame";
  buildFigure("dumpo-body-painting", "dumpoPaintGame");
  startIdling({"speaking"});
}

void PainterBody::enableTouches() {
  armFigure([this] { sayQuestionAgain(); });
}

void PainterBody::animateDumpo() {
  if (figure_) figure_->play(anim("speaking"), true);
}

void PainterBody::backToIdleCorrect() {
  if (figure_) figure_->play(anim("idle"), true);
}

void PainterBody::stopFrameUpdate() {
  if (figure_) figure_->stopUpdates();
}

void PainterBody::removeAnim() {
  *placed_ = false;
  removeFigure(20);
}

// The question, in his voice, when nothing else speaks.
void PainterBody::sayQuestionAgain() {
  auto& d = app().myData;
  auto& audio = *eng::runtime().audio;
  // Both checks come before anything is changed, so a refused touch leaves the figure armed and
  // input free.
  if (!gates::mayStartGameVoice()) return;
  if (!d.paintQuestionSound || !figure_) return;
  disarm();
  gates::holdInput();
  figure_->play(anim("speaking"), true);
  // The callback may run after the body is destroyed, so it holds a weak reference and tests it
  // before using any member.
  std::weak_ptr<bool> alive = placed_;
  audio.play(d.paintQuestionSound, kVoiceChannel, [this, alive](const eng::SoundEnd& e) {
    auto& d = app().myData;
    auto& audio = *eng::runtime().audio;
    // The question belongs to the game, which releases it; the slot holds nothing of ours.
    d.channel2audio.release();
    // The turn ends ahead of the liveness check, so it is given back even if the body is gone.
    gates::endVoiceTurn();
    auto a = alive.lock();
    if (!a || !*a || !figure_) return;
    if (e.completed && !audio.isChannelActive(kVoiceChannel) && loopFromSetup("idle")) enableTouches();
  });
}

// ---- arm

PainterArm::PainterArm(const ActorHome& home) : FigureActor(home) {
  module_ = "dumpoPaintGameArm";
  buildFigure("dumpo-arm-painting", "dumpoPaintGameArm");
  // Stored ahead of the figure check, so the shared name starts at red even without a figure.
  app().myData.attachment = anim(kArms[0]);
  if (!figure_) return;
  figure_->setBonesToSetupPose();
  for (const char* from : kArms)
    for (const char* to : kArms)
      if (from != to) figure_->setMix(anim(from), anim(to), 0.6f);
  figure_->play(anim(kArms[0]), true);
  fadeIn(800);
}

void PainterArm::changeDumpoArm() {
  const auto& name = app().myData.attachment;
  if (figure_ && name) figure_->play(*name, true);
}

void PainterArm::holdBrush(int colour) {
  // Colours count from 1 and the array from 0: colour 2 takes kArms[1], green.
  app().myData.attachment = colour >= 1 && colour <= 3 ? anim(kArms[colour - 1]) : std::string();
  changeDumpoArm();
}

void PainterArm::stopFrameUpdate() {
  if (figure_) figure_->stopUpdates();
}

void PainterArm::removeAnim() { removeFigure(50); }

std::shared_ptr<PainterBody> loadDumpoPaintGame(const ActorHome& home) { return std::make_shared<PainterBody>(home); }
std::shared_ptr<PainterArm> loadDumpoPaintGameArm(const ActorHome& home) { return std::make_shared<PainterArm>(home); }

}  // namespace tarimbo
