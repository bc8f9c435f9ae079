// The square and triangle tracing games: one game, the shape a row of data.
// The sides light up and the child traces each; then the corners show and the
// child traces each; a voice counts them; then the next game follows.
#pragma once

#include <memory>
#include <vector>

#include "engine/display/display.h"
#include "engine/base/geometry.h"
#include "engine/frame/scenes.h"

namespace tarimbo {

namespace tracing {

// When the sides (or corners) start taking touches: once the last is lit (or
// shown), or when the prompt spoken while they appear ends, however it ended.
enum class Opens { AllShown, PromptEnds };

// From when a side touched in the corner phase plays the reminder: as soon as
// the corners begin to show, or only once they take touches.
enum class RemindsFrom { CornersShowing, CornersOpen };

// A corner: a 30 x 30 square centred on (x, y), or a 60° slice of radius 60
// from `arcStart` degrees placed by the centre of its box.
enum class CornerShape { Square, Slice };

struct TracedSide {
  const char* id;
  float x, y, rotation;
  eng::Color lit;
};

struct TracedCorner {
  const char* id;
  float x, y;
  int arcStart = 0;
  // The slice's tip split in two, so its mitred outline stays inside the notch
  // where two bars' square ends meet.
  bool bluntTip = false;
};

struct ShapeTracing {
  const char* screenName;  // analytics
  // The frame: the background's centre height and the board's reduction.
  float backgroundY, boardScale;
  // The prompts loaded at the start, before the frame is built or after it.
  std::vector<const char*> preload;
  bool preloadBeforeFrame;

  // Bars 10 wide; faded in from 0.01 over `barFadeInMs`, or shown at once when 0.
  float barLength, barCornerRadius;
  double barFadeInMs;
  std::vector<TracedSide> sides;  // draw order
  std::vector<int> lightOrder;    // indexes into `sides`
  eng::Color sideTraced;

  CornerShape cornerShape;
  float cornerStartAlpha;
  std::vector<TracedCorner> corners;  // draw order, below the bars
  std::vector<int> showOrder;         // indexes into `corners`
  eng::Color cornerTraced;

  // Prompt names under media/games/shapes/. The last count of the sides starts
  // the corner phase when it ends.
  const char* intro;
  const char* lighting;
  std::vector<const char*> sideCounts;
  const char* cornersIntro;
  std::vector<const char*> cornerCounts;
  const char* reminder;

  // The touch rule.
  Opens sidesOpen, cornersOpen;
  RemindsFrom remindsFrom;
  bool remindsOnEveryPhase;      // false: on "began" only
  bool cornersWaitForChannel1;   // a corner touch while channel 1 plays is ignored

  // Where the finished game goes, and whether the home icon stops the prompt itself.
  const char* next;
  eng::SceneEffect nextEffect;
  bool homeStopsPrompt;
};

// Scene `square`, then `triangle`.
extern const ShapeTracing kSquareTracing;
extern const ShapeTracing kTriangleTracing;

}  // namespace tracing

std::unique_ptr<eng::Scene> makeShapeTracingGame(const tracing::ShapeTracing& shape);

// A slice of a disc as a closed outline: the tip (0, 0), then one point per
// degree from `start` to `start + sweep` on the circle of `radius` (degrees
// from the x axis, clockwise on screen).
std::vector<eng::Point> makeArc(int start = 0, int sweep = 90, float radius = 100);

}  // namespace tarimbo
