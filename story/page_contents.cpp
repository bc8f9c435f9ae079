/*
 * Holds the tables that describe the six read-mode pages, and the class that turns such a table
 * into pictures, actors, boards and touch areas on a scene. Steps run in order, and positions are
 * resolved against the page host as each one runs. At the first show the areas and actors are
 * armed; a finished touch then has to pass the voice gate before it takes the turn and starts
 * animations or a sound. On leaving, `killClock` has to run before `removeActors`, which would
 * otherwise drop the clock without stopping its timer.
 */
#include "story/page_contents.h"

#include <algorithm>
#include <random>

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "shared/still_picture.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "engine/base/trace.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
constexpr float kH = eng::Letterbox::kContentHeight;
constexpr float kHidden = 0.01f;  // invisible, yet it still takes touches

// ---- the six read-mode pages

const SpotGroup kBlockers{SpotKind::Blocker,
                          {RefX::Cx, 0, RefY::Cy, 0},
                          {{-90, 15, 90, 100},
                           {-140, -115, 60, 40},
                           {-135, -83, 30, 30},
                           {-90, -140, 30, 30},
                           {-60, -120, 45, 30},
                           {-115, -40, 30, 30},
                           {90, 15, 90, 100},
                           {140, -115, 60, 40},
                           {135, -83, 30, 30},
                           {90, -140, 30, 30},
                           {60, -120, 45, 30},
                           {115, -40, 30, 30}}};

// The origin is the same as that of the counter picture, so the two must move together. The first
// spot is centred at kCx + 70, kH - 140. The shape is what a touch hands to the star.
const SpotGroup kFoodSpots{SpotKind::Food,
                           {RefX::Cx, 150, RefY::H, -100},
                           {{-80, -40, 48, 20, "triangle"},
                            {-3, -30, 65, 30, "circle"},
                            {80, -20, 65, 25, "triangle"},
                            {-80, -8, 40, 20, "circle"},
                            {-5, 5, 80, 20, "square"},
                            {80, 20, 75, 20, "circle"},
                            {-40, -80, 80, 27, "circle"},
                            {-185, -190, 120, 25, "circle"},
                            {-70, -190, 100, 25, "triangle"},
                            {-54, -155, 75, 25, "circle"},
                            {-110, -123, 56, 25, "square"},
                            {-58, -123, 35, 25, "circle"}}};

// Offsets from the royal table's centre.
const SpotGroup kDinnerSpots{SpotKind::Dinner,
                             {RefX::Cx, 70, RefY::H, -70},
                             {{-135, -20, 72, 45, "circle"},
                              {55, 5, 70, 62, "circle"},
                              {120, 5, 75, 40, "circle"},
                              {-12, -27, 65, 20, "circle"},
                              {-85, -15, 45, 25, "circle"},
                              {-22, 27, 68, 25, "circle"}}};

const StaticPicture kChairP1{"chair", "img/page1/chair.png", 605, 773, {RefX::Cx, 0, RefY::Bottom, -130}, false};
const StaticPicture kBottleTable{"bottleTable", "img/page2/colour-bottle-table.png", 590, 486,
                                 {RefX::Cx, -220, RefY::H, -45}, false};
const StaticPicture kTableP3{"table", "img/page3/table-p3.png", 1200, 631, {RefX::P3RefX, 0, RefY::P3RefY, 0}, true};
const StaticPicture kCounter{"counter", "img/page5/counter.png", 1032, 854, {RefX::Cx, 150, RefY::H, -100}, false};

// Hangs on the table reference, so a chair lands wherever `tableX` and `tableY` stand when its
// step runs. The picture measures 141 × 244.5 points.
StaticPicture chair(const char* name, float dx, float dy) {
  return {name, "img/title/Chair.png", 564, 978, {RefX::TableX, dx, RefY::TableY, dy}, true};
}

const std::vector<PageContentsTable>& readPages() {
  // Built on first use and kept for the whole run, because each `PageContents` holds a reference
  // to its table rather than a copy.
  static const std::vector<PageContentsTable> pages = [] {
    std::vector<PageContentsTable> p(6);
    p[0].body = {pictureStep(kChairP1), actorStep("king-p1", "kingp1"), actorStep("left-fan", "leftFan"),
                 actorStep("right-fan", "rightFan"), spotsStep(kBlockers)};
    // These names must match the `global` of an actor step; a name without an actor is passed over
    // silently when the page is armed or cleared.
    p[0].touchable = {"kingp1", "leftFan", "rightFan"};
    p[0].exitOrder = {{"kingp1", true}, {"leftFan", true}, {"rightFan", true}};

    p[1].body = {pictureStep(kBottleTable), boardStep()};
    p[1].atShow = {actorStep("queenPaints", "queenPaints")};
    // The queen comes from an `atShow` step, so those steps must be built before `enableFirstTime`
    // runs, or the lookup would not find her and she would stay unarmed.
    p[1].touchable = {"queenPaints"};
    p[1].exitOrder = {{"queenPaints", true}};

    // Order matters here: the table swallows touches, so it covers the chairs and `dumpop3` built
    // before it, while the plates built after it still answer.
    p[2].body = {actorStep("clock.clock", "theClock"), actorStep("chairKitchen", "chairKitchen"),
                 actorStep("chair2Kitchen", "chair2Kitchen"), actorStep("dumpo-p3", "dumpop3"), pictureStep(kTableP3),
                 actorStep("blackPlate", "blackPlate"), actorStep("bluePlate", "bluePlate"),
                 actorStep("purplePlate", "purplePlate")};
    p[2].touchable = {"purplePlate", "blackPlate", "bluePlate", "chairKitchen", "chair2Kitchen", "dumpop3", "theClock"};
    // The clock is missing from the exit order below because `killClock` stops and removes it
    // separately.
    p[2].clock = "theClock";
    p[2].exitOrder = {{"dumpop3", true},      {"bluePlate", true},     {"blackPlate", true},
                      {"chairKitchen", true}, {"chair2Kitchen", true}, {"purplePlate", true}};

    // Dumpo stands from cx + 80; everything after him from cx + 60.
    p[3].body = {actorStep("dumpo-p4", "dumpop4"),
                 moveTableStep(60),
                 pictureStep(chair("leftChair", -30, -40)),
                 pictureStep(chair("rightChair", 90, -40)),
                 actorStep("clock.clock", "p4Clock"),
                 actorStep("king-p4", "kingp4"),
                 actorStep("queen-p4", "queenp4"),
                 pictureStep({"table", "img/page4/fullTableFood.png", 1398, 495, {RefX::TableX, 0, RefY::TableY, 0}, true})};
    p[3].touchable = {"dumpop4", "queenp4", "kingp4", "p4Clock"};
    p[3].clock = "p4Clock";
    p[3].exitOrder = {{"dumpop4", true}, {"kingp4", true}, {"queenp4", true}};

    p[4].body = {actorStep("shopKeeper", "shopKeeper"), pictureStep(kCounter), actorStep("dumpoShop", "dumpoShop"),
                 spotsStep(kFoodSpots)};
    p[4].afterButtons = {actorStep("star", "star")};
    p[4].touchable = {"dumpoShop", "shopKeeper"};
    p[4].exitOrder = {{"shopKeeper", true}, {"dumpoShop", true}, {"star", true}};

    // The table swallows touches and stands above the bodies but below the arms, so the arms can
    // still be touched. It shares its centre with the dinner spots, which come last and lie on top
    // of everything in the body.
    p[5].body = {actorStep("clock.clock", "p6Clock"),
                 actorStep("dumpo-p6", "dumpop6"),
                 pictureStep(chair("leftChair", -20, -40)),
                 pictureStep(chair("rightChair", 90, -30)),
                 actorStep("king-p6", "kingBodyP6"),
                 actorStep("queen-p6", "queenBodyP6"),
                 pictureStep({"table", "img/page6/fullTableFood.png", 1398, 495, {RefX::Cx, 70, RefY::H, -70}, true}),
                 actorStep("king-p6-arm", "kingArmP6"),
                 actorStep("queen-p6-arm", "queenArmP6"),
                 spotsStep(kDinnerSpots)};
    p[5].afterButtons = {actorStep("star", "star")};
    p[5].touchable = {"dumpop6", "p6Clock", "kingBodyP6", "queenBodyP6", "kingArmP6", "queenArmP6"};
    p[5].clock = "p6Clock";
    // The diners pass false, so `removeActors` calls only `removeAnim` on them and leaves out
    // `disposeVoiceExit`.
    p[5].exitOrder = {{"dumpop6", true},     {"kingBodyP6", false}, {"kingArmP6", false},
                      {"queenBodyP6", false}, {"queenArmP6", false}, {"star", true}};
    p[5].drawsFirstSpeaker = true;
    return p;
  }();
  return pages;
}

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }
using eng::touchEnded;


}  // namespace

BuildStep actorStep(const char* module, const char* global) {
  BuildStep s{BuildStep::Kind::Actor};
  s.module = module;
  s.global = global;
  return s;
}

BuildStep pictureStep(StaticPicture picture) {
  BuildStep s{BuildStep::Kind::Picture};
  s.picture = picture;
  return s;
}

BuildStep boardStep() { return BuildStep{BuildStep::Kind::Board}; }

// Keeps the address and not a copy, so the group must outlive the step; the groups used here are
// constants that last the whole run.
BuildStep spotsStep(const SpotGroup& group) {
  BuildStep s{BuildStep::Kind::Spots};
  s.spots = &group;
  return s;
}

BuildStep moveTableStep(float dx) {
  BuildStep s{BuildStep::Kind::MoveTable};
  s.tableDx = dx;
  return s;
}

// Out-of-range numbers go to the nearest page: 0 gives page 1 and 9 gives page 6.
const PageContentsTable& readModeContents(int page) {
  const auto& pages = readPages();
  return pages[static_cast<size_t>(std::clamp(page, 1, 6) - 1)];
}

// Adds the offset to the chosen reference point. The table references are read from the host at
// the time of the call, so the same place can resolve differently after a MoveTable step: with
// `tableX` at kCx + 60, the left chair's -30 on page 4 lands at kCx + 30.
eng::Point resolve(const Place& at, const PageHost& refs) {
  const auto& scr = eng::screen();
  float x = 0, y = 0;
  switch (at.rx) {
    case RefX::Cx: x = kCx; break;
    case RefX::Right: x = scr.right(); break;
    case RefX::TableX: x = refs.tableX; break;
    case RefX::P3RefX: x = refs.p3RefX; break;
  }
  switch (at.ry) {
    case RefY::Cy: y = kCy; break;
    case RefY::H: y = kH; break;
    case RefY::Bottom: y = scr.bottom(); break;
    case RefY::TableY: y = refs.tableY; break;
    case RefY::P3RefY: y = refs.p3RefY; break;
  }
  return {x + at.dx, y + at.dy};
}

std::shared_ptr<eng::Image> placeStaticImage(eng::Group& parent, const StaticPicture& picture, const PageHost& refs) {
  eng::Point at = resolve(picture.at, refs);
  auto img = placeStill(parent, picture.name, picture.file, picture.pixelWidth, picture.pixelHeight, at.x, at.y, 0);
  img->isBackdrop = true;  // fades in, then stands still
  // Without a handler the picture does not take the touch itself, so only pictures marked as
  // swallowing get one.
  if (picture.swallows) img->touch = [](const eng::TouchEvent&) { return true; };
  return img;
}

std::string& kingOrQueen() {
  static std::string who;
  return who;
}

void drawFirstSpeaker() {
  // A new generator is seeded for each draw and only its first number is used, so equal seeds draw
  // the same speaker.
  std::mt19937 rng(eng::runtime().system.randomSeed());
  kingOrQueen() = rng() % 2 == 0 ? "king" : "queen";
}

void enableAnimTouches() {
  // Once the page is being left, the input lock must stay taken and the voice slot is not touched
  // here, even if a sound ends late.
  if (gates::leaving()) return;
  gates::releaseInput();
  data().channel2audio.release();
}

void disableAnimTouches() { gates::beginVoiceTurn(); }

// ---- PageContents

PageContents::PageContents(eng::Scene& scene, PageHost& host, const PageContentsTable& table)
    : scene_(scene), host_(host), table_(table) {}

void PageContents::build(const std::vector<BuildStep>& steps) {
  for (auto& s : steps) buildStep(s);
}

void PageContents::buildStep(const BuildStep& step) {
  switch (step.kind) {
    case BuildStep::Kind::Actor:
      // An actor that does not exist (yet) leaves its place empty.
      actors_.emplace_back(step.global, loadActor(step.module, {&scene_, &host_}));
      break;
    case BuildStep::Kind::Picture:
      placeStaticImage(scene_.view(), step.picture, host_);
      break;
    case BuildStep::Kind::Board:
      buildBoard();
      break;
    case BuildStep::Kind::Spots:
      if (step.spots) buildSpots(*step.spots);
      break;
    case BuildStep::Kind::MoveTable:
      // Changes the host's reference only, so pictures already placed stay where they are and just
      // the later steps see the new value. `tableY` is unaffected.
      host_.tableX = kCx + step.tableDx;
      break;
  }
}

// Gives null both for an unknown name and for an actor that failed to load, so callers need a
// single test. The pointer is only borrowed: it is good until `killClock` or `removeActors` erases
// the entry.
Actor* PageContents::actor(const std::string& global) const {
  for (auto& [name, a] : actors_)
    if (name == global) return a.get();
  return nullptr;
}

// ---- page 2: the drawing board

void PageContents::buildBoard() {
  boardGroup_ = eng::newGroup(&scene_.view());
  boardGroup_->name = "boardGroup";
  for (int i = 1; i <= 3; ++i) {
    auto b = eng::newImageRect("img/page2/board" + std::to_string(i) + ".png", 189, 298.8f, boardGroup_.get());
    b->name = "board" + std::to_string(i);
    b->x = kCx - 50;
    b->y = kCy + 15;
    // All three boards share one spot and start hidden; `showFirstBoard` and `changeBoard` decide
    // which one is seen.
    b->isVisible = false;
    boards_.push_back(b);
  }
  // A triangle, point upwards, 170 wide and 150 high, its box centred 25 points above the boards.
  auto cover = eng::make<eng::Polygon>();
  // The box runs from 50 to 220 and from -130 to 20, so its centre is (135, -55). Subtracting that
  // gives (-85, 75), (85, 75) and (0, -75), the corners relative to the cover's own position.
  const eng::Point corners[] = {{50, 20}, {220, 20}, {135, -130}};
  for (auto c : corners) cover->vertices.push_back({c.x - 135, c.y + 55});
  cover->name = "boardCover";
  cover->x = kCx - 50;
  cover->y = kCy - 10;
  cover->alpha = kHidden;
  // Inserted after the board group so that it lies above the boards. It has no handler until
  // `enableFirstTime` sets one.
  scene_.view().insert(cover);
  boardCover_ = cover;
}

void PageContents::showFirstBoard() {
  // Pages without a Board step have no boards, so the call does nothing there.
  if (boards_.empty()) return;
  currentBoard_ = 1;
  auto& b = boards_[0];
  b->isVisible = true;
  b->alpha = 0;
  scene_.tweenTo(b, eng::alphaTo(1, 800));
}

void PageContents::changeBoard() {
  if (boards_.empty()) return;
  int previous = currentBoard_;
  // Steps 1 to 2, 2 to 3 and 3 back to 1. From 0, when no board has been shown yet, it gives 1,
  // and there is then no previous board to fade.
  currentBoard_ = currentBoard_ % 3 + 1;
  auto next = boards_[static_cast<size_t>(currentBoard_ - 1)];
  next->isVisible = true;
  next->alpha = 0;
  std::shared_ptr<eng::Image> prev = previous >= 1 ? boards_[static_cast<size_t>(previous - 1)] : nullptr;
  if (prev) previousBoardFade_ = scene_.tweenTo(prev, eng::alphaTo(0, 2000));
  // The callback keeps its own copy of the id, because another change may overwrite
  // `previousBoardFade_` before this fade-in ends, and it would then cancel the wrong tween.
  eng::TweenId prevFade = previousBoardFade_;
  scene_.tweenTo(next, eng::alphaTo(1, table_.boardFadeInMs, [prev, prevFade] {
    // The new board has arrived: the old one goes at once, its slow fade cut short.
    if (!prev) return;
    eng::runtime().tweens.cancel(prevFade);
    prev->alpha = 0;
    prev->isVisible = false;
  }));
}

void PageContents::fadeOutBoard(double ms) {
  // The board number is 0 until a board is shown, and would index before the first entry.
  if (currentBoard_ < 1 || boards_.empty()) return;
  scene_.tweenTo(boards_[static_cast<size_t>(currentBoard_ - 1)], eng::alphaTo(0, ms));
}

bool PageContents::pictureTouch(const eng::TouchEvent& e) {
  // Other phases are left unhandled. A finished touch is consumed even when the gate refuses it.
  if (!touchEnded(e)) return false;
  if (!gates::mayStartVoice()) return true;
  disableAnimTouches();
  // The completed flag is ignored, so a sound cut short also gives the lock back, unless the page
  // is being left.
  playPageSound("media/trianglePicture", [](bool) { enableAnimTouches(); });
  return true;
}

// ---- touch areas

void PageContents::buildSpots(const SpotGroup& group) {
  auto g = eng::newGroup(&scene_.view());
  g->name = "hotSpotGroup";
  // The origin is resolved once, at build time; later changes to the host's references do not move
  // the spots.
  eng::Point o = resolve(group.origin, host_);
  const char* prefix = group.kind == SpotKind::Blocker ? "blocker" : group.kind == SpotKind::Food ? "foodSpot" : "dinnerSpot";
  int i = 0;
  for (auto& s : group.spots) {
    auto r = eng::newRect(o.x + s.dx, o.y + s.dy, s.width, s.height, g.get());
    r->name = prefix + std::to_string(++i);
    // Only spots with a shape get an id; the blockers have an empty one.
    if (*s.shape) r->id = s.shape;
    r->alpha = kHidden;
    // Food spots answer from the start; the others from the first show.
    if (group.kind == SpotKind::Food) {
      std::string shape = s.shape;
      // The handler holds a bare `this`, so this object must outlive the touch areas it arms.
      r->touch = [this, shape](const eng::TouchEvent& e) { return foodSpotTouch(e, shape); };
    }
  }
  spotGroups_.emplace_back(group.kind, g);
}

void PageContents::enableFirstTime() {
  for (auto& [kind, g] : spotGroups_) {
    if (kind == SpotKind::Food) continue;
    for (auto& c : g->children()) {
      if (kind == SpotKind::Blocker)
        c->touch = [](const eng::TouchEvent&) { return true; };  // swallows every touch
      else
        c->touch = [this](const eng::TouchEvent& e) { return dinnerSpotTouch(e); };
    }
  }
  // Names are armed in table order, and those without a loaded actor are skipped.
  for (const char* name : table_.touchable)
    if (auto* a = actor(name)) a->enableTouches();
  if (boardCover_) boardCover_->touch = [this](const eng::TouchEvent& e) { return pictureTouch(e); };
}

void PageContents::removeBlockers() {
  // The groups must leave the scene while their pointers are still held; erasing the entries alone
  // would only drop this object's own reference.
  for (auto& [kind, g] : spotGroups_)
    if (kind == SpotKind::Blocker) g->removeSelf();
  std::erase_if(spotGroups_, [](auto& s) { return s.first == SpotKind::Blocker; });
}

// ---- page 5: the food on the counter

bool PageContents::foodSpotTouch(const eng::TouchEvent& e, const std::string& shape) {
  // Consumes every phase, unlike the board's handler, so nothing beneath a food spot sees the
  // start of the touch either.
  if (!touchEnded(e)) return true;
  // While a voice sounds the star would name nothing and the shopkeeper would
  // talk on for ever, so such a touch is ignored like any other actor's.
  if (!gates::mayStartVoice()) return true;
  // The star is looked up before the turn is taken, since without it nothing here would start that
  // could end the turn.
  auto* star = actorAs<Star>("star");
  if (!star) return true;
  gates::beginVoiceTurn();
  star->touched(e.x, e.y, shape);
  if (auto* keeper = actorAs<ShopKeeper>("shopKeeper")) keeper->foodAnim();
  return true;
}

// Ends the shopkeeper's animation that `foodSpotTouch` began; he has no time limit of his own
// here, so the star must call this.
void PageContents::starIsDone() {
  if (auto* keeper = actorAs<ShopKeeper>("shopKeeper")) keeper->stopFoodAnim();
}

// ---- page 6: the royal dinner

namespace {
// Ties a speaker's actor names to the sounds: a dinner-spot touch uses the body and `dinnerVoice`,
// while `eat` uses the body, the arm and `eatingSound`.
struct Diner {
  const char* body;
  const char* arm;
  const char* eatingSound;
  const char* dinnerVoice;
};
const Diner kKing{"kingBodyP6", "kingArmP6", "media/kingSound", "media/kingVoice6"},
    kQueen{"queenBodyP6", "queenArmP6", "media/queenSound", "media/queenVoice6"};
}  // namespace

bool PageContents::dinnerSpotTouch(const eng::TouchEvent& e) {
  if (!touchEnded(e)) return true;
  // Two voices never overlap: a dinner turn waits for silence like every other voice.
  if (!gates::mayStartVoice()) return true;
  gates::beginVoiceTurn();
  auto* star = actorAs<Star>("star");
  if (star) star->p6Touched(e.x, e.y);
  // Anything other than "king" counts as the queen, so an undrawn, empty value lets the queen
  // speak and sets the king as next.
  bool king = kingOrQueen() == "king";
  const auto& who = king ? kKing : kQueen;
  // The turn passes on before the voice starts, so the speakers alternate even when a voice is cut
  // short.
  kingOrQueen() = king ? "queen" : "king";
  std::string body = who.body;
  if (auto* b = actorAs<DinerBody>(body)) b->talkAnim();
  playPageSound(who.dinnerVoice, [this, body](bool completed) {
    if (!completed || !gates::pageAnswers()) return;
    if (auto* b = actorAs<DinerBody>(body)) b->stopTalkAnim();
    // With a star on the page, the stars are hidden and the lock is not released here. Without
    // one, this callback has to release it, or the turn taken above would stay taken.
    if (auto* s = actorAs<Star>("star"))
      s->hideStars();
    else
      gates::releaseInput();
  });
  return true;
}

// Neither checks the voice gate nor takes the turn, yet releases the input lock when the sound
// completes, so that side belongs to whoever calls it.
void PageContents::eat(const std::string& bodyName, const std::string& armName, const std::string& sound) {
  if (auto* b = actorAs<DinerBody>(bodyName)) b->eatingAnimation();
  if (auto* a = actorAs<DinerArm>(armName)) a->eatingAnimation();
  playPageSound(sound, [this, bodyName, armName](bool completed) {
    if (!completed || !gates::pageAnswers()) return;
    auto* b = actorAs<DinerBody>(bodyName);
    auto* a = actorAs<DinerArm>(armName);
    // The two animations are stopped together or not at all, but the lock is released in either
    // case.
    if (b && a) {
      b->stopEatingAnimation();
      a->stopEatingAnimation();
    }
    gates::releaseInput();
  });
}

void PageContents::kingEatingAnimation() { eat(kKing.body, kKing.arm, kKing.eatingSound); }
void PageContents::queenEatingAnimation() { eat(kQueen.body, kQueen.arm, kQueen.eatingSound); }

// Passes a touch on the arm to the body, so that both parts of the king answer through one actor.
void PageContents::triggerKingTouch() {
  if (auto* b = actorAs<DinerBody>(kKing.body)) b->armWasTouched();
}

void PageContents::triggerQueenTouch() {
  if (auto* b = actorAs<DinerBody>(kQueen.body)) b->armWasTouched();
}

void PageContents::playPageSound(const std::string& name, std::function<void(bool)> onEnd) {
  // The callbacks passed in capture `this`, so they must go through the scene's guard: a sound may
  // end after the page is gone.
  std::function<void(bool)> guarded = scene_.guard(std::move(onEnd));
  data().channel2audio.play(audio(), soundPath(name), kVoiceChannel, [guarded](const eng::SoundEnd& end) { guarded(end.completed); });
}

// ---- leaving

void PageContents::killClock() {
  // The name may be null, and comparing a string with a null pointer is not allowed.
  if (!table_.clock) return;
  for (auto it = actors_.begin(); it != actors_.end(); ++it) {
    if (it->first != table_.clock) continue;
    if (it->second) it->second->killClockTimer();
    // Erasing invalidates the iterator, so the loop must end here.
    actors_.erase(it);
    return;
  }
}

void PageContents::removeActors() {
  for (auto& exit : table_.exitOrder) {
    auto it = std::find_if(actors_.begin(), actors_.end(), [&](auto& a) { return a.first == exit.global; });
    if (it == actors_.end()) continue;
    // The copied pointer keeps the actor alive through both calls, even if one of them were to
    // drop other references to it.
    if (auto a = it->second) {
      if (exit.disposeVoice) a->disposeVoiceExit();
      a->removeAnim();
    }
    actors_.erase(it);  // unloaded: the next visit builds a new one
  }
  // Whatever the exit order does not name is dropped here without a `removeAnim` call, so an actor
  // that needs one must be listed.
  actors_.clear();
}

}  // namespace tarimbo
