/*
 * Shows a small demonstration scene whose button turns once when released. create() places
 * everything in the view and keeps a weak reference to the button, through which spin() reaches it
 * later.
 */
#include "app/welcome.h"

#include "engine/letterbox.h"
#include "engine/objects.h"
#include "engine/runtime.h"
#include "engine/widgets.h"

namespace tarimbo {

namespace {

class Welcome : public eng::Scene {
 public:
  void create() override {
    auto bg = eng::newImageRect("img/bg.png", 570, 380);
    bg->x = 240;
    bg->y = 160;
    view().insert(bg);

    // A mark in the screen's top-left corner, wherever the letter-box puts it.
    auto mark = eng::newRect(eng::screen().left(), eng::screen().top(), 12, 12, &view());
    mark->name = "cornerMark";
    // Anchored at its own top-left corner, so the mark lies inside the screen's corner instead of
    // being centred on it.
    mark->anchorX = mark->anchorY = 0;
    mark->fill = {0.95f, 0.55f, 0.16f, 1};

    auto title = eng::make<eng::Text>();
    title->setText("তারিম্বো আকার");
    title->setFont("SolaimanLipiNormal", 40);
    title->fill = {0.23f, 0.16f, 0.13f, 1};
    title->x = 240;
    title->y = 90;
    view().insert(title);

    auto look = eng::make<eng::RoundedRect>();
    look->width = 140;
    look->height = 56;
    look->cornerRadius = 16;
    look->fill = {0.16f, 0.62f, 0.56f, 1};
    auto pressed = eng::make<eng::RoundedRect>();
    pressed->width = 140;
    pressed->height = 56;
    pressed->cornerRadius = 16;
    pressed->fill = {0.95f, 0.76f, 0.31f, 1};
    auto button = eng::make<eng::Button>();
    button->name = "startBtn";
    button->setLook(look, pressed);
    button->x = 240;
    button->y = 230;
    button->onRelease = [this] { spin(); };
    view().insert(button);
    button_ = button;
  }

 private:
  void spin() {
    if (auto b = button_.lock()) {
      eng::TweenParams p;
      // Counted from the current angle: the first turn runs from 0 to 360, the next from 360 to
      // 720. A fixed target of 360 would leave the second release nothing to turn.
      p.rotation = b->rotation + 360;
      p.time = 600;
      p.easing = eng::easing::outQuad;
      tweenTo(b, p);
    }
  }
  std::weak_ptr<eng::Button> button_;
};

}  // namespace

// Takes the scene name mainMenu, the same one registerMainMenu() uses.
void registerWelcome() {
  eng::runtime().scenes.registerScene("mainMenu", [] { return std::make_unique<Welcome>(); });
}

}  // namespace tarimbo
