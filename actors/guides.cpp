// The instruction guides: Dumpo as a painter at the end of each instruction tab of
// the main menu's information panel, idling with his brush. Decoration only: no
// touches, no voice. The two differ in a row of the table below.
#include "actors/actor_modules.h"

#include "shared/app_context.h"
#include "engine/base/trace.h"

namespace tarimbo {

namespace {

struct GuideSpec {
  const char* module;
  const char* global;  // the scene global that holds it: its figure's name in dumps
  const char* figure;  // its key in the figure data
  std::weak_ptr<eng::Group> InstructionHost::*tab;
  std::optional<double> MyData::*x;
  std::optional<double> MyData::*y;
  const char* idle;  // the role of the loop he plays
};

const GuideSpec kGuides[] = {
    {"dumpo-instructions", "dumpoIcon", "dumpo-instruction", &InstructionHost::insGroupEN, &MyData::dumpoInsPosX,
     &MyData::dumpoInsPosY, "idle-blue"},
    {"dumpo-instructionsBN", "dumpoIconBN", "dumpo-instruction-bn", &InstructionHost::insGroupBN,
     &MyData::dumpoInsPosXBN, &MyData::dumpoInsPosYBN, "idle-green"},
};

constexpr float kMix = 0.6f;
constexpr double kFadeInMs = 800, kFadeOutMs = 700;

class Guide : public FigureActor {
 public:
  Guide(const GuideSpec& spec, const ActorHome& home) : FigureActor(home) {
    auto tab = home.instructions ? (home.instructions->*spec.tab).lock() : nullptr;
    if (!tab) {
      eng::trace().warn(std::string("guide ") + spec.module + " has no instruction tab to stand in");
      return;
    }
    auto& d = app().myData;
    eng::Point at{static_cast<float>((d.*spec.x).value_or(0)), static_cast<float>((d.*spec.y).value_or(0))};
    buildFigure(spec.figure, spec.global, at, tab.get());
    if (!figure_) return;
    figure_->setToSetupPose();
    figure_->setMix(anim("idle"), anim("speaking"), kMix);
    figure_->setMix(anim("speaking"), anim("idle"), kMix);
    figure_->play(anim(spec.idle), true);
    fadeIn(kFadeInMs);
  }

  // The panel never arms a guide: he takes no touches.
  void removeAnim() override { removeFigure(kFadeOutMs); }
};

}  // namespace

std::shared_ptr<Actor> makeGuide(const std::string& module, const ActorHome& home) {
  for (auto& g : kGuides)
    if (module == g.module) return std::make_shared<Guide>(g, home);
  return nullptr;
}

}  // namespace tarimbo
