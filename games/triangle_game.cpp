#include "games/triangle_game.h"

#include <array>
#include <cmath>
#include <numbers>

#include "app/app_context.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "games/tracing_common.h"

namespace tarimbo {

std::vector<eng::Point> makeArc(int start, int sweep, float radius) {
  std::vector<eng::Point> pts{{0, 0}};
  for (int a = start; a <= start + sweep; ++a) {
    double r = a * std::numbers::pi / 180;
    pts.push_back({static_cast<float>(radius * std::cos(r)), static_cast<float>(radius * std::sin(r))});
  }
  return pts;
}

namespace {

using namespace tracing;

// Sound folder (`audPath`), without a closing slash: the prompt names begin with one.
constexpr const char* kAudPath = "media/games/shapes";
constexpr float kBoardScale = 3;

// The triangle sits at fixed content points: sides of 190 meeting at (242.5, 72.73),
// (147.5, 237.27) and (337.5, 237.27).
struct Side {
  const char* name;
  float x, y, rotation;
  eng::Color lit;
};
// The order of `sideFlags`, and of lighting and drawing: left, right, base. Bars are 10 × 190.
const Side kSides[] = {
    {"leftSide", 195, 155, 30, kLitRed},
    {"rightSide", 290, 155, -30, kLitBlue},
    {"base", 242.5f, 235, 90, kLitGreen},
};
constexpr eng::Color kSideTraced{0.2f, 0.31f, 0.302f, 1};

// A marker is a 60° slice of radius 60 filling the inner angle of its corner, placed
// by the centre of its bounding box so that its tip lands on the corner.
struct Marker {
  const char* name;
  int start;  // degrees; the slice sweeps 60 from here
  float x, y;
  bool bluntTip;  // see kTopTipHalfWidth
};
// The order of `cornerFlags`, and of drawing: bottom-left, bottom-right, top.
const Marker kMarkers[] = {
    {"bottomLeftMarker", -60, 182, 207.5f, false},
    {"bottomRightMarker", 180, 303, 207.5f, false},
    {"topMarker", 60, 242.5f, 104.5f, true},
};
// The top marker's tip lies just under the apex, in the notch where the two slanted bars'
// square ends meet; a sharp 60° tip's mitred outline would poke out of it above the
// apex, so that tip is split into two points this far either side (its box, and so
// its place, stay the same).
constexpr float kTopTipHalfWidth = 0.6f;
// `appearCorners` shows bottom-left, top, bottom-right.
constexpr int kShowOrder[] = {0, 2, 1};
constexpr eng::Color kMarkerTraced{0.918f, 0.478f, 0, 1};

const char* const kSideCounts[] = {"/square/one_side", "/square/two_side", "/triangle/4"};
const char* const kCornerCounts[] = {"/square/one_corner", "/square/two_corner", "/triangle/8"};

using Bar = TraceBar<eng::RoundedRect>;

class TriangleGame : public TracingGame {
 public:
  TriangleGame() : TracingGame(kAudPath, {"none", 0}, false) {}

  void create() override {
    uninstallKeyHandler();
    reportScreen("entered triangle game");
    prompts.load({"/triangle/2", "/triangle/3", "/square/one_side", "/square/two_side", "/triangle/4",
                  "/square/one_corner", "/square/two_corner", "/triangle/8", "/triangle/5", "/square/9"});
    buildFrame(kCy - 40, kBoardScale);
    buildHomeIcon();

    for (size_t i = 0; i < markers_.size(); ++i) {
      auto m = eng::make<eng::Polygon>();
      m->id = m->name = kMarkers[i].name;
      m->vertices = makeArc(kMarkers[i].start, 60, 60);
      if (kMarkers[i].bluntTip) {
        m->vertices.front() = {-kTopTipHalfWidth, 0};
        m->vertices.insert(m->vertices.begin() + 1, eng::Point{kTopTipHalfWidth, 0});
      }
      m->x = kMarkers[i].x;
      m->y = kMarkers[i].y;
      m->fill = kCornerFill;
      m->stroke = kCornerOutline;
      m->strokeWidth = 3;
      m->alpha = 0;
      m->isVisible = false;
      m->touch = [this, i](const eng::TouchEvent& e) { return touchOnMarker(i, e); };
      view().insert(m);
      markers_[i] = m;
    }
    for (size_t i = 0; i < bars_.size(); ++i) {
      auto b = eng::make<Bar>();
      b->id = b->name = kSides[i].name;
      b->x = kSides[i].x;
      b->y = kSides[i].y;
      b->width = 10;
      b->height = 190;
      b->cornerRadius = 6;
      b->rotation = kSides[i].rotation;
      b->fill = kBarRest;
      b->touch = [this, i](const eng::TouchEvent& e) { return touchOnSide(i, e); };
      view().insert(b);
      bars_[i] = b;
    }
    joinBars(bars_);

    prompts.play("/triangle/2", [this](const eng::SoundEnd&) { callAppairHands(); });
    installBackKey();
  }

  void hide(eng::ScenePhase phase) override {
    if (phase == eng::ScenePhase::Will) leave();
  }

 private:
  // End of "/triangle/2".
  void callAppairHands() {
    eng::runtime().audio->stop(kPromptChannel);
    if (!sceneActive) return;
    repeat(1100, 3, [this](const eng::TimerEvent&) { appearHands(); });
    prompts.play("/triangle/3", [this](const eng::SoundEnd&) { activeHandsTouch(); });
  }

  void appearHands() {
    if (!sceneActive) {
      prompts.stopIfBusy();
      return;
    }
    if (handsLit > 3) return;
    size_t i = static_cast<size_t>(handsLit - 1);
    ++handsLit;
    // A side the child has already traced (the sides open when "/triangle/3" ends,
    // whatever the lighting has reached) keeps its traced colour.
    if (!sideFlags[i]) bars_[i]->fill = kSides[i].lit;
    tweenTo(bars_[i], alphaTo(1.0f, 300));
  }

  // End of "/triangle/3", however it ended: the sides open, lit or not.
  void activeHandsTouch() {
    eng::runtime().audio->stop(kPromptChannel);
    setSidesEnabled(true);
  }

  bool touchOnSide(size_t i, const eng::TouchEvent& e) {
    if (e.phase == eng::Phase::Began && sidesEnabled && !sideFlags[i]) {
      prompts.stopIfBusy();
      if (sceneActive) {
        if (sideSoundIndex < 3)
          prompts.play(kSideCounts[sideSoundIndex - 1]);
        else
          prompts.play(kSideCounts[2], [this](const eng::SoundEnd&) { callAppairCorners(); });
      }
      bars_[i]->fill = kSideTraced;
      ++sideSoundIndex;
      sideFlags[i] = 1;
    } else if (!sidesEnabled && cornersEnabled && sceneActive) {
      // Every touch event on a side in the corner phase reminds the child (began, moved, ended).
      prompts.play("/square/9");
    }
    return true;
  }

  // End of "/triangle/4".
  void callAppairCorners() {
    eng::runtime().audio->stop(kPromptChannel);
    if (!sceneActive) return;
    repeat(1000, 3, [this](const eng::TimerEvent&) { appearCorners(); });
    prompts.play("/triangle/5", [this](const eng::SoundEnd&) { enableArcTouch(); });
  }

  void appearCorners() {
    if (!sceneActive) {
      prompts.stopIfBusy();
      return;
    }
    if (cornersShown > 3) return;
    auto& m = markers_[kShowOrder[cornersShown - 1]];
    ++cornersShown;
    m->isVisible = true;
    tweenTo(m, alphaTo(1.0f, 300));
  }

  // End of "/triangle/5".
  void enableArcTouch() {
    eng::runtime().audio->stop(kPromptChannel);
    setSidesEnabled(false);
    cornersEnabled = true;
  }

  bool touchOnMarker(size_t i, const eng::TouchEvent& e) {
    if (e.phase != eng::Phase::Began || !cornersEnabled || cornerFlags[i]) return true;
    prompts.stopIfBusy();
    if (sceneActive) prompts.play(kCornerCounts[cornerSoundIndex - 1]);
    markers_[i]->stroke = kMarkerTraced;
    ++cornerSoundIndex;
    cornerFlags[i] = 1;
    if (cornerSoundIndex == 4) step(7000, [this] { goToCircle(); });
    return true;
  }

  void goToCircle() {
    eng::runtime().audio->stop(kPromptChannel);
    eng::runtime().scenes.gotoScene("circle", {"fade", 800});
  }

  // While the sides may be traced they take touches a little beyond their edges too;
  // in the corner phase only on themselves, so the markers next to them stay reachable.
  void setSidesEnabled(bool on) {
    sidesEnabled = on;
    for (auto& b : bars_) b->touchSlop = on ? kBarTouchSlop : 0;
  }

  bool sidesEnabled = false;
  bool cornersEnabled = false;
  int sideSoundIndex = 1;
  int cornerSoundIndex = 1;
  std::array<int, 3> sideFlags{};
  std::array<int, 3> cornerFlags{};
  int handsLit = 1;
  int cornersShown = 1;
  std::array<std::shared_ptr<Bar>, 3> bars_;
  std::array<std::shared_ptr<eng::Polygon>, 3> markers_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeTriangleGame() { return std::make_unique<TriangleGame>(); }

}  // namespace tarimbo
