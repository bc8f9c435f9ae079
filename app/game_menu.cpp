/*
 * Builds the hub scene from which three games open, and takes it down when it is left. create
 * draws everything and places the tap areas; show opens the gates and makes the home icon answer;
 * hide drops the figure and removes the scene. The home icon and the back key both lead to
 * mainMenu through the same gate, so whichever comes first wins.
 */
#include "app/game_menu.h"

#include "shared/channels.h"
#include "actors/figure_data.h"
#include "engine/figures/skeleton_figure.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "shared/backdrop.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;

// The three invisible tap areas over the games' pictures.
struct GameArea {
  const char* id;
  float dx, dy;  // from the content centre
  const char* scene;
  double fadeMs;  // negative: the scene manager's default
};
// Each area is 120 by 88 about its centre. Horizontally from the content centre, shapeGame covers
// -210 to -90, foodGame -60 to 60 and paintGame 105 to 225, so none overlaps another.
const GameArea kAreas[] = {
    {"shapeGame", -150, -15, "square", 300},
    {"foodGame", 0, 0, "foodgame", 300},
    {"paintGame", 165, -30, "shapePaintGame", -1},
};

class GameMenu : public eng::Scene {
 public:
  void create() override {
    auto& d = app().myData;
    auto& rt = eng::runtime();
    const auto& scr = eng::screen();
    d.currentPlayPage = "gameMenu";
    rt.audio->stop(kEveryChannel);
    uninstallKeyHandler();
    rt.background = {0, 0, 0, 1};

    // (its wings are drawn already at this opacity over black, and lie over its edges)
    auto bg = newBackdrop("img/games/bg-game-menu.png", 570, 380, kCx, kCy, view(), true);
    bg->alpha = 0.8f;

    home_ = eng::newImageRect("img/home-icon.png", 50, 50, &view());
    home_->name = "homeBtn";
    home_->x = scr.left() + 40;
    home_->y = scr.top() + 30;

    // `shapeImageBtn`: the figure plays its idle loop and takes no touches.
    auto host = figureInfo("game-menu");
    figure_ = eng::SkeletonFigure::build(host.file, view(), "shapeImageBtn");
    eng::Point at = figureOrigin(host, nullptr);
    figure_->setPosition(at.x, at.y);
    figure_->setToSetupPose();
    figure_->setMix(host.anim("entrance"), host.anim("idle"), 0.6f);
    figure_->setMix(host.anim("idle"), host.anim("entrance"), 0.6f);
    figure_->play(host.anim("idle"), true);
    figure_->startUpdates(owner());
    figure_->fadeIn(800, owner());

    for (auto& a : kAreas) {
      auto r = eng::newRect(kCx + a.dx, kCy + a.dy, 120, 88, &view());
      r->name = a.id;
      r->id = a.id;
      r->fill = {0.2f, 0.2f, 0.2f, 1};
      r->alpha = 0.01f;
      std::string scene = a.scene;
      double ms = a.fadeMs;
      r->tap = [scene, ms](const eng::TapEvent&) {
        eng::runtime().scenes.gotoScene(scene, {"fade", ms});
        return true;
      };
    }

    // The key handler was taken away at the top of create; until this delay has run, the back key
    // does not reach onBackKey.
    delay(500, [this] {
      installKeyHandler(backKeyHandler(*this, [this] { onBackKey(); }));
    });
  }

  void show(eng::ScenePhase phase) override {
    // Waiting for Did keeps the icon, drawn since create, from answering while the scene is still
    // coming in.
    if (phase != eng::ScenePhase::Did) return;
    gates::sceneEntered();
    home_->touch = [this](const eng::TouchEvent& e) {
      if (e.phase == eng::Phase::Ended || e.phase == eng::Phase::Cancelled) goToHome();
      return true;
    };
  }

  void hide(eng::ScenePhase phase) override {
    if (phase != eng::ScenePhase::Will) return;
    if (figure_) {
      figure_->remove(50);
      figure_.reset();
    }
    eng::runtime().scenes.removeScene(this);
  }

 private:
  void goToHome() {
    // The test comes before the lock: a second release, or the back key just after, finds
    // leaving() true and returns.
    if (gates::leaving()) return;
    gates::lockForLeaving();
    home_->touch = nullptr;
    eng::runtime().scenes.gotoScene("mainMenu", {"none", 0});
  }

  void onBackKey() {
    uninstallKeyHandler();
    goBack();
  }

  void goBack() {
    if (gates::leaving()) return;
    gates::lockForLeaving();
    eng::runtime().scenes.gotoScene("mainMenu", {"fade", 300});
  }

  std::shared_ptr<eng::Image> home_;
  std::shared_ptr<eng::SkeletonFigure> figure_;
};

}  // namespace

// Hands over a factory, so no menu is built here. The lock it takes on each run lasts until
// sceneEntered in show.
void registerGameMenu() {
  eng::runtime().scenes.registerScene("gameMenu", [] {
    // Loading the module: neither home nor back acts before the scene is shown.
    gates::lockForLeaving();
    return std::make_unique<GameMenu>();
  });
}

}  // namespace tarimbo
