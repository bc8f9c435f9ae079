// The triangle tracing game, reached through the square and played through the headless app.
#include "games/shape_tracing.h"
#include "games/trace_bar.h"
#include "tests/games/tracing_fixture.h"

using namespace tracingtest;
using tarimbo::makeArc;

namespace {

double len(const std::string& sound) { return defaultLengths().at(sound); }

// Points on the left side, from its bottom end (t = 0) to the apex (t = 1).
P onLeftSide(float t) { return {147.5f + 95 * t, 237.27f - 164.54f * t}; }

}  // namespace

TEST(TriangleArc, OneOutlinePointPerDegreeAfterTheTip) {
  auto pts = makeArc(-60, 60, 60);
  ASSERT_EQ(pts.size(), 62u);
  EXPECT_FLOAT_EQ(pts[0].x, 0);
  EXPECT_FLOAT_EQ(pts[0].y, 0);
  EXPECT_NEAR(pts[1].x, 30, 1e-4);  // -60°: up and to the right on screen
  EXPECT_NEAR(pts[1].y, -51.9615, 1e-3);
  EXPECT_NEAR(pts.back().x, 60, 1e-4);
  EXPECT_NEAR(pts.back().y, 0, 1e-4);
  auto defaults = makeArc();
  ASSERT_EQ(defaults.size(), 92u);
  EXPECT_NEAR(defaults.back().x, 0, 1e-4);
  EXPECT_NEAR(defaults.back().y, 100, 1e-4);  // 90° points down
}

// A slanted side takes touches on itself (and its slop), not on the whole upright box around it.
TEST(TriangleBar, TakesTouchesAlongItsOwnSlantOnly) {
  eng::Group root;
  auto bar = eng::make<tarimbo::tracing::TraceBar<eng::RoundedRect>>();
  bar->x = 195;
  bar->y = 155;
  bar->width = 10;
  bar->height = 190;
  bar->rotation = 30;
  root.insert(bar);
  const struct {
    P at;
    float slop;
    bool hits;
  } cases[] = {
      {onLeftSide(0.5f), 0, true},
      {onLeftSide(0.02f), 0, true},
      {{onLeftSide(0.5f).x + 8 / 0.866f, onLeftSide(0.5f).y}, 0, false},  // 8 across the slant
      {{onLeftSide(0.5f).x + 8 / 0.866f, onLeftSide(0.5f).y}, 10, true},
      {{230, 220}, 10, false},        // inside the upright box, far from the bar: where the markers are
      {onLeftSide(1.1f), 10, false},  // past the apex
  };
  for (auto& c : cases) {
    bar->touchSlop = c.slop;
    EXPECT_EQ(bar->hitTest(c.at.x, c.at.y), c.hits) << c.at.x << ", " << c.at.y << " slop " << c.slop;
  }
}

// Sides open when "/triangle/3" ends, markers when "/triangle/5" ends; in the corner
// phase every touch event on a side reminds; the third marker leads to the circle.
TEST(TriangleGame, SidesThenMarkersOpenOnTheirPromptsAndTheCircleFollows) {
  TestAssets assets("triangle", defaultLengths());
  Script s;
  s.reachSquare().playSquare(len);
  s.comment("triangle").wait(500).tap(kLeftSide).comment("during /triangle/2");
  s.wait(4000).tap(kRightSide).comment("during /triangle/3, lit").dump("lighting").shot("triangle-lighting");
  s.wait(1500);
  for (P p : {kRightSide, kBase, kLeftSide}) s.tap(p).wait(100);
  s.dump("traced");
  s.wait(3000).comment("during /triangle/5, markers shown").tap(kBase).wait(100).tap(kMarkerBL).wait(100);
  s.wait(1700).dump("corners").shot("triangle-corners");
  s.tap(kLeftSide).wait(600);
  s.drag(onLeftSide(0.4f), onLeftSide(0.6f), 100).wait(600);
  for (P p : {kMarkerTop, kMarkerBR, kMarkerBL}) s.tap(p).wait(100);
  s.dump("done").wait(7300).dump("after");
  auto r = testrun::runApp("triangle", s.text(), assets.arg());
  ASSERT_EQ(r.status, 0) << r.output;
  auto trace = r.trace();

  double start = createdAt(trace, "triangle"), end = createdAt(trace, "circle");
  ASSERT_GE(start, 0);
  EXPECT_EQ(timeOf(trace, {{"ev", "analytics"}, {"screen", "entered triangle game"}}), start);
  auto plays = names(prompts(trace, start, end));
  std::vector<std::string> head{"triangle/2",      "triangle/3", "square/one_side",
                                "square/two_side", "triangle/4", "triangle/5"};
  std::vector<std::string> tail{"square/one_corner", "square/two_corner", "triangle/8"};
  ASSERT_GE(plays.size(), head.size() + tail.size() + 2);
  EXPECT_EQ(std::vector<std::string>(plays.begin(), plays.begin() + 6), head);
  EXPECT_EQ(std::vector<std::string>(plays.end() - 3, plays.end()), tail);
  // Between them only reminders: two for the tap (began, ended), and one per event of the drag.
  std::vector<std::string> reminders(plays.begin() + 6, plays.end() - 3);
  EXPECT_GE(reminders.size(), 2u + 4u);
  for (auto& p : reminders) EXPECT_EQ(p, "square/9");

  auto lighting = r.dump("lighting");
  expectColour(one(lighting, "leftSide")["fill"], {0.969, 0.176, 0.235}, "left lit");
  expectColour(one(lighting, "rightSide")["fill"], {0.29, 0.333, 0.898}, "right lit");
  expectColour(one(lighting, "base")["fill"], {0.02, 0.31, 0.302}, "base not yet lit");
  auto traced = r.dump("traced");
  for (auto* side : {"leftSide", "rightSide", "base"})
    expectColour(one(traced, side)["fill"], {0.2, 0.31, 0.302}, side);

  // Each marker's tip sits in its corner; they showed without being traced.
  auto corners = r.dump("corners");
  const struct {
    const char* name;
    double tipX, tipY;
    int xSide, ySide;  // which edges of the box the tip is on: -1 min, 0 middle, 1 max
  } tips[] = {{"bottomLeftMarker", 152, 233.48, -1, 1},
              {"bottomRightMarker", 333, 233.48, 1, 1},
              {"topMarker", 242.5, 74.5, 0, -1}};
  for (auto& t : tips) {
    auto m = one(corners, t.name);
    ASSERT_TRUE(m.contains("bounds")) << t.name;
    auto b = m["bounds"];
    double x = t.xSide < 0   ? b[0].get<double>()
               : t.xSide > 0 ? b[2].get<double>()
                             : (b[0].get<double>() + b[2].get<double>()) / 2;
    double y = t.ySide < 0 ? b[1].get<double>() : b[3].get<double>();
    EXPECT_NEAR(x, t.tipX, 0.02) << t.name;
    EXPECT_NEAR(y, t.tipY, 0.02) << t.name;
    EXPECT_TRUE(m["visible"].get<bool>()) << t.name;
    EXPECT_DOUBLE_EQ(m["alpha"].get<double>(), 1) << t.name;
    expectColour(m["stroke"], {0.48, 0.174, 0.678}, t.name);
  }
  for (auto& t : tips) expectColour(one(r.dump("done"), t.name)["stroke"], {0.918, 0.478, 0}, t.name);

  auto gotos = events(trace, "goto");
  ASSERT_FALSE(gotos.empty());
  EXPECT_EQ(gotos.back()["to"], "circle");
  EXPECT_EQ(gotos.back()["effect"], "fade");
  EXPECT_EQ(gotos.back()["ms"], 800);
  EXPECT_NEAR(gotos.back()["t"].get<double>() - prompts(trace, start, end).back().t, 7000, kFrame);
  auto after = r.dump("after");
  EXPECT_EQ(after["scene"], "circle");
  EXPECT_TRUE(named(after, "leftSide").empty());
}

// The home icon at any point leaves for the main menu at once; the prompt is
// stopped by the leaving and no later step plays.
TEST(TriangleGame, HomeLeavesForTheMainMenuAndStopsThePrompts) {
  TestAssets assets("triangle-home", defaultLengths());
  Script s;
  s.reachSquare().playSquare(len).wait(len("triangle/2") + 500).tap(kHome).wait(6000).dump("menu");
  auto r = testrun::runApp("triangle-home", s.text(), assets.arg());
  ASSERT_EQ(r.status, 0) << r.output;
  auto trace = r.trace();
  auto gotos = events(trace, "goto");
  ASSERT_FALSE(gotos.empty());
  EXPECT_EQ(gotos.back()["to"], "mainMenu");
  EXPECT_EQ(gotos.back()["effect"], "none");
  double home = gotos.back()["t"];
  double start = createdAt(trace, "triangle");
  EXPECT_EQ(names(prompts(trace, start)), (std::vector<std::string>{"triangle/2", "triangle/3"}));
  EXPECT_EQ(timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"channel", 11}, {"completed", false}}, start), home);
  auto menu = r.dump("menu");
  EXPECT_EQ(menu["scene"], "mainMenu");
  EXPECT_TRUE(named(menu, "homeIcon").empty());
}
