/*
 * Plays one tracing game whose shape, timings, sounds and rules come from a ShapeTracing table.
 * The end of the introduction starts the sides lighting up in turn; once they are open, touches
 * trace them in whatever order the child likes. The last side's count leads to the corners, which
 * are shown and traced the same way, and the last corner schedules the next scene. Sound callbacks
 * and timers carry the game from stage to stage, while a few flags decide which touches count at
 * the moment.
 */
#include "games/shape_tracing.h"

#include <cmath>
#include <numbers>

#include "shared/channels.h"
#include "shared/app_context.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "games/trace_bar.h"
#include "games/tracing_common.h"

namespace tarimbo {

// Outlines a slice: the centre first, then one point per whole degree with both ends included. A
// sweep of 60 gives 61 arc points, 62 with the centre.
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

constexpr const char* kAudPath = "media/games/shapes/";
constexpr double kLightEveryMs = 1100, kShowEveryMs = 1000, kAppearMs = 300;
constexpr double kNextAfterMs = 7000;
constexpr float kBarWidth = 10, kCornerSize = 30, kSliceSweep = 60, kSliceRadius = 60;
// How far either side of the tip a blunt tip's two points lie (the slice's box, and so its place, stay the same).
constexpr float kTipHalfWidth = 0.6f;

class ShapeTracingGame : public TracingGame {
 public:
  // The flag vectors take their sizes from the table, so sides and corners are matched to their
  // flags by index.
  explicit ShapeTracingGame(const ShapeTracing& shape)
      : TracingGame(kAudPath, {"none", 0}, shape.homeStopsPrompt),
        t_(shape),
        sideFlags(shape.sides.size()),
        cornerFlags(shape.corners.size()) {}

  void create() override {
    uninstallKeyHandler();
    reportScreen(t_.screenName);
    // The table chooses whether its sounds load before or after the frame and home icon are built;
    // either way they are loaded before the introduction plays.
    if (t_.preloadBeforeFrame) prompts.load(t_.preload);
    buildFrame(t_.backgroundY, t_.boardScale);
    buildHomeIcon();
    if (!t_.preloadBeforeFrame) prompts.load(t_.preload);

    for (size_t i = 0; i < t_.corners.size(); ++i) corners_.push_back(buildCorner(i));
    for (size_t i = 0; i < t_.sides.size(); ++i) bars_.push_back(buildBar(i));
    joinBars(bars_);

    prompts.play(t_.intro, [this](const eng::SoundEnd&) { callAppairHands(); });
    installBackKey();
  }

  void hide(eng::ScenePhase phase) override {
    if (phase == eng::ScenePhase::Will) leave();
  }

 private:
  std::shared_ptr<eng::Shape> buildCorner(size_t i) {
    const TracedCorner& spec = t_.corners[i];
    std::shared_ptr<eng::Shape> c;
    if (t_.cornerShape == CornerShape::Square) {
      c = eng::newRect(spec.x, spec.y, kCornerSize, kCornerSize, &view());
    } else {
      auto slice = eng::make<eng::Polygon>();
      slice->vertices = makeArc(spec.arcStart, static_cast<int>(kSliceSweep), kSliceRadius);
      if (spec.bluntTip) {
        // The single centre point becomes two, 1.2 apart, so the tip is a short edge and the
        // outline grows from 62 points to 63.
        slice->vertices.front() = {-kTipHalfWidth, 0};
        slice->vertices.insert(slice->vertices.begin() + 1, eng::Point{kTipHalfWidth, 0});
      }
      slice->x = spec.x;
      slice->y = spec.y;
      view().insert(slice);
      c = slice;
    }
    c->id = c->name = spec.id;
    c->fill = kCornerFill;
    c->stroke = kCornerOutline;
    c->strokeWidth = 3;
    c->alpha = t_.cornerStartAlpha;
    // Hidden until appearCorners shows it; touches are refused separately, through cornersEnabled.
    c->isVisible = false;
    c->touch = [this, i](const eng::TouchEvent& e) { return touchOnCorner(i, e); };
    return c;
  }

  TraceBarPtr buildBar(size_t i) {
    const TracedSide& spec = t_.sides[i];
    TraceBarPtr b = newTraceBar(t_.barCornerRadius);
    b->id = b->name = spec.id;
    b->x = spec.x;
    b->y = spec.y;
    b->width = kBarWidth;
    b->height = t_.barLength;
    b->rotation = spec.rotation;
    b->fill = kBarRest;
    if (t_.barFadeInMs > 0) b->alpha = 0.01f;
    b->touch = [this, i](const eng::TouchEvent& e) { return touchOnSide(i, e); };
    view().insert(b);
    if (t_.barFadeInMs > 0) tweenTo(b, alphaTo(1.0f, t_.barFadeInMs));
    return b;
  }

  // Shows the parts in `order`, one every `everyMs`, while `prompt` plays; `open`
  // runs once the last is shown or when the prompt ends, as `opens` says.
  void reveal(double everyMs, const std::vector<int>& order, size_t& shown, Opens opens, const char* prompt,
              void (ShapeTracingGame::*showOne)(size_t), void (ShapeTracingGame::*open)()) {
    // The timer keeps order and shown by reference, so both must outlive this call: callers pass
    // vectors from the table and counters that are members of the game.
    repeat(everyMs, static_cast<int>(order.size()), [this, &order, &shown, opens, showOne, open](const eng::TimerEvent&) {
      if (!sceneActive) {
        prompts.stopIfBusy();
        return;
      }
      if (shown >= order.size()) return;
      (this->*showOne)(static_cast<size_t>(order[shown++]));
      // The counter has already moved on here, so with three parts the third tick makes it 3 and
      // opens the stage.
      if (shown == order.size() && opens == Opens::AllShown) (this->*open)();
    });
    // In this mode the prompt's end opens the stage without looking at how many parts have been
    // shown.
    if (opens == Opens::PromptEnds)
      prompts.play(prompt, [this, open](const eng::SoundEnd&) { (this->*open)(); });
    else
      prompts.play(prompt);
  }

  // End of the introduction, however it ended.
  void callAppairHands() {
    if (!sceneActive) return;
    reveal(kLightEveryMs, t_.lightOrder, handsLit, t_.sidesOpen, t_.lighting, &ShapeTracingGame::appearHands,
           &ShapeTracingGame::activeHandsTouch);
  }

  void appearHands(size_t i) {
    // A side the child traced before the lighting reached it keeps its traced colour.
    if (!sideFlags[i]) bars_[i]->fill = t_.sides[i].lit;
    tweenTo(bars_[i], alphaTo(1.0f, kAppearMs));
  }

  // While the sides may be traced they take touches a little beyond their edges too.
  void activeHandsTouch() {
    sidesEnabled = true;
    setTouchSlop(bars_, kBarTouchSlop);
  }

  bool touchOnSide(size_t i, const eng::TouchEvent& e) {
    bool began = e.phase == eng::Phase::Began;
    // Tested before the tracing checks: once reminding is set, a touch on a bar can only repeat
    // the reminder and no longer traces.
    if (reminding) {
      if ((began || t_.remindsOnEveryPhase) && sceneActive) prompts.play(t_.reminder);
      return true;
    }
    // A traced side is refused here, so sidesTraced counts distinct sides and cannot pass the end
    // of the table.
    if (!began || !sidesEnabled || sideFlags[i]) return true;
    sideFlags[i] = true;
    ++sidesTraced;
    bars_[i]->fill = t_.sideTraced;
    prompts.stopIfBusy();
    bool last = sidesTraced == t_.sides.size();
    if (sceneActive) {
      // Chosen by how many sides are traced, not by which one: the second side touched plays
      // sideCounts[1], whichever side it is.
      const char* count = t_.sideCounts[sidesTraced - 1];
      if (last)
        prompts.play(count, [this](const eng::SoundEnd&) { callAppairCorners(); });
      else
        prompts.play(count);
    }
    // The corners sit inside the bars' edges: from here on a bar takes only touches on itself.
    if (last) setTouchSlop(bars_, 0);
    return true;
  }

  // End of the last side's count.
  void callAppairCorners() {
    if (!sceneActive) return;
    reveal(kShowEveryMs, t_.showOrder, cornersShown, t_.cornersOpen, t_.cornersIntro, &ShapeTracingGame::appearCorners,
           &ShapeTracingGame::enableArcTouch);
    // The table picks when bars turn to reminding: here, as the corners start to appear, or in
    // enableArcTouch, once they can be traced.
    if (t_.remindsFrom == RemindsFrom::CornersShowing) reminding = true;
  }

  void appearCorners(size_t i) {
    auto& c = corners_[i];
    c->isVisible = true;
    c->alpha = t_.cornerStartAlpha;
    tweenTo(c, alphaTo(1.0f, kAppearMs));
  }

  void enableArcTouch() {
    sidesEnabled = false;
    cornersEnabled = true;
    if (t_.remindsFrom == RemindsFrom::CornersOpen) reminding = true;
  }

  bool touchOnCorner(size_t i, const eng::TouchEvent& e) {
    if (e.phase != eng::Phase::Began || !cornersEnabled || cornerFlags[i]) return true;
    // When the table asks for it, a touch during narration is dropped before the flag is set, so
    // the same corner can be touched again afterwards.
    if (t_.cornersWaitForChannel1 && eng::runtime().audio->isChannelPlaying(kNarrationChannel)) return true;
    cornerFlags[i] = true;
    ++cornersTraced;
    corners_[i]->stroke = t_.cornerTraced;
    prompts.stopIfBusy();
    if (sceneActive) prompts.play(t_.cornerCounts[cornersTraced - 1]);
    // Counted corners are refused above, so this total is reached once and the scene change is
    // scheduled once. The delay of 7000 ms starts at the touch, along with the last count.
    if (cornersTraced == t_.corners.size()) step(kNextAfterMs, [this] { goToNext(); });
    return true;
  }

  void goToNext() {
    prompts.stopIfBusy();
    eng::runtime().scenes.gotoScene(t_.next, t_.nextEffect);
  }

  const ShapeTracing& t_;
  // The first two record how far each reveal has got through its order; the other two count what
  // the child has traced and pick the count sounds.
  size_t handsLit = 0, cornersShown = 0, sidesTraced = 0, cornersTraced = 0;
  bool sidesEnabled = false, cornersEnabled = false, reminding = false;
  std::vector<bool> sideFlags, cornerFlags;
  std::vector<TraceBarPtr> bars_;
  std::vector<std::shared_ptr<eng::Shape>> corners_;
};

}  // namespace

// The game keeps a reference to the table, not a copy, so shape must outlive the returned scene.
std::unique_ptr<eng::Scene> makeShapeTracingGame(const ShapeTracing& shape) {
  return std::make_unique<ShapeTracingGame>(shape);
}

}  // namespace tarimbo
