// The circle tracing game, reached through the square and the triangle, played through the headless app.
#include <numbers>

#include "tests/games/tracing_fixture.h"

using namespace tracingtest;

namespace {

// Plays the square and the triangle; the script then stands just after the circle's creation.
Script reachCircle(const Lengths& lengths) {
  auto len = [lengths](const std::string& s) { return lengths.at(s); };
  Script s;
  s.reachSquare().playSquare(len).playTriangle(len);
  return s;
}

struct CircleRun {
  testrun::Run run;
  std::vector<Json> trace;
  double shown = -1;  // show "will" of the circle
};

CircleRun runCircle(const std::string& name, const Lengths& lengths, const Script& s) {
  TestAssets assets(name, lengths);
  CircleRun c{testrun::runApp(name, s.text(), assets.arg()), {}, -1};
  EXPECT_EQ(c.run.status, 0) << c.run.output;
  c.trace = c.run.trace();
  c.shown = timeOf(c.trace, {{"ev", "scene"}, {"name", "circle"}, {"phase", "show-will"}});
  EXPECT_GE(c.shown, 0);
  return c;
}

std::vector<Json> dots(const Json& dump) { return named(dump, "dot"); }

// The angle in degrees (0..360) of a dot about the circle's centre.
double angleOf(const Json& dot) {
  double a = std::atan2(dot["y"].get<double>() - 168, dot["x"].get<double>() - 240) * 180 / std::numbers::pi;
  return a < 0 ? a + 360 : a;
}

}  // namespace

// The guide shows while "2a" plays; 5500 ms after show the demonstration cuts "2a",
// plays "2c" and lays 360 dots; the button does nothing before the child's part.
TEST(CircleGame, DemonstrationStartsAfterFiveAndAHalfSecondsCuttingTheIntroduction) {
  auto s = reachCircle(defaultLengths());
  s.wait(3000).dump("intro").shot("circle-intro");
  s.tap(kButton).wait(4000).dump("demo").shot("circle-demo");
  s.tap(kButton).wait(4500).dump("child");
  auto c = runCircle("circle-demo", defaultLengths(), s);

  EXPECT_EQ(timeOf(c.trace, {{"ev", "analytics"}, {"screen", "entered circle game"}}),
            timeOf(c.trace, {{"ev", "scene"}, {"name", "circle"}, {"phase", "create"}}));
  auto plays = prompts(c.trace, c.shown);
  ASSERT_GE(plays.size(), 2u);
  EXPECT_EQ(plays[0].sound, "circle/2a");
  EXPECT_DOUBLE_EQ(plays[0].t, c.shown);
  EXPECT_EQ(plays[1].sound, "circle/2c");
  EXPECT_NEAR(plays[1].t - c.shown, 5500, kFrame);
  EXPECT_EQ(timeOf(c.trace, {{"ev", "audio"}, {"op", "end"}, {"channel", 11}, {"completed", false}}, c.shown),
            plays[1].t)
      << "2a is cut off";

  auto intro = c.run.dump("intro");
  auto guide = one(intro, "guideCircle");
  EXPECT_DOUBLE_EQ(guide["alpha"].get<double>(), 0.5);
  expectColour(guide["stroke"], {0.965, 0.557, 0.118}, "guide");
  EXPECT_FALSE(one(intro, "hand")["visible"].get<bool>());
  EXPECT_FALSE(one(intro, "drawButton")["visible"].get<bool>());
  EXPECT_TRUE(dots(intro).empty());

  auto demo = c.run.dump("demo");
  EXPECT_TRUE(named(demo, "guideCircle").empty()) << "the guide fades and goes";
  EXPECT_TRUE(one(demo, "hand")["visible"].get<bool>());
  auto button = one(demo, "drawButton");
  EXPECT_TRUE(button["visible"].get<bool>());
  EXPECT_DOUBLE_EQ(button["alpha"].get<double>(), 0);
  auto demoDots = dots(demo);
  double demoMs = demo["t"].get<double>() - plays[1].t;
  EXPECT_NEAR(static_cast<double>(demoDots.size()), demoMs / 15, 2);
  ASSERT_FALSE(demoDots.empty());
  EXPECT_NEAR(angleOf(demoDots.front()), 1, 1e-3);
  EXPECT_NEAR(angleOf(demoDots.back()), static_cast<double>(demoDots.size()), 1e-3);
  expectColour(demoDots.front()["fill"], {0.965, 0.133, 0.118}, "dot");
  // The hand trails the newest dot by a little: r × 57 degrees.
  double last = demoDots.size() * std::numbers::pi / 180;
  EXPECT_NEAR(one(demo, "hand")["rotation"].get<double>(), last * 57, 1e-2);

  // "2c" ended: the demonstration's 360 dots fade, the button fades in, and nothing more is drawn without a touch.
  auto child = c.run.dump("child");
  auto all = dots(child);
  EXPECT_EQ(all.size(), 360u);
  EXPECT_LT(all.back()["alpha"].get<double>(), 1);
  EXPECT_GT(one(child, "drawButton")["alpha"].get<double>(), 0);
}

// Holding the button draws, lifting stops; 1 s of holding is a little more than
// half the circle; the 180th tick closes it, "4" plays once and the game menu
// follows 6500 ms later.
TEST(CircleGame, HoldingTheButtonDrawsTheChildsCircleAndClosingItLeadsToTheGameMenu) {
  auto s = reachCircle(defaultLengths());
  s.wait(5500 + 6000 + 300).dump("ready");
  s.down(kButton).wait(1000).up(kButton).wait(300).dump("half").shot("circle-half");
  const P off{kButton.x + 60, kButton.y + 40};
  s.comment("slides off the button and lifts there").down(kButton).wait(300).move(off).wait(100).up(off);
  s.wait(100).dump("slid").wait(500).dump("stillSlid");
  s.down(kButton).wait(1000).up(kButton).wait(100).dump("closed").shot("circle-closed");
  s.down(kButton).wait(300).up(kButton).dump("again");
  s.wait(6500).dump("menu");
  auto c = runCircle("circle-child", defaultLengths(), s);

  const size_t demo = dots(c.run.dump("ready")).size();
  EXPECT_EQ(demo, 360u);
  auto half = dots(c.run.dump("half"));
  size_t drawn = half.size() - demo;
  EXPECT_GT(drawn, 90u) << "more than half";
  EXPECT_LT(drawn, 110u) << "a little more than half";
  EXPECT_NEAR(angleOf(half[demo]), 1, 1e-3);
  EXPECT_NEAR(angleOf(half.back()), 1 + 2.0 * (drawn - 1), 1e-3);

  // The lift off the button still reaches it: the hand stops.
  auto slid = dots(c.run.dump("slid")).size();
  EXPECT_GT(slid, half.size());
  EXPECT_LT(slid, demo + 180);
  EXPECT_EQ(dots(c.run.dump("stillSlid")).size(), slid);

  auto closed = dots(c.run.dump("closed"));
  ASSERT_EQ(closed.size(), demo + 180);
  EXPECT_NEAR(angleOf(closed.back()), 359, 1e-3);
  EXPECT_EQ(dots(c.run.dump("again")).size(), demo + 180) << "a closed circle draws no more";

  auto plays = prompts(c.trace, c.shown);
  std::vector<Play> closing;
  for (auto& p : plays)
    if (p.sound == "circle/4") closing.push_back(p);
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_GT(closing[0].t, c.run.dump("half")["t"].get<double>());

  auto gotos = events(c.trace, "goto");
  ASSERT_FALSE(gotos.empty());
  EXPECT_EQ(gotos.back()["to"], "gameMenu");
  EXPECT_EQ(gotos.back()["effect"], "fade");
  EXPECT_EQ(gotos.back()["ms"], 200);
  EXPECT_NEAR(gotos.back()["t"].get<double>() - closing[0].t, 6500, kFrame);
  auto menu = c.run.dump("menu");
  EXPECT_EQ(menu["scene"], "gameMenu");
  EXPECT_TRUE(dots(menu).empty());
  EXPECT_TRUE(named(menu, "homeIcon").empty());
}

// When "2c" is shorter than the demonstration, the demonstration stops where it
// is and the child's circle is still its own 180 ticks.
TEST(CircleGame, AShortSecondLineStopsTheDemonstrationAtTheChildsStart) {
  auto lengths = defaultLengths();
  lengths["circle/2c"] = 3000;
  auto s = reachCircle(lengths);
  s.wait(5500 + 3000 + 500).dump("start").wait(2000).dump("still");
  s.down(kButton).wait(2500).up(kButton).dump("closed");
  auto c = runCircle("circle-short", lengths, s);
  size_t demo = dots(c.run.dump("start")).size();
  EXPECT_NEAR(static_cast<double>(demo), 3000.0 / 15, 2);
  EXPECT_EQ(dots(c.run.dump("still")).size(), demo);
  EXPECT_EQ(dots(c.run.dump("closed")).size(), demo + 180);
  size_t closing = 0;
  for (auto& p : prompts(c.trace, c.shown)) closing += p.sound == "circle/4";
  EXPECT_EQ(closing, 1u);
}

// The home icon during the demonstration: the main menu with an 800 ms fade, and no dot is left behind.
TEST(CircleGame, HomeDuringTheDemonstrationLeavesNoDotsBehind) {
  auto s = reachCircle(defaultLengths());
  s.wait(7000).tap(kHome).wait(100).dump("leaving").wait(2000).dump("menu");
  auto c = runCircle("circle-home", defaultLengths(), s);
  auto gotos = events(c.trace, "goto");
  ASSERT_FALSE(gotos.empty());
  EXPECT_EQ(gotos.back()["to"], "mainMenu");
  EXPECT_EQ(gotos.back()["effect"], "fade");
  EXPECT_EQ(gotos.back()["ms"], 800);
  double home = gotos.back()["t"];
  for (auto* dumpName : {"leaving", "menu"}) {
    auto d = c.run.dump(dumpName);
    EXPECT_TRUE(dots(d).empty()) << dumpName;
    EXPECT_TRUE(named(d, "drawnDots").empty()) << dumpName;
    EXPECT_TRUE(named(d, "homeIcon").empty()) << dumpName;
  }
  EXPECT_EQ(c.run.dump("menu")["scene"], "mainMenu");
  for (auto& p : prompts(c.trace, home)) ADD_FAILURE() << "prompt after home: " << p.sound;
  EXPECT_EQ(timeOf(c.trace, {{"ev", "audio"}, {"op", "end"}, {"channel", 11}, {"completed", false}}, home), home);
}
