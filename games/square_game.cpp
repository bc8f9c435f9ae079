/*
 * Plays the square game in two stages, sides and then corners, driven by timers and sound endings.
 * The end of the first prompt starts the lighting timer, the fourth side traced plays a count
 * whose end starts the corner timer, and the fourth corner starts a delayed jump to the triangle.
 * The counters decide when touches count: `handsLit` and `cornersShown` start at 1 and pass 4 only
 * when all parts are out. Both stages share `tracedFlags`, which is cleared between them.
 */
#include "games/square_game.h"

#include <array>

#include "app/app_context.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "games/tracing_common.h"

namespace tarimbo {

namespace {

using namespace tracing;

// Sound folder (`audPath`); the prompt names carry their "square/" prefix.
constexpr const char* kAudPath = "media/games/shapes/";
constexpr float kBoardScale = 4;

// With the content centre at (240, 160), `heandBottom` has its centre at (245, 230); turned by 90
// degrees, its length of 140 spans x from 175 to 315.
struct Side {
  const char* id;
  float dx, dy;  // centre, from the content centre
  float rotation;
  eng::Color lit;
};
// The order of `tracedFlags`: left, bottom, right, top. Bars are 10 × 140.
const Side kSides[] = {
    {"heandLeft", -60, 0, 0, kLitRed},
    {"heandBottom", 5, 70, 90, kLitYellow},
    {"heandRight", 70, 5, 0, kLitBlue},
    {"heandTop", 5, -70, 90, kLitGreen},
};
// `appearHands` lights them left, top, right, bottom.
constexpr int kLightOrder[] = {0, 3, 2, 1};

struct Corner {
  const char* id;
  float dx, dy;
};
// The order of `tracedFlags` in the corner phase, and the draw order.
const Corner kCorners[] = {
    {"leftBottomCorner", -48, 58},
    {"rightBottomCorner", 57, 58},
    {"rightTopCorner", 57, -57},
    {"leftTopCorner", -48, -57},
};
// `appearCorners` goes up the left side, across the top and down the right side.
constexpr int kShowOrder[] = {0, 3, 2, 1};
constexpr eng::Color kCornerTraced{0.02f, 0.91f, 0.302f, 1};

// Only three entries: the fourth side's count needs an end callback, so `touchOnSqure` plays it by
// name.
const char* const kSideCounts[] = {"square/one_side", "square/two_side", "square/three_side"};
const char* const kCornerCounts[] = {"square/one_corner", "square/two_corner", "square/three_corner", "square/8"};

using Bar = TraceBar<eng::Rect>;

class SquareGame : public TracingGame {
 public:
  SquareGame() : TracingGame(kAudPath, {"none", 0}, true) {}

  void create() override {
    uninstallKeyHandler();
    reportScreen("entered square game");
    buildFrame(kCy, kBoardScale);
    buildHomeIcon();
    prompts.load({"square/one_side", "square/two_side", "square/three_side", "square/4", "square/one_corner",
                  "square/two_corner", "square/three_corner", "square/8", "square/5", "square/9"});

    // Corners go into the view before the bars, so they lie beneath them where the two meet.
    for (size_t i = 0; i < corners_.size(); ++i) {
      auto c = eng::newRect(kCx + kCorners[i].dx, kCy + kCorners[i].dy, 30, 30, &view());
      c->id = c->name = kCorners[i].id;
      c->fill = kCornerFill;
      c->stroke = kCornerOutline;
      c->strokeWidth = 3;
      c->alpha = 0.01f;
      c->isVisible = false;
      c->touch = [this, i](const eng::TouchEvent& e) { return touchOnCorner(i, e); };
      corners_[i] = c;
    }
    for (size_t i = 0; i < bars_.size(); ++i) {
      auto b = eng::make<Bar>();
      b->id = b->name = kSides[i].id;
      b->x = kCx + kSides[i].dx;
      b->y = kCy + kSides[i].dy;
      b->width = 10;
      b->height = 140;
      b->rotation = kSides[i].rotation;
      b->fill = kBarRest;
      b->alpha = 0.01f;
      b->touch = [this, i](const eng::TouchEvent& e) { return touchOnSqure(i, e); };
      view().insert(b);
      tweenTo(b, alphaTo(1.0f, 500));
      bars_[i] = b;
    }
    joinBars(bars_);

    prompts.play("square/1", [this](const eng::SoundEnd&) { callAppairHands(); });
    installBackKey();
  }

  void hide(eng::ScenePhase phase) override {
    if (phase == eng::ScenePhase::Will) leave();
  }

 private:
  // End of "1", however it ended.
  void callAppairHands() {
    // Leaving the game stops the prompt, which also counts as its end, so this can run while the
    // scene is going.
    if (!sceneActive) return;
    repeat(1100, 4, [this](const eng::TimerEvent&) { appearHands(); });
    prompts.play("square/2");
  }

  // Each timer tick lights one side. `handsLit` is the number of the next side, so ticks 1 to 4
  // read `kLightOrder` at 0 to 3 and light bars 0, 3, 2 and 1; the last tick leaves it at 5, which
  // opens tracing and widens the touch margin.
  void appearHands() {
    if (!sceneActive) {
      eng::runtime().audio->stop(kPromptChannel);
      return;
    }
    if (handsLit > 4) return;
    int i = kLightOrder[handsLit - 1];
    bars_[i]->fill = kSides[i].lit;
    ++handsLit;
    tweenTo(bars_[i], alphaTo(1.0f, 300));
    if (handsLit > 4)
      for (auto& b : bars_) b->touchSlop = kBarTouchSlop;
  }

  bool touchOnSqure(size_t i, const eng::TouchEvent& e) {
    if (e.phase != eng::Phase::Began) return true;
    // Comes before the tracing test: with four sides traced, that test would swallow the touch
    // without a reminder.
    if (cornerPhase) {
      prompts.play("square/9");
      return true;
    }
    if (sidesTraced >= 4 || handsLit <= 4 || tracedFlags[i]) return true;
    ++sidesTraced;
    bars_[i]->fill = kBarRest;
    tracedFlags[i] = 1;
    prompts.stopIfBusy();
    if (sidesTraced < 4) {
      prompts.play(kSideCounts[sidesTraced - 1]);
    } else {
      prompts.play("square/4", [this](const eng::SoundEnd&) { callAppairCorners(); });
      // The corner stage reuses these flags, so they start empty again. The sides can't be traced
      // a second time in the meantime, because `sidesTraced` is already 4.
      tracedFlags = {};
      // The corners sit inside the bars' edges: from here on a bar takes only touches on itself.
      for (auto& b : bars_) b->touchSlop = 0;
    }
    return true;
  }

  // End of "4".
  void callAppairCorners() {
    if (!sceneActive) return;
    repeat(1000, 4, [this](const eng::TimerEvent&) { appearCorners(); });
    prompts.play("square/5");
    cornerPhase = true;
  }

  void appearCorners() {
    if (!sceneActive) {
      eng::runtime().audio->stop(kPromptChannel);
      return;
    }
    if (cornersShown > 4) return;
    auto& c = corners_[kShowOrder[cornersShown - 1]];
    ++cornersShown;
    c->isVisible = true;
    c->alpha = 0.01f;
    tweenTo(c, alphaTo(1.0f, 300));
  }

  bool touchOnCorner(size_t i, const eng::TouchEvent& e) {
    if (e.phase != eng::Phase::Began) return true;
    // Corners take touches only after the fourth is shown, and a touch while channel 1 plays is
    // dropped without a flag, so the child can try again.
    if (cornersTraced >= 4 || cornersShown <= 4 || eng::runtime().audio->isChannelPlaying(1)) return true;
    if (tracedFlags[i]) return true;
    ++cornersTraced;
    tracedFlags[i] = 1;
    corners_[i]->stroke = kCornerTraced;
    prompts.stopIfBusy();
    prompts.play(kCornerCounts[cornersTraced - 1]);
    // Flagged corners return early, so the counter reaches 4 once and a single jump is scheduled.
    if (cornersTraced == 4) step(7000, [this] { goToTriangle(); });
    return true;
  }

  void goToTriangle() {
    eng::runtime().audio->stop(kPromptChannel);
    eng::runtime().scenes.gotoScene("triangle", {"fade", -1});
  }

  int sidesTraced = 0;
  std::array<int, 4> tracedFlags{};
  bool cornerPhase = false;
  int handsLit = 1;
  int cornersShown = 1;
  int cornersTraced = 0;
  std::array<std::shared_ptr<Bar>, 4> bars_;
  std::array<std::shared_ptr<eng::Rect>, 4> corners_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeSquareGame() { return std::make_unique<SquareGame>(); }

}  // namespace tarimbo
