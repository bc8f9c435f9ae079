/*
 * Plays one stage of a dragging game: three of the nine foods match the wanted shape, and the
 * third one brought to the plate leads on to `tempLoad`. `create` readies the stage table and the
 * cook, `show` builds the pictures and attaches the touches, and `hide` takes the scene down.
 * `dragFood` hands a piece that reaches the plate zone to `rightFood` or `wrongFood`. `canDrag_`
 * shuts out drags during the demonstration, the shaking and the stage's end, while `held_` limits
 * dragging to one piece. Delayed steps check `sceneActive_`, since `hide` may have come first.
 */
#include "games/food_game.h"

#include <algorithm>
#include <array>
#include <functional>

#include "shared/channels.h"
#include "actors/actor.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "shared/backdrop.h"
#include "engine/audio/voice_slot.h"
#include "engine/display/objects.h"
#include "engine/display/touch.h"
#include "engine/frame/runtime.h"
#include "engine/graphics/letterbox.h"
#include "games/boxes_overlap.h"
#include "games/food_cook.h"
#include "games/food_stages.h"
#include "games/tracing_common.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
// The game's picture and sound folders.
constexpr const char* kPath = "img/games/foodgame/";
constexpr const char* kAudPath = "media/games/foodgame/";

constexpr eng::Point kTable{kCx + 80, kCy + 100};
constexpr eng::Point kPlateZone{kCx - 90, kCy - 65};
constexpr float kPlateZoneW = 40, kPlateZoneH = 10;
// Where the right pieces land: zone x + kSlotStep * slot, slot -1, 0, +1.
constexpr float kSlotStep = 12;
constexpr double kStageEndMs = 8500;

struct PlateRow {
  const char* name;
  const char* image;
  float dx, dy;  // from the table's centre
};
const PlateRow kPlates[] = {
    {"plateBlack", "plate-black.png", -73, -64},
    {"platePurple", "plate-purple.png", 82, -61},
    {"plateBlue", "plate-blue.png", -5, -11},
};

// The foods in draw order: the plate each lies on and its turn.
struct FoodPlace {
  // Not the same as the position here: the sixth entry is food 8, so `foodAt` has to search for an
  // index.
  int index;  // into the stage table's lists
  int plate;  // into kPlates
  float rotation;
};
const FoodPlace kFoodPlaces[] = {
    {0, 0, 0}, {1, 0, 0}, {2, 0, 0},    // black
    {3, 1, 0}, {4, 1, -20}, {8, 1, -20},  // purple
    {5, 2, 0}, {6, 2, 0}, {7, 2, 25},   // blue
};

// The reply to a wrong food, as an index into `sound1`.
struct WrongReply {
  const char* wanted;
  const char* dropped;
  int sound;
};
// The six pairs cover each way of dropping one shape for another; equal shapes go to `rightFood`.
// "T" wanted and "C" dropped gives `sound1`[4].
const WrongReply kWrongReplies[] = {
    {"R", "T", 1}, {"R", "C", 2}, {"T", "R", 3}, {"T", "C", 4}, {"C", "T", 5}, {"C", "R", 6},
};

// The shaking of a wrong piece: 23 swings of 250 ms, then 1050 ms back home.
constexpr float kWobbleAmplitude = 2.5f;
// The counter swings the piece at 1 to 23 and sends it home at 24: 23 * 250 + 1050 = 6800 ms
// without dragging.
constexpr int kWobbleSteps = 24;
constexpr double kWobbleSwingMs = 250, kReturnMs = 1050, kToZoneMs = 500, kToSlotMs = 450;

// A move to (x, y) over `ms`, starting `delayMs` from now.
eng::TweenParams moveTo(float x, float y, double ms, double delayMs = 0, std::function<void()> done = {}) {
  eng::TweenParams p;
  p.x = x;
  p.y = y;
  p.time = ms;
  p.delay = delayMs;
  p.onComplete = std::move(done);
  return p;
}

// The spoken line on channel 11, held in a voice slot: loaded when it starts,
// released when it ends or is cut. A new line releases the old one first.
class Line {
 public:
  // Cuts the line that plays, starts `name` and returns its length in ms.
  double say(const std::string& name) {
    auto& audio = *eng::runtime().audio;
    slot_.play(audio, kAudPath + name + tracing::getPlatform(), kPromptChannel);
    // 0 when the slot holds nothing, so the result can go straight to `talk`.
    return slot_.holds() ? audio.getDuration(slot_.sound()) : 0;
  }
  // Asks the channel, not the slot, so a sound that other code plays there counts too.
  bool busy() const { return eng::runtime().audio->isChannelActive(kPromptChannel); }
  // Stops the line when one plays, and lets go of it.
  void cut() { slot_.release(); }

 private:
  eng::VoiceSlot slot_;
};

struct Food {
  std::shared_ptr<eng::Image> img;
  std::string myID;
  // The home place on the plate, where a wrong piece returns. The mark below is where the current
  // drag began, which differs once a piece has been let go elsewhere.
  float px = 0, py = 0;
  float markX = 0, markY = 0;
  bool isFocus = false;
};

class FoodGame : public eng::Scene, public PageHost {
 public:
  eng::Group& sceneGroup() override { return view(); }

  void create() override {
    auto& rt = eng::runtime();
    app().myData.currentPlayPage = "foodgame";
    uninstallKeyHandler();
    auto& s = foodGameSettings();
    // Fills `stage`, which `show` reads before it knows its own letter; `show` then refills the
    // lists for that letter.
    s.getResources("R");
    if (!s.stageNumber) {
      s.stageNumber = 1;
      reportScreen("entered food game");
    }
    rt.background = {0, 0, 0, 1};
    // Set before the cook is loaded, because he takes his place from the page's table position.
    tableX = kTable.x;
    tableY = kTable.y;
    dumpoFoodAnim_ = loadDumpoFood({this, this});
  }

  void show(eng::ScenePhase phase) override {
    if (phase != eng::ScenePhase::Will) return;
    gates::sceneEntered();
    auto& s = foodGameSettings();
    // Keeps the index into `stage` within 0 to 2; stage 2 reads `stage`[1], "T".
    int n = std::clamp(s.stageNumber.value_or(1), 1, 3);
    wantedShape_ = s.stage[n - 1];
    s.getResources(wantedShape_);
    buildStage(s);
    if (app().myData.firstTimePlaying) startDemonstration(s);
    say(s.sound1[0]);
    // Each handler keeps a reference to its entry. That holds because `foods_` is a fixed array
    // inside the scene, so entries don't move.
    for (auto& f : foods_)
      f.img->touch = [this, &f](const eng::TouchEvent& e) { return dragFood(f, e); };
    installKeyHandler(backKeyHandler(*this, [] {}));
  }

  void hide(eng::ScenePhase phase) override {
    auto& rt = eng::runtime();
    // Ahead of the phase check, so the pending move to `tempLoad` is dropped in whichever phase
    // comes first.
    rt.timers.cancel(stageEndTimer_);
    if (phase != eng::ScenePhase::Will) return;
    // First, so that nothing stopped below starts a further step.
    sceneActive_ = false;
    if (line_.busy()) stopDumpoTalking();
    line_.cut();
    // The completion handlers capture this scene, so its tweens end before it is removed.
    rt.tweens.cancelOwner(owner());
    if (scorePicture_) scorePicture_->removeSelf();
    removeCook();
    rt.scenes.removeScene(this);
  }

 private:
  std::shared_ptr<eng::Image> picture(const std::string& file, float divide, float x, float y, const char* name) {
    auto img = eng::newImage(kPath + file, &view());
    img->width /= divide;
    img->height /= divide;
    img->x = x;
    img->y = y;
    img->name = name;
    return img;
  }

  // Pictures stack in the order they are added: the cook goes over the backdrop and table but
  // under the plates and foods. Reordering the calls changes what covers what.
  void buildStage(const FoodGameSettings& s) {
    const auto& scr = eng::screen();
    newBackdrop(kFoodBackdrop, 570, 380, kCx, kCy, view())->name = "foodGameBG";

    auto home = eng::newImageRect("img/home-icon.png", 50, 50, &view());
    home->name = "homeIcon";
    home->x = scr.left() + 40;
    home->y = scr.top() + 30;
    home->touch = [this](const eng::TouchEvent& e) {
      if (eng::touchEnded(e)) goHome(e.target);
      return true;
    };

    scorePicture_ = picture(s.scoreboard[0], 4, kScoreX, kCy - 100, "scoreboard");
    auto table = eng::newImageRect(std::string(kPath) + "table.png", 362, 190, &view());
    table->name = "table";
    table->x = kTable.x;
    table->y = kTable.y;
    if (dumpoFoodAnim_) dumpoFoodAnim_->insertToScene();

    // Nearly transparent: it is here for the box that `boxesOverlap` tests, not to be seen.
    plateZone_ = eng::newRect(kPlateZone.x, kPlateZone.y, kPlateZoneW, kPlateZoneH, &view());
    plateZone_->name = "plateZone";
    plateZone_->alpha = 0.01f;

    std::array<eng::Point, 3> plates;
    for (size_t i = 0; i < plates.size(); ++i) {
      plates[i] = {kTable.x + kPlates[i].dx, kTable.y + kPlates[i].dy};
      picture(kPlates[i].image, 4, plates[i].x, plates[i].y, kPlates[i].name);
    }
    plateShape_ = picture(s.dumpoPlateImage[0], 4, kPlateZone.x - 20, kPlateZone.y, "dumpoPlateImage");

    for (size_t k = 0; k < foods_.size(); ++k) {
      const FoodPlace& place = kFoodPlaces[k];
      Food& f = foods_[k];
      eng::Point plate = plates[place.plate];
      // Food 0 lies on the black plate: table x - 73, then - 10, gives 83 left of the table's
      // centre.
      f.px = plate.x + s.positionX[place.index];
      f.py = plate.y + s.positionY[place.index];
      f.myID = s.foodsVal[place.index];
      f.img = picture(s.image[place.index], 4, f.px, f.py, kFoodNames[place.index]);
      f.img->rotation = place.rotation;
    }
  }

  // ---- the demonstration (first run of the app only)

  Food* foodAt(int index) {
    // Turns a stage table index into the entry in draw order: 8 gives `foods_`[5]. Null when no
    // place carries the index.
    for (size_t k = 0; k < foods_.size(); ++k)
      if (kFoodPlaces[k].index == index) return &foods_[k];
    return nullptr;
  }

  // A hand carries a copy of the food to the plate while the real one stays put. Each step starts
  // the next from a tween's end: 10, 150 + 3500, 950 + 1500 and 950 + 500 ms, so dragging opens
  // after about 7.6 s.
  void startDemonstration(const FoodGameSettings& s) {
    demoTarget_ = foodAt(s.demoFood);
    if (!demoTarget_) return;
    canDrag_ = false;
    demoHand_ = picture("hand.png", 3, eng::Letterbox::kContentWidth + 200, eng::Letterbox::kContentHeight / 4, "demoHand");
    // Parked far to the left until `handAnim2` lays it over the real food.
    demoFood_ = picture(s.image[s.demoFood], 4, -1111, demoTarget_->py, "demoFood");
    // Has no target values, so it moves nothing and serves as a 10 ms wait.
    eng::TweenParams start;
    start.time = 10;
    start.onComplete = [this] { handAnim1(); };
    tweenTo(demoHand_, start);
  }

  void handAnim1() {
    if (!sceneActive_) return;
    canDrag_ = false;
    tweenTo(demoHand_, moveTo(demoTarget_->px + 30, demoTarget_->py, 3500, 150, [this] { handAnim2(); }));
  }

  void handAnim2() {
    if (!sceneActive_) return;
    const auto& target = *demoTarget_->img;
    demoFood_->x = target.x;
    demoFood_->y = target.y;
    demoFood_->width = target.width;
    demoFood_->height = target.height;
    // The food copy was added after the hand and would otherwise cover it.
    demoHand_->toFront();
    tweenTo(demoHand_, moveTo(plateShape_->x + 25, plateShape_->y, 1500, 950, [this] { handAnim3(); }));
    tweenTo(demoFood_, moveTo(plateShape_->x, plateShape_->y, 1500, 950));
  }

  void handAnim3() {
    if (!sceneActive_) return;
    eng::TweenParams hand = eng::alphaTo(0, kDefaultTweenMs, [this] {
      if (sceneActive_) canDrag_ = true;
    });
    hand.delay = 950;
    tweenTo(demoHand_, hand);
    eng::TweenParams food = eng::alphaTo(0, kDefaultTweenMs);
    food.delay = 950;
    tweenTo(demoFood_, food);
  }

  // ---- dragging

  // One finger drags one piece: while a piece is held, every other touch on the
  // pieces is swallowed.
  bool dragFood(Food& f, const eng::TouchEvent& e) {
    auto& input = eng::touchInput();
    if (e.phase == eng::Phase::Began) {
      if (!canDrag_ || held_ || gates::leaving()) return true;
      input.setFocus(f.img.get(), e.id);
      held_ = &f;
      heldFinger_ = e.id;
      f.isFocus = true;
      f.markX = f.img->x;
      f.markY = f.img->y;
      f.img->toFront();
      return true;
    }
    // `letGo` clears these once a piece is judged, so later moves of the same finger are ignored
    // and one drag is judged at most once.
    if (!f.isFocus || held_ != &f || e.id != heldFinger_) return true;
    // Lifted short of the plate, the piece stays where it is.
    if (eng::touchEnded(e)) {
      letGo(f);
      return true;
    }
    if (!canDrag_ || gates::leaving()) return true;
    moveWithin(f, e);
    // Tested at each move, so a piece is judged on touching the zone, without waiting for the
    // finger to lift.
    if (boxesOverlap(f.img, plateZone_)) {
      if (f.myID == wantedShape_)
        rightFood(f);
      else
        wrongFood(f);
    }
    return true;
  }

  // Follows the finger, keeping the whole piece on the visible screen.
  void moveWithin(Food& f, const eng::TouchEvent& e) {
    const auto& scr = eng::screen();
    auto& img = *f.img;
    eng::Bounds b = img.contentBounds();
    float hw = b.empty() ? 0 : (b.xMax - b.xMin) / 2, hh = b.empty() ? 0 : (b.yMax - b.yMin) / 2;
    // Measured from the pick-up place, so the piece doesn't jump to the finger: picked up at 100,
    // with the finger gone from 110 to 130, it moves to 120. The `max` keeps the upper limit from
    // dropping below the lower one, which `std::clamp` forbids, when a piece is wider than the
    // screen.
    img.x = std::clamp(f.markX + (e.x - e.xStart), scr.left() + hw, std::max(scr.left() + hw, scr.right() - hw));
    img.y = std::clamp(f.markY + (e.y - e.yStart), scr.top() + hh, std::max(scr.top() + hh, scr.bottom() - hh));
  }

  void letGo(Food& f) {
    f.isFocus = false;
    if (held_ == &f) held_ = nullptr;
    eng::touchInput().setFocus(nullptr, heldFinger_);
  }

  void rightFood(Food& f) {
    auto& s = foodGameSettings();
    // A placed piece can't be picked up again, so it can't score twice.
    f.img->touch = nullptr;
    tweenTo(f.img, moveTo(kPlateZone.x + kSlotStep * slotOffset_, kPlateZone.y, kToSlotMs));
    ++foodScore_;
    // The count starts at 1: the first right food makes it 2 and shows `scoreboard`[1], the third
    // makes it 4 and shows [3].
    showScore(s.scoreboard[std::min(foodScore_, 4) - 1]);
    line_.cut();
    stopDumpoTalking();
    if (foodScore_ <= 3) {
      talk(line_.say(s.correctFoodSound[0]));
    } else {
      canDrag_ = false;
      double ms = line_.say(s.correctFoodSound[1]);
      stageEndTimer_ = delay(kStageEndMs, [this] { goToNextStage(); });
      foodScore_ = 1;
      talk(ms);
    }
    // Raised after the piece has its target, so the three land 12 left of the zone's centre, on it
    // and 12 right.
    ++slotOffset_;
    letGo(f);
  }

  void wrongFood(Food& f) {
    auto& s = foodGameSettings();
    int reply = 0;
    for (auto& r : kWrongReplies)
      if (wantedShape_ == r.wanted && f.myID == r.dropped) reply = r.sound;
    // 0 means no row matched. Entry 0 is the request, so it must not be played as a reply.
    if (reply) say(s.sound1[reply]);
    // Shut until the piece is home: `wobble_` has room for one piece, and a second would overwrite
    // it.
    canDrag_ = false;
    tweenTo(f.img, moveTo(kPlateZone.x, kPlateZone.y, kToZoneMs));
    wobble_ = {f.img, kWobbleAmplitude, 0, f.px, f.py};
    wobbleCheck();
    letGo(f);
  }

  // The score picture moves up a step in the old one's place.
  void showScore(const std::string& file) {
    auto next = eng::newImage(kPath + file);
    next->width /= 4;
    next->height /= 4;
    next->x = kScoreX;
    next->y = kCy - 100;
    next->name = "scoreboard";
    // Taken while the old picture is still in place, so the new one enters at its depth and not on
    // top of the foods.
    size_t at = scorePicture_ ? view().indexOf(scorePicture_.get()) : view().numChildren();
    view().insert(std::min(at, view().numChildren()), next);
    if (scorePicture_) scorePicture_->removeSelf();
    scorePicture_ = next;
  }

  // ---- the shaking of a wrong piece

  void wobbleCheck() {
    if (!sceneActive_) return;
    ++wobble_.counter;
    if (wobble_.counter < kWobbleSteps) {
      wobbleRun();
      return;
    }
    tweenTo(wobble_.piece, moveTo(wobble_.homeX, wobble_.homeY, kReturnMs, 0, [this] {
              if (sceneActive_) canDrag_ = true;
            }));
  }

  void wobbleRun() {
    // The sign flips before use, so the first swing goes 2.5 right of the zone's centre, the
    // second 2.5 left.
    wobble_.amplitude = -wobble_.amplitude;
    eng::TweenParams p;
    p.x = kPlateZone.x - wobble_.amplitude;
    p.time = kWobbleSwingMs;
    p.onComplete = [this] { wobbleCheck(); };
    tweenTo(wobble_.piece, p);
  }

  // ---- lines and the cook

  void say(const std::string& name) { talk(line_.say(name)); }
  void talk(double ms) {
    if (dumpoFoodAnim_) dumpoFoodAnim_->talkingAnimation(ms);
  }
  void stopDumpoTalking() {
    if (dumpoFoodAnim_) dumpoFoodAnim_->stopTalkingAnimation();
  }
  // May be called twice: the emptied pointer leaves `hide` nothing to do after `goToNextStage` or
  // `goHome`.
  void removeCook() {
    if (!dumpoFoodAnim_) return;
    dumpoFoodAnim_->removeAnim();
    dumpoFoodAnim_.reset();
  }

  // ---- leaving

  void goToNextStage() {
    stopDumpoTalking();
    // Home may have been pressed during the wait; that change of scene then stands.
    if (gates::leaving() || !sceneActive_) return;
    // The pictures go with the scene, in this same frame, before anything is drawn.
    removeCook();
    eng::runtime().scenes.gotoScene("tempLoad", {"none", 0});
  }

  void goHome(eng::DisplayObject* icon) {
    if (gates::leaving() || !sceneActive_) return;
    gates::lockForLeaving();
    if (icon) icon->touch = nullptr;
    // Going home gives up the progress, so the next visit starts with the first stage.
    foodGameSettings().stageNumber = 1;
    removeCook();
    eng::runtime().scenes.gotoScene("mainMenu", {"fade", 300});
  }

  static constexpr float kScoreX = 430;
  // The length of a transition that names none.
  static constexpr double kDefaultTweenMs = 500;
  static constexpr const char* kFoodNames[FoodGameSettings::kFoods] = {"food1", "food2", "food3", "food4", "food5",
                                                                       "food6", "food7", "food8", "food9"};

  struct Wobble {
    std::shared_ptr<eng::Image> piece;
    float amplitude = kWobbleAmplitude;
    int counter = 0;
    float homeX = 0, homeY = 0;
  };

  bool sceneActive_ = true;
  std::string wantedShape_;
  // One more than the right foods so far.
  int foodScore_ = 1;
  bool canDrag_ = true;
  int slotOffset_ = -1;
  eng::TimerId stageEndTimer_ = 0;
  std::array<Food, FoodGameSettings::kFoods> foods_;
  // Points into `foods_`, null when no piece is held; `heldFinger_` has meaning only while it is
  // set.
  Food* held_ = nullptr;
  int heldFinger_ = 0;
  Wobble wobble_;
  Line line_;
  std::shared_ptr<DumpoFood> dumpoFoodAnim_;
  std::shared_ptr<eng::Rect> plateZone_;
  std::shared_ptr<eng::Image> scorePicture_, plateShape_, demoHand_, demoFood_;
  Food* demoTarget_ = nullptr;
};

}  // namespace

std::unique_ptr<eng::Scene> makeFoodGame() { return std::make_unique<FoodGame>(); }

// The two scenes reach each other by these names: a won stage goes to `tempLoad`, which returns to
// `foodgame` while stages remain.
void registerFoodGame() {
  auto& scenes = eng::runtime().scenes;
  scenes.registerScene("foodgame", makeFoodGame);
  scenes.registerScene("tempLoad", makeTempLoad);
}

}  // namespace tarimbo
