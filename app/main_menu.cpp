/*
 * Puts up the title screen and leads from it to the other scenes. create() starts the theme music,
 * builds the pictures and the animated cook, and adds buttons that go to a named scene or open the
 * information panel. The theme and the title voice both renew themselves through callbacks, so
 * hide() has to break those loops before it removes the scene. The shared killTheme flag ends the
 * theme loop; the scene's factory clears it, which has to happen before create() calls
 * startTheme().
 */
#include "app/main_menu.h"

#include "shared/channels.h"
#include "engine/audio/voice_slot.h"
#include "actors/figure_data.h"
#include "engine/figures/skeleton_figure.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "shared/backdrop.h"
#include "app/info_panel.h"
#include "shared/still_picture.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/display/widgets.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;

// Counted from one start of the theme to the next, not from the end of the sound. The 6 s fade-in
// lies inside it, so each round has at most 42 s at full theme volume.
constexpr double kThemeRestartMs = 48000;
constexpr double kThemeFadeMs = 6000;
constexpr float kThemeVolume = 0.2f;

// The still pictures of the table scene, in the order they are drawn.
struct TitleStill {
  const char* name;
  const char* file;
  // Size of the picture file, not of the drawn picture: the table's 495 pixels stand 123.75 units
  // high, four pixels to a unit, and half of that is the 61.875 below.
  float pixelWidth, pixelHeight;
  // y grows downwards, so a negative dy lifts the picture above the bottom edge.
  float dx, dy;  // from (left edge, bottom edge)
};
const TitleStill kTableScene[] = {
    {"leftChair", "img/title/Chair.png", 564, 978, 120, -100},
    {"rightChair", "img/title/Chair.png", 564, 978, 270, -100},
    {"king", "img/title/Raja.png", 564, 978, 120, -150},
    {"queen", "img/title/Rani.png", 564, 978, 270, -130},
    // (61.875, not 62: half its height, so the table reaches the screen's bottom edge and no
    // row of floor shows under it)
    {"table", "img/title/fullTableFood.png", 1398, 495, 185, -61.875f},
};

struct MenuButton {
  const char* id;
  const char* file;
  float size;
  const char* target;  // scene to go to; nullptr: the information panel
};

class MainMenu : public eng::Scene, public InstructionHost {
 public:
  void create() override {
    auto& d = app().myData;
    auto& rt = eng::runtime();
    const auto& scr = eng::screen();
    // The page history starts over here: hide() then writes previousPage[1] and moves the tracker
    // to 2.
    d.pageTracker = 1;
    d.currentPlayPage = "mainMenu";
    gates::sceneEntered();
    // The buttons ignore a release while input is held, so a hold left by the scene before must
    // end here.
    gates::releaseInput();
    rt.background = {0, 0, 0, 1};
    d.audioFileType = platformAudioType();

    theme_ = rt.audio->loadStream(soundPath("media/themeSong"));
    startTheme();

    newBackdrop("img/bg.png", 570, 380, kCx, kCy, view());
    auto logo = eng::newImage("img/title/tarimbo-logo.png", &view());
    logo->width /= 4;
    logo->height /= 4;
    logo->x = kCx + 120;
    logo->y = scr.top() + 35;
    auto title = eng::newImage("img/title/title.png", &view());
    title->width /= 3.5f;
    title->height /= 3.5f;
    title->x = kCx + 140;
    title->y = scr.top() + 105;
    buildTitleHitArea(*title);

    // The cook goes into the view ahead of the table pictures, which are drawn in order after it.
    getDumpo();

    app().staticImages.clear();
    for (auto& p : kTableScene)
      placeStill(view(), p.name, p.file, p.pixelWidth, p.pixelHeight, scr.left() + p.dx, scr.bottom() + p.dy, 1);

    // The play button hangs off the title's anchor point (`xofTitle`, `yofTitle`).
    const float xofTitle = kCx + 130, yofTitle = 320 - 250;
    // The play button comes to y = 70 + 120 = 190. The record button stands 70 to its right, and
    // the game button 60 below, midway between the two.
    const float playX = xofTitle, playY = yofTitle + 120;
    const struct {
      MenuButton b;
      float x, y;
    } buttons[] = {
        {{"button1", "img/play.png", 60, "firstPage1"}, playX, playY},
        {{"button3", "img/record.png", 60, "recordPageOne"}, playX + 70, playY},
        {{"button4", "img/game.png", 60, "gameMenu"}, playX + 35, playY + 60},
        {{"info", "img/info.png", 30, nullptr}, scr.right() - 35, scr.top() + 35},
    };
    for (auto& b : buttons) addButton(b.b, b.x, b.y);
  }

  void hide(eng::ScenePhase phase) override {
    // One phase only, or the page would be entered in the history twice.
    if (phase != eng::ScenePhase::Will) return;
    auto& d = app().myData;
    auto& audio = *eng::runtime().audio;
    d.killTheme = true;
    if (cook_) {
      cook_->remove();
      cook_.reset();
    }
    // Set before the voice is released, so that an end callback arriving from here on does not arm
    // the title again.
    leaving_ = true;
    titleVoice_.release();  // paused by a suspend or playing, it goes with the menu
    // The channel stops before its stream is disposed of.
    audio.stop(kThemeChannel);
    audio.dispose(theme_);
    // The timer's callback holds `this`, so it must not outlive the scene.
    if (themeTimer_) eng::runtime().timers.cancel(themeTimer_);
    int at = d.pageTracker.value_or(1);
    d.previousPage[at] = "mainMenu";
    d.pageTracker = at + 1;
    // Kept last, because no member may be touched once the scene is removed.
    eng::runtime().scenes.removeScene(this);
  }

 private:
  // Plays one round and books the next; the chain ends when a round finds killTheme set. The
  // volume drops to 0 before play, so the fade starts from silence.
  void startTheme() {
    auto& d = app().myData;
    if (d.killTheme) return;
    auto& audio = *eng::runtime().audio;
    audio.setVolume(kThemeChannel, 0);
    audio.play(theme_, kThemeChannel);
    themeTimer_ = delay(kThemeRestartMs, [this] { startTheme(); });
    audio.fade(kThemeChannel, kThemeFadeMs, kThemeVolume);
  }

  // Two nearly invisible rectangles over the title take the touch for the title voice.
  void buildTitleHitArea(const eng::Image& title) {
    hitArea_ = eng::newGroup(&view());
    auto r1 = eng::newRect(title.x, title.y - 15, title.width, title.height / 2.5f, hitArea_.get());
    auto r2 = eng::newRect(title.x + 20, title.y + 25, title.width - 20, title.height / 2.5f, hitArea_.get());
    for (auto& r : {r1, r2}) r->alpha = 0.01f;
    hitArea_->name = "titleHitArea";
    armTitle();
  }

  void armTitle() {
    hitArea_->touch = [this](const eng::TouchEvent& e) {
      if (e.phase == eng::Phase::Ended || e.phase == eng::Phase::Cancelled) speakTitle();
      return true;
    };
  }

  void speakTitle() {
    hitArea_->touch = nullptr;  // the title cannot start twice
    auto& audio = *eng::runtime().audio;
    // The title stays deaf until its voice ends. How it ended is not looked at: either way the
    // title can be touched again.
    std::function<void(const eng::SoundEnd&)> done = [this](const eng::SoundEnd&) {
      if (!leaving_) armTitle();
    };
    titleVoice_.play(audio, soundPath("media/title"), kNarrationChannel, guard(done));
  }

  void getDumpo() {
    auto cook = figureInfo("main-menu-cook");
    cook_ = eng::SkeletonFigure::build(cook.file, view(), "cook");
    eng::Point at = figureOrigin(cook, nullptr);
    cook_->setPosition(at.x, at.y);
    cook_->setToSetupPose();
    cook_->play(cook.anim("idle"), true);
    cook_->startUpdates(owner());
  }

  void addButton(const MenuButton& b, float x, float y) {
    auto button = eng::make<eng::Button>();
    button->id = b.id;
    button->name = b.id;
    button->setLook(eng::newImageRect(b.file, b.size, b.size), nullptr);
    button->x = x;
    button->y = y;
    // A null target becomes the empty string, which the handler reads as "open the panel"; a
    // std::string cannot be built from nullptr itself.
    std::string target = b.target ? b.target : "";
    button->onRelease = [this, target] {
      auto& d = app().myData;
      if (gates::inputHeld()) return;
      if (target.empty()) return showInfo();
      // Set before the transition begins, so a theme timer that fires during it starts no new
      // round.
      d.killTheme = true;
      // The recording page wants silence at once; for the other targets the theme plays on until
      // hide().
      if (target == "recordPageOne") eng::runtime().audio->stop(kEveryChannel);
      eng::runtime().scenes.gotoScene(target, {"fade", 700});
    };
    view().insert(button);
  }

  // Builds the information panel into the view group; a closed one goes first.
  void showInfo() {
    // Assignment alone would build the new panel while the old one still existed.
    info_.reset();
    info_ = std::make_unique<InfoPanel>(*this, *this);
  }

  eng::SoundHandle theme_;
  eng::VoiceSlot titleVoice_;
  bool leaving_ = false;
  // 0 means that no restart is booked.
  eng::TimerId themeTimer_ = 0;
  std::shared_ptr<eng::Group> hitArea_;
  std::shared_ptr<eng::SkeletonFigure> cook_;
  std::unique_ptr<InfoPanel> info_;
};

}  // namespace

void registerMainMenu() {
  // Loading the module: the theme may play again.
  eng::runtime().scenes.registerScene("mainMenu", [] {
    app().myData.killTheme = false;
    return std::make_unique<MainMenu>();
  });
}

}  // namespace tarimbo
