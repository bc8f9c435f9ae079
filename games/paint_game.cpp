// The painting game `shapePaintGame`: Dumpo the painter asks for a shape in a
// colour; the child dips the brush in a pot and paints the shape. Six right
// answers make a game.
#include "games/paint_game.h"

#include <algorithm>
#include <array>
#include <optional>

#include "shared/channels.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "shared/backdrop.h"
#include "engine/audio/voice_slot.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "engine/graphics/letterbox.h"
#include "games/boxes_overlap.h"
#include "games/paint_rules.h"
#include "games/painter.h"

namespace tarimbo {

namespace {

using namespace paint;

// The game's picture and sound folders.
constexpr const char* kPath = "img/games/painting/";
constexpr const char* kAudPath = "media/games/painting/";
constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;

// By colour 1 red, 2 green, 3 blue (index 0 unused).
constexpr const char* kBrushFiles[] = {"", "red-brush.png", "green-brush.png", "blue-brush.png"};
constexpr const char* kBrushNames[] = {"", "redBrush", "greenBrush", "blueBrush"};
constexpr const char* kZoneNames[] = {"", "redPaint", "greenPaint", "bluePaint"};
constexpr float kZoneDy[] = {0, -10, 50, 120};  // from the pots' centre
// By shape 1 square, 2 triangle, 3 circle.
constexpr const char* kSensorNames[] = {"", "squareTouchRectangle", "triangleTouchRectangle", "circleTouchRectangle"};

// Board and pots: where they wait above the screen and where they rest, from the top edge.
constexpr float kBoardAbove = -167.75f, kBoardRest = 107.75f;
constexpr float kPotsAbove = -120, kPotsRest = 120;
constexpr float kShapeBelowBoard = 40;
constexpr float kBrushTipDx = 9, kBrushTipDy = 10;  // from the red brush's top-left corner
constexpr float kBrushHang = 45;                    // how far the brush may hang below the bottom edge

// The shape pictures in `spot1Array` order: picture s + c for shape s in colour offset c.
std::string shapeFile(int image) {
  static const char* const kColourWords[] = {"white", "red", "green", "blue"};
  int colour = (image - 1) / 3, shape = (image - 1) % 3 + 1;
  return std::string(kColourWords[colour]) + "-" + shapeName(shape);
}

void removeObject(std::shared_ptr<eng::DisplayObject> obj) {
  if (obj) obj->removeSelf();
}
template <class T>
void removeAndClear(std::shared_ptr<T>& obj) {
  removeObject(obj);
  obj.reset();
}

// Every sound the game plays goes to channel 2 and is held here: the question,
// kept loaded while it is the current one so that the painter can say it again
// (released when the next question is loaded or the game is left), and, in a voice
// slot, the one other voice that plays now (the introduction, a reply, the praise,
// the closing words), released as it ends. An end handler runs only while the game
// is still on.
class Voices {
 public:
  using OnEnd = std::function<void(bool completed)>;
  Voices(const eng::Scene& scene, const bool& active) : scene_(scene), active_(active) {}

  // The question, shared with the painter as `paintQuestionSound`.
  void playQuestion(const std::string& name, OnEnd onEnd) {
    auto& d = app().myData;
    releaseQuestion();
    question_ = eng::runtime().audio->loadSound(soundPath(kAudPath + name));
    d.paintQuestionSound = question_;
    eng::runtime().audio->play(question_, kVoiceChannel, guard(std::move(onEnd)));
  }

  void play(const std::string& name, OnEnd onEnd) {
    stopIfPlaying();
    voiceName_ = name;
    voice_.play(*eng::runtime().audio, soundPath(kAudPath + name), kVoiceChannel, guard(std::move(onEnd)));
  }

  // Whether `name` is what channel 2 says right now.
  bool playing(const std::string& name) const { return voice_.holds() && voiceName_ == name; }

  // Stops whatever channel 2 says, the painter's repeat of the question included.
  void stopIfPlaying() {
    auto& audio = *eng::runtime().audio;
    if (audio.isChannelActive(kVoiceChannel)) audio.stop(kVoiceChannel);
  }

  void releaseAll() {
    voice_.release();
    releaseQuestion();
  }

 private:
  eng::SoundCallback guard(OnEnd onEnd) {
    return scene_.guard(eng::SoundCallback([this, onEnd = std::move(onEnd)](const eng::SoundEnd& e) {
      if (active_ && onEnd) onEnd(e.completed);
    }));
  }
  void releaseQuestion() {
    if (question_) eng::runtime().audio->dispose(question_);
    app().myData.paintQuestionSound.reset();
  }

  const eng::Scene& scene_;
  const bool& active_;
  eng::SoundHandle question_;
  eng::VoiceSlot voice_;
  std::string voiceName_;
};

class PaintGame : public eng::Scene {
 public:
  void create() override {
    auto& d = app().myData;
    auto& rt = eng::runtime();
    uninstallKeyHandler();
    tutorialPending = d.firstTimePlaying;
    reportScreen("entered painting game");
    rt.background = {0, 0, 0, 1};
    gates::releaseInput();

    buildBackgrounds();
    buildBoardAndPots();
    dumpoPaintGame = loadDumpoPaintGame({this});
    dumpoPaintGameArm = loadDumpoPaintGameArm({this});

    voices.play("dumpoPaintIntro", [this](bool completed) { introEnded(completed); });
    delay(500, [this] {
      if (sceneActive && voices.playing("dumpoPaintIntro")) dumpoPaintGame->animateDumpo();
    });
    installKeyHandler(backKeyHandler(*this, [] {}));
  }

  void hide(eng::ScenePhase phase) override {
    if (phase == eng::ScenePhase::Will) leave();
  }

 private:
  enum class Step { Introduction, Asking, Demonstrating, Praising, Closing };

  // ---- building

  // Each background is a group of its own, so that it fades in as one over the ones before.
  void buildBackgrounds() {
    bgGroup = eng::newGroup(&view());
    bgGroup->name = "bgGroup";
    for (int i = 0; i < 6; ++i) {
      auto bg = eng::newGroup(bgGroup.get());
      bg->name = "paintBg" + std::to_string(i + 1);
      // with its wings, which fade in with it
      newBackdrop(std::string(kPath) + bg->name + ".png", 570, 380, kCx, kCy, *bg);
      bg->isVisible = i == 0;
      bgArray[i] = bg;
    }
    currentBg = 1;
  }

  void buildBoardAndPots() {
    const auto& scr = eng::screen();
    boardImage = eng::newImageRect(std::string(kPath) + "painting-board.png", 271.5f, 275.5f, &view());
    boardImage->name = "boardImage";
    boardImage->x = kCx;
    boardImage->y = scr.top() + kBoardAbove;
    paintPotsImg = eng::newImageRect(std::string(kPath) + "paint-pots.png", 57, 360, &view());
    paintPotsImg->name = "paintPotsImg";
    paintPotsImg->x = scr.left() + 68;
    paintPotsImg->y = scr.top() + kPotsAbove;
    paintPotsImg->alpha = 0;
  }

  // ---- the introduction

  void introEnded(bool completed) {
    if (!completed) return;
    dumpoPaintGame->backToIdleCorrect();
    slideBoardAndPots(kBoardRest, kPotsRest, 1, 1000, [this] {
      delay(1500, [this] {
        if (sceneActive) begin();
      });
    });
  }

  // The board and the paint pots glide to these heights below the screen's top and
  // fade to `alpha`: the board in 800 ms, the pots in `potsMs`.
  void slideBoardAndPots(float boardY, float potsY, float alpha, double potsMs,
                         std::function<void()> potsDone = {}) {
    const float top = eng::screen().top();
    eng::TweenParams board;
    board.y = top + boardY;
    board.alpha = alpha;
    board.time = 800;
    tweenTo(boardImage, board);
    eng::TweenParams pots;
    pots.y = top + potsY;
    pots.alpha = alpha;
    pots.time = potsMs;
    pots.onComplete = std::move(potsDone);
    tweenTo(paintPotsImg, pots);
  }

  // ---- a question

  void begin() {
    const auto& scr = eng::screen();
    step = Step::Asking;
    movedOut = true;
    setUpColour();
    homeBtn = eng::newImageRect("img/home-icon.png", 50, 50, &view());
    homeBtn->name = "homeBtn";
    homeBtn->x = scr.left() + 38;
    homeBtn->y = scr.top() + 30;
    homeBtn->alpha = 0.5f;
  }

  void setUpColour() {
    round.setUpQuestion(eng::runtime().system.randomSeed());
    const float shapeY = boardImage->y + kShapeBelowBoard;

    spot1Group = eng::newGroup(&view());
    spot1Group->name = "spot1Group";
    for (int i = 1; i <= 12; ++i) {
      auto img = eng::newImage(std::string(kPath) + shapeFile(i) + ".png", spot1Group.get());
      img->name = shapeFile(i);
      img->xScale = img->yScale = 0.55f;
      img->x = kCx;
      img->y = shapeY;
      img->isVisible = false;
      spot1Array[i - 1] = img;
    }
    showShape(round.currentShape);
    spot1Group->alpha = 0;
    tweenTo(spot1Group, eng::alphaTo(1, 1000));

    auto square = eng::newRect(kCx, shapeY, 70, 70, &view());
    auto triangle = eng::make<eng::Polygon>();
    triangle->vertices = {{0, -35}, {40, 35}, {-40, 35}};
    triangle->x = kCx;
    triangle->y = shapeY + 10;
    view().insert(triangle);
    auto circle = eng::newCircle(kCx, shapeY, 35, &view());
    sensors = {nullptr, square, triangle, circle};
    for (int s = 1; s <= 3; ++s) {
      sensors[s]->name = kSensorNames[s];
      sensors[s]->alpha = 0.001f;
    }
    shapeSensor = sensors[round.currentShape];
    shapeSensor->toFront();

    const float potsX = paintPotsImg->x, potsY = paintPotsImg->y;
    for (int c = 1; c <= 3; ++c) {
      auto zone = eng::newRect(potsX, potsY + kZoneDy[c], 40, 40, &view());
      zone->name = kZoneNames[c];
      zone->alpha = 0.01f;
      zones[c] = zone;
    }

    voices.playQuestion(questionSound(round.currentShape, round.colour1), [this](bool c) { voiceComplete(c); });
    dumpoPaintGame->animateDumpo();
    correctSound = praiseSound(round.currentShape, round.colour1);
    setUpBrushes();
  }

  void setUpBrushes() {
    brushGroup = eng::newGroup(&view());
    brushGroup->name = "brushGroup";
    for (int c = 1; c <= 3; ++c) {
      auto b = eng::newImage(std::string(kPath) + kBrushFiles[c], brushGroup.get());
      b->name = kBrushNames[c];
      b->width /= 4;
      b->height /= 4;
      b->x = kCx - 70;
      b->y = kCy + 90;
      b->isVisible = false;
      brushArray[c] = b;
    }
    chosenBrush = round.brushColour();
    auto& chosen = brushArray[chosenBrush];
    chosen->isVisible = true;
    chosen->alpha = 0;
    tweenTo(chosen, eng::alphaTo(1, 1500));
    brushTip = eng::newCircle(chosen->x - chosen->width / 2, chosen->y - chosen->height / 2, 3,
                              &eng::runtime().scenes.stage());
    brushTip->name = "brushTip";
    brushTip->alpha = 0.01f;
    dragFinger.reset();
    if (!tutorialPending) attachBrushes();
  }

  void attachBrushes() {
    for (int c = 1; c <= 3; ++c) {
      auto* b = brushArray[c].get();
      b->touch = [this, b](const eng::TouchEvent& e) { return on_touch(*b, e); };
    }
  }
  void detachBrushes() {
    for (int c = 1; c <= 3; ++c)
      if (brushArray[c]) brushArray[c]->touch = nullptr;
    dragFinger.reset();
  }

  void showShape(int image) {
    for (int i = 0; i < 12; ++i) spot1Array[i]->isVisible = i + 1 == image;
    chosenShape = image;
  }

  void showBrush(int colour) {
    auto& from = brushArray[chosenBrush];
    auto& to = brushArray[colour];
    to->x = from->x;
    to->y = from->y;
    to->alpha = from->alpha;
    from->isVisible = false;
    to->isVisible = true;
    chosenBrush = colour;
  }

  // ---- the brush

  // One finger drags the brush; it keeps the place where it was picked up.
  bool on_touch(eng::DisplayObject& brush, const eng::TouchEvent& e) {
    auto& input = eng::touchInput();
    if (e.phase == eng::Phase::Began) {
      if (dragFinger) return true;
      input.setFocus(&brush, e.id);
      dragFinger = e.id;
      grabX = brush.x;
      grabY = brush.y;
      brushGroup->toFront();
      // The home button stays above the brushes, so a brush let go over it never hides it.
      if (homeBtn) homeBtn->toFront();
      return true;
    }
    if (dragFinger != e.id) return true;
    if (e.phase == eng::Phase::Moved) {
      moveBrushes(grabX + (e.x - e.xStart), grabY + (e.y - e.yStart));
      judgeBrush();
    } else {
      input.setFocus(nullptr, e.id);
      dragFinger.reset();
    }
    return true;
  }

  void moveBrushes(float x, float y) {
    const auto& scr = eng::screen();
    const auto& red = *brushArray[1];
    const float w = red.width / 2, h = red.height / 2;
    x = std::clamp(x, scr.left() + w, scr.right() - w);
    y = std::clamp(y, scr.top() + h, scr.bottom() - h + kBrushHang);
    for (int c = 1; c <= 3; ++c) {
      brushArray[c]->x = x;
      brushArray[c]->y = y;
    }
    brushTip->x = x - w + kBrushTipDx;
    brushTip->y = y - h + kBrushTipDy;
  }

  // Where the tip is now: in a pot, on the shape, or off it.
  void judgeBrush() {
    for (int c : {3, 2, 1})
      if (boxesOverlap(brushTip, zones[c])) dip(c);
    if (!boxesOverlap(brushTip, shapeSensor)) {
      movedOut = true;
      return;
    }
    showShape(round.paintedImage());
    if (round.isRight()) {
      detachBrushes();
      tweenTo(brushGroup, eng::alphaTo(0, 700));
      answerCorrect();
    } else if (movedOut) {
      movedOut = false;
      playWrongColour(wrongColourSound(round.brushColour(), round.colour1));
    }
  }

  void dip(int colour) {
    if (colour == round.brushColour()) return;  // already that colour: the arm keeps its animation
    round.dip(colour);
    showBrush(colour);
    dumpoPaintGameArm->holdBrush(colour);
  }

  // A reply still playing is not started again; another reply takes its place.
  void playWrongColour(const std::string& file) {
    if (voices.playing(file)) return;
    say(file, handIcon, [this](bool c) { voiceComplete(c); });
  }

  // The painter says `file` in place of whatever he says, with `icon` dimmed and
  // deaf until the game lights it again.
  void say(const std::string& file, const std::shared_ptr<eng::Image>& icon, Voices::OnEnd done) {
    voices.stopIfPlaying();
    if (icon) {
      icon->alpha = 0.5f;
      icon->touch = nullptr;
    }
    voices.play(file, std::move(done));
    dumpoPaintGame->animateDumpo();
  }

  // End of a question or a reply.
  void voiceComplete(bool completed) {
    if (completed) {
      dumpoPaintGame->enableTouches();
      dumpoPaintGame->backToIdleCorrect();
      if (tutorialPending) {
        tutorialPending = false;
        playTutorial();
      } else if (step == Step::Asking) {
        removeAndClear(handIcon);
        if (round.correctAns < 4) makeHandIcon();
        removeAndClear(hand);
      }
    }
    if (homeBtn && step != Step::Praising && step != Step::Closing) {
      homeBtn->touch = [this](const eng::TouchEvent& e) {
        if (eng::touchEnded(e)) gotoHome();
        return true;
      };
      homeBtn->alpha = 1;
    }
  }

  // ---- the hint and the demonstration

  eng::Point restPlace() const {
    const auto& scr = eng::screen();
    return {scr.right() - 30, scr.top() + 30};
  }

  std::shared_ptr<eng::Image> makeHand(const char* name) {
    auto h = eng::newImage(std::string(kPath) + "hand.png", &eng::runtime().scenes.stage());
    h->name = name;
    h->xScale = h->yScale = 0.25f;
    eng::Point at = restPlace();
    h->x = at.x;
    h->y = at.y;
    return h;
  }

  void makeHandIcon() {
    handIcon = makeHand("handIcon");
    handIcon->touch = [this](const eng::TouchEvent& e) { return handIconTouch(e); };
  }

  // Only while the child may paint and nobody speaks: a demonstration needs the shape unpainted
  // and the voice free for its praise.
  bool handIconTouch(const eng::TouchEvent& e) {
    auto& audio = *eng::runtime().audio;
    if (!eng::touchEnded(e) || step != Step::Asking) return true;
    if (audio.isChannelActive(kNarrationChannel) || audio.isChannelActive(kVoiceChannel)) return true;
    gates::holdInput();
    removeAndClear(handIcon);
    playTutorial();
    return true;
  }

  bool stopped() const { return !sceneActive || gates::leaving(); }

  void playTutorial() {
    if (stopped()) return;
    step = Step::Demonstrating;
    detachBrushes();
    removeAndClear(hand);
    removeAndClear(handIcon);
    gates::holdInput();
    hand = makeHand("hand");
    auto brush = brushArray[chosenBrush];
    eng::TweenParams p;
    p.x = brush->x;
    p.y = brush->y;
    p.time = 1800;
    p.onComplete = [this] { tutorialToPot(); };
    tweenTo(hand, p);
  }

  // The brush's top-left corner comes to the centre of the pot asked for.
  void tutorialToPot() {
    if (stopped()) return;
    const auto& red = *brushArray[1];
    const auto& zone = *zones[round.colour1];
    moveWithHand(zone.x + red.width / 2, zone.y + red.height / 2, 1750, [this] { tutorialDipped(); });
  }

  void tutorialDipped() {
    if (stopped()) return;
    showBrush(round.colour1);
    dumpoPaintGameArm->holdBrush(round.colour1);
    movetoBoardTimer = delay(1000, [this] { tutorialToBoard(); });
  }

  void tutorialToBoard() {
    if (stopped()) return;
    const auto& red = *brushArray[1];
    moveWithHand(boardImage->x + red.width / 2, boardImage->y + red.height / 2 + 50, 2000, [this] {
      if (stopped()) return;
      round.dip(round.colour1);
      showShape(round.paintedImage());
      answerCorrect();
    });
  }

  void moveWithHand(float x, float y, double ms, std::function<void()> then) {
    eng::TweenParams p;
    p.x = x;
    p.y = y;
    p.alpha = 1;
    p.time = ms;
    tweenTo(hand, p);
    p.onComplete = std::move(then);
    tweenTo(brushArray[chosenBrush], p);
  }

  // ---- right answers and the end

  void answerCorrect() {
    step = Step::Praising;
    say(correctSound, homeBtn, [this](bool c) { afterCorrect(c); });
  }

  void afterCorrect(bool completed) {
    if (!completed || stopped()) return;
    dumpoPaintGame->backToIdleCorrect();
    if (hand) {
      eng::Point at = restPlace();
      eng::TweenParams p;
      p.x = at.x;
      p.y = at.y;
      p.alpha = 1;
      p.time = 1000;
      tweenTo(hand, p);
    }
    gates::releaseInput();
    removeAndClear(spot1Group);
    for (auto& s : sensors) removeAndClear(s);
    shapeSensor.reset();
    removeAndClear(brushGroup);
    removeAndClear(brushTip);
    brushArray = {};
    round.answered();
    if (round.correctAns == 4) fadeOutHints();
    if (round.over()) {
      closing();
      return;
    }
    auto& bg = bgArray[round.correctAns - 1];
    bg->toFront();
    bg->isVisible = true;
    bg->alpha = 0;
    tweenTo(bg, eng::alphaTo(1, 800));
    currentBg = round.correctAns;
    for (auto& z : zones) removeAndClear(z);
    removeAndClear(homeBtn);
    begin();
  }

  // From the fourth question on there is no hint: the icon (and a hand on its way back) fade away.
  void fadeOutHints() {
    for (auto* h : {&handIcon, &hand}) {
      if (!*h) continue;
      (*h)->touch = nullptr;
      eng::runtime().tweens.cancel(h->get());
      tweenTo(*h, eng::alphaTo(0, 750, [h] { removeAndClear(*h); }));
    }
  }

  void closing() {
    step = Step::Closing;
    if (homeBtn) {
      homeBtn->touch = nullptr;
      homeBtn->isVisible = false;
    }
    dumpoPaintGame->disableTouches();
    slideBoardAndPots(kBoardAbove, kPotsAbove, 0, 800);
    voices.play("dumpoWellDone", [this](bool) {
      reportEvent("Game Complete", "Painting Game", "All Done");
      dumpoPaintGame->backToIdleCorrect();
      delay(500, [this] {
        if (sceneActive) eng::runtime().scenes.gotoScene("gameMenu", {"fade", 300});
      });
    });
    dumpoPaintGame->animateDumpo();
  }

  // ---- leaving

  void gotoHome() {
    homeBtn->isVisible = false;
    homeBtn->touch = nullptr;
    gates::lockForLeaving();
    sceneActive = false;
    dumpoPaintGame->stopFrameUpdate();
    dumpoPaintGameArm->stopFrameUpdate();
    eng::runtime().scenes.gotoScene("mainMenu", {"none", 0});
  }

  void leave() {
    auto& rt = eng::runtime();
    // First, so that the sounds stopped below start no further step.
    sceneActive = false;
    gates::lockForLeaving();
    voices.stopIfPlaying();
    rt.tweens.cancelAll();
    for (auto& z : zones) removeAndClear(z);
    removeAndClear(hand);
    removeAndClear(brushTip);
    removeAndClear(handIcon);
    if (movetoBoardTimer) rt.timers.cancel(*movetoBoardTimer);
    rt.timers.cancelOwner(owner());
    if (dumpoPaintGame) {
      dumpoPaintGame->disposeVoiceExit();
      dumpoPaintGame->removeAnim();
    }
    if (dumpoPaintGameArm) dumpoPaintGameArm->removeAnim();
    dumpoPaintGame.reset();
    dumpoPaintGameArm.reset();
    voices.releaseAll();
    gates::releaseInput();
    rt.scenes.removeScene(this);
  }

  // ---- state, by the names the game's design gives it

  PaintRound round;
  bool tutorialPending = false;
  bool movedOut = true;
  bool sceneActive = true;
  Step step = Step::Introduction;
  std::string correctSound;
  Voices voices{*this, sceneActive};

  std::shared_ptr<eng::Group> bgGroup;
  std::array<std::shared_ptr<eng::Group>, 6> bgArray;
  int currentBg = 1;
  std::shared_ptr<eng::Image> boardImage, paintPotsImg;
  std::shared_ptr<eng::Group> spot1Group;
  std::array<std::shared_ptr<eng::Image>, 12> spot1Array;
  int chosenShape = 0;
  std::array<eng::ObjectPtr, 4> sensors;  // by shape; [0] unused
  eng::ObjectPtr shapeSensor;
  std::array<std::shared_ptr<eng::Rect>, 4> zones;  // by colour; [0] unused
  std::shared_ptr<eng::Group> brushGroup;
  std::array<std::shared_ptr<eng::Image>, 4> brushArray;  // by colour; [0] unused
  int chosenBrush = 1;
  std::shared_ptr<eng::Circle> brushTip;
  std::optional<int> dragFinger;
  float grabX = 0, grabY = 0;
  std::shared_ptr<eng::Image> hand, handIcon, homeBtn;
  std::optional<eng::TimerId> movetoBoardTimer;
  std::shared_ptr<PainterBody> dumpoPaintGame;
  std::shared_ptr<PainterArm> dumpoPaintGameArm;
};

}  // namespace

void registerPaintGame() {
  eng::runtime().scenes.registerScene("shapePaintGame", [] {
    // Loading the module.
    auto& d = app().myData;
    d.currentPlayPage = "shapePaintGame";
    gates::sceneEntered();
    return std::make_unique<PaintGame>();
  });
}

}  // namespace tarimbo
