// The two shapes of the tracing game, one row each.
#include "games/shape_tracing.h"
#include "games/tracing_common.h"

namespace tarimbo::tracing {

// The square is centred on the content centre (240, 160): bars of 140 whose outer
// edge runs from 175 to 315 across and from 85 to 235 down.
const ShapeTracing kSquareTracing{
    .screenName = "entered square game",
    .backgroundY = kCy,
    .boardScale = 4,
    .preload = {"square/one_side", "square/two_side", "square/three_side", "square/4", "square/one_corner",
                "square/two_corner", "square/three_corner", "square/8", "square/5", "square/9"},
    .preloadBeforeFrame = false,
    .barLength = 140,
    .barCornerRadius = 0,
    .barFadeInMs = 500,
    .sides = {{"heandLeft", 180, 160, 0, kLitRed},
              {"heandBottom", 245, 230, 90, kLitYellow},
              {"heandRight", 310, 165, 0, kLitBlue},
              {"heandTop", 245, 90, 90, kLitGreen}},
    .lightOrder = {0, 3, 2, 1},  // left, top, right, bottom
    .sideTraced = kBarRest,
    .cornerShape = CornerShape::Square,
    .cornerStartAlpha = 0.01f,
    .corners = {{"leftBottomCorner", 192, 218},
                {"rightBottomCorner", 297, 218},
                {"rightTopCorner", 297, 103},
                {"leftTopCorner", 192, 103}},
    .showOrder = {0, 3, 2, 1},  // up the left side, across the top, down the right side
    .cornerTraced = {0.02f, 0.91f, 0.302f, 1},
    .intro = "square/1",
    .lighting = "square/2",
    .sideCounts = {"square/one_side", "square/two_side", "square/three_side", "square/4"},
    .cornersIntro = "square/5",
    .cornerCounts = {"square/one_corner", "square/two_corner", "square/three_corner", "square/8"},
    .reminder = "square/9",
    .sidesOpen = Opens::AllShown,
    .cornersOpen = Opens::AllShown,
    .remindsFrom = RemindsFrom::CornersShowing,
    .remindsOnEveryPhase = false,
    .cornersWaitForChannel1 = true,
    .next = "triangle",
    .nextEffect = {"fade", -1},
    .homeStopsPrompt = true,
};

// An equilateral triangle with sides of 190 meeting at (242.5, 72.73), (147.5, 237.27)
// and (337.5, 237.27); each marker fills the inner angle of its corner, its tip on the corner.
const ShapeTracing kTriangleTracing{
    .screenName = "entered triangle game",
    .backgroundY = kCy - 40,
    .boardScale = 3,
    .preload = {"triangle/2", "triangle/3", "square/one_side", "square/two_side", "triangle/4", "square/one_corner",
                "square/two_corner", "triangle/8", "triangle/5", "square/9"},
    .preloadBeforeFrame = true,
    .barLength = 190,
    .barCornerRadius = 6,
    .barFadeInMs = 0,
    .sides = {{"leftSide", 195, 155, 30, kLitRed},
              {"rightSide", 290, 155, -30, kLitBlue},
              {"base", 242.5f, 235, 90, kLitGreen}},
    .lightOrder = {0, 1, 2},
    .sideTraced = {0.2f, 0.31f, 0.302f, 1},
    .cornerShape = CornerShape::Slice,
    .cornerStartAlpha = 0,
    .corners = {{"bottomLeftMarker", 182, 207.5f, -60},
                {"bottomRightMarker", 303, 207.5f, 180},
                // Just under the apex, in the notch where the slanted bars' square ends meet.
                {"topMarker", 242.5f, 104.5f, 60, true}},
    .showOrder = {0, 2, 1},  // bottom-left, top, bottom-right
    .cornerTraced = {0.918f, 0.478f, 0, 1},
    .intro = "triangle/2",
    .lighting = "triangle/3",
    .sideCounts = {"square/one_side", "square/two_side", "triangle/4"},
    .cornersIntro = "triangle/5",
    .cornerCounts = {"square/one_corner", "square/two_corner", "triangle/8"},
    .reminder = "square/9",
    .sidesOpen = Opens::PromptEnds,
    .cornersOpen = Opens::PromptEnds,
    .remindsFrom = RemindsFrom::CornersOpen,
    .remindsOnEveryPhase = true,
    .cornersWaitForChannel1 = false,
    .next = "circle",
    .nextEffect = {"fade", 800},
    .homeStopsPrompt = false,
};

}  // namespace tarimbo::tracing
