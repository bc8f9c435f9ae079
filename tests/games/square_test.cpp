// The square tracing game, played through the headless app.
#include "tests/games/tracing_fixture.h"

using namespace tracingtest;

namespace {

class SquareGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { assets_ = std::make_unique<TestAssets>("square", defaultLengths()); }
  static void TearDownTestSuite() { assets_.reset(); }
  static testrun::Run run(const std::string& name, const Script& s) {
    auto r = testrun::runApp(name, s.text(), assets_->arg());
    EXPECT_EQ(r.status, 0) << r.output;
    return r;
  }
  static double len(const std::string& sound) { return defaultLengths().at(sound); }
  static inline std::unique_ptr<TestAssets> assets_;
};

}  // namespace

// Touches before all four sides are lit do nothing; then each side counts once,
// in the order of tracing, and the fourth side's "4" opens the corner phase.
TEST_F(SquareGame, SidesCountInTheOrderTheyAreTracedOnceAllAreLit) {
  Script s;
  s.reachSquare();
  s.wait(500).tap(kSquareLeft).comment("during 1");
  s.wait(len("square/1") + 600).tap(kSquareLeft).comment("the left side is lit, the others not yet");
  s.dump("lighting");
  s.wait(3500).dump("lit").shot("square-lit");
  s.tap(kSquareTop).wait(200).tap(kSquareTop).wait(200);  // the same side twice counts once
  s.tap(kSquareLeft).wait(200);
  s.tap({kSquareBottom.x, kSquareBottom.y + 12}).wait(200);  // a little below the bar still counts
  s.dump("three");
  s.tap(kSquareRight).wait(200);
  s.tap(kSquareTop).wait(200).comment("during 4: nothing");
  s.wait(len("square/4")).dump("corners");
  auto r = run("square-sides", s);
  auto trace = r.trace();

  double start = createdAt(trace, "square");
  ASSERT_GE(start, 0);
  auto plays = prompts(trace, start);
  EXPECT_EQ(names(plays), (std::vector<std::string>{"square/1", "square/2", "square/one_side", "square/two_side",
                                                    "square/three_side", "square/4", "square/5"}));
  EXPECT_EQ(timeOf(trace, {{"ev", "analytics"}, {"screen", "entered square game"}}), start);
  // "2" follows the end of "1"; "5" the end of "4".
  ASSERT_EQ(plays.size(), 7u);
  EXPECT_NEAR(plays[1].t - plays[0].t, len("square/1"), kFrame);
  EXPECT_NEAR(plays[6].t - plays[5].t, len("square/4"), kFrame);

  // The sides light left, top, right, bottom in their colours, and go back to teal when traced.
  auto lighting = r.dump("lighting");
  expectColour(one(lighting, "heandLeft")["fill"], {0.969, 0.176, 0.235}, "left lit");
  expectColour(one(lighting, "heandTop")["fill"], {0.02, 0.31, 0.302}, "top not yet lit");
  auto lit = r.dump("lit");
  expectColour(one(lit, "heandLeft")["fill"], {0.969, 0.176, 0.235}, "left");
  expectColour(one(lit, "heandTop")["fill"], {0.082, 0.729, 0.376}, "top");
  expectColour(one(lit, "heandRight")["fill"], {0.29, 0.333, 0.898}, "right");
  expectColour(one(lit, "heandBottom")["fill"], {1, 1, 0}, "bottom");
  auto three = r.dump("three");
  for (auto* id : {"heandTop", "heandLeft", "heandBottom"})
    expectColour(one(three, id)["fill"], {0.02, 0.31, 0.302}, id);
  expectColour(one(three, "heandRight")["fill"], {0.29, 0.333, 0.898}, "right still lit");

  // The bars lie over the corners; the corners start hidden and show one a second after "4".
  auto corners = r.dump("corners");
  std::vector<std::string> order;
  auto view = one(corners, "square");
  for (auto& n : view["children"]) order.push_back(n.value("name", ""));
  EXPECT_EQ(order, (std::vector<std::string>{"backdropWings", "artBoardBG", "artBoard", "leftBottomCorner", "rightBottomCorner",
                                             "rightTopCorner", "leftTopCorner", "heandLeft", "heandBottom",
                                             "heandRight", "heandTop"}));
  for (auto* id : {"leftBottomCorner", "rightBottomCorner", "rightTopCorner", "leftTopCorner"})
    EXPECT_FALSE(one(corners, id)["visible"].get<bool>()) << id;
}

// Corners wait until all four show; a side touched in the corner phase plays the
// reminder; the fourth corner leads to the triangle 7000 ms later.
TEST_F(SquareGame, CornersCountOnceAllShowAndTheTriangleFollowsSevenSecondsLater) {
  Script s;
  s.reachSquare();
  s.wait(len("square/1") + 4400 + 300);
  for (P p : {kSquareLeft, kSquareBottom, kSquareRight, kSquareTop}) s.tap(p).wait(100);
  s.wait(len("square/4") + 1200).comment("one corner shown");
  s.tap(kCornerLB).wait(100).dump("oneShown");
  s.tap(kSquareTop).wait(len("square/9") + 100).comment("reminder");
  s.wait(3000).dump("allShown").shot("square-corners");
  s.tap(kCornerRT).wait(100).tap(kCornerLB).wait(100).tap(kCornerRT).wait(100);  // again: no count
  s.tap(kSquareLeft).wait(100).comment("reminder between the corners");
  s.tap(kCornerLT).wait(100).tap(kCornerRB).wait(100).dump("traced");
  s.tap(kCornerLB).wait(100).comment("after the fourth: nothing");
  s.wait(7200).dump("after");
  auto r = run("square-corners", s);
  auto trace = r.trace();

  auto plays = prompts(trace, createdAt(trace, "square"), createdAt(trace, "triangle"));
  std::vector<std::string> expected{"square/1",          "square/2",          "square/one_side", "square/two_side",
                                    "square/three_side", "square/4",          "square/5",        "square/9",
                                    "square/one_corner", "square/two_corner", "square/9",        "square/three_corner",
                                    "square/8"};
  ASSERT_EQ(names(plays), expected);

  auto oneShown = r.dump("oneShown");
  EXPECT_TRUE(one(oneShown, "leftBottomCorner")["visible"].get<bool>());
  EXPECT_FALSE(one(oneShown, "leftTopCorner")["visible"].get<bool>());
  auto traced = r.dump("traced");
  for (auto* id : {"leftBottomCorner", "rightBottomCorner", "rightTopCorner", "leftTopCorner"}) {
    EXPECT_DOUBLE_EQ(one(traced, id)["alpha"].get<double>(), 1) << id;
    expectColour(one(traced, id)["stroke"], {0.02, 0.91, 0.302}, id);
  }
  expectColour(one(r.dump("allShown"), "rightTopCorner")["stroke"], {0.48, 0.174, 0.678}, "untraced outline");

  // 7000 ms after the fourth corner, the triangle with the default fade.
  auto gotos = events(trace, "goto");
  ASSERT_FALSE(gotos.empty());
  auto& last = gotos.back();
  EXPECT_EQ(last["to"], "triangle");
  EXPECT_EQ(last["effect"], "fade");
  EXPECT_NEAR(last["t"].get<double>() - plays.back().t, 7000, kFrame);
  EXPECT_EQ(r.dump("after")["scene"], "triangle");
  // The square left nothing behind: no home icon of its own, no square objects, channel 11 free of it.
  auto after = r.dump("after");
  EXPECT_EQ(named(after, "homeIcon").size(), 1u) << "only the triangle's";
  EXPECT_TRUE(named(after, "heandLeft").empty());
}

// The home icon during "1" goes straight to the main menu: no lighting, no "2",
// nothing left of the game; entering again starts afresh. The back key is taken
// and does nothing.
TEST_F(SquareGame, HomeDuringTheIntroductionLeavesAtOnceAndNoLaterStepRuns) {
  Script s;
  s.reachSquare();
  s.wait(300).key("back").wait(300);
  s.tap(kHome).wait(len("square/1") + 6000).dump("menu");
  s.reachSquare().wait(len("square/1") + 4400 + 300).tap(kSquareTop).wait(100).dump("again");
  auto r = run("square-home", s);
  auto trace = r.trace();

  auto keys = events(trace, "key");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1]["phase"], "up");
  EXPECT_EQ(keys[1]["handled"], true);

  std::vector<std::string> route;
  for (auto& g : events(trace, "goto"))
    route.push_back(g["to"].get<std::string>() + " " + g["effect"].get<std::string>());
  EXPECT_EQ(route, (std::vector<std::string>{"mainMenu fade", "gameMenu fade", "square fade", "mainMenu none",
                                             "gameMenu fade", "square fade"}))
      << "the back key changed the scene, or home did not go at once";
  double home = timeOf(trace, {{"ev", "goto"}, {"to", "mainMenu"}, {"effect", "none"}});
  // "1" was stopped by the home icon, and nothing came after it.
  double first = createdAt(trace, "square");
  EXPECT_EQ(names(prompts(trace, first, home + 1)), std::vector<std::string>{"square/1"});
  EXPECT_EQ(timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"channel", 11}, {"completed", false}}, first), home);

  auto menu = r.dump("menu");
  EXPECT_EQ(menu["scene"], "mainMenu");
  EXPECT_TRUE(named(menu, "homeIcon").empty());
  EXPECT_TRUE(named(menu, "square").empty());
  EXPECT_FALSE(menu["channels"]["11"]["playing"].get<bool>());

  // The second visit: the introduction again, and the first side traced counts as the first.
  double second = timeOf(trace, {{"ev", "scene"}, {"name", "square"}, {"phase", "create"}}, home);
  ASSERT_GT(second, home);
  EXPECT_EQ(names(prompts(trace, home + 1, second)), std::vector<std::string>{}) << "a step of the first visit ran";
  EXPECT_EQ(names(prompts(trace, second)), (std::vector<std::string>{"square/1", "square/2", "square/one_side"}));
  auto again = r.dump("again");
  expectColour(one(again, "heandTop")["fill"], {0.02, 0.31, 0.302}, "top traced");
  expectColour(one(again, "heandLeft")["fill"], {0.969, 0.176, 0.235}, "left lit, not traced");
}

// The prompts carry the platform's suffix.
TEST_F(SquareGame, PromptSuffixFollowsThePlatform) {
  const struct {
    const char* platform;
    const char* suffix;
  } cases[] = {{"simulator", ".ogg"}, {"Android", ".ogg"}, {"'iPhone OS'", ".m4a"}};
  int n = 0;
  for (auto& c : cases) {
    Script s;
    s.reachSquare();
    auto r = testrun::runApp("square-suffix-" + std::to_string(n++), s.text(),
                             std::string("--platform ") + c.platform + " " + assets_->arg());
    ASSERT_EQ(r.status, 0) << r.output;
    double t = timeOf(r.trace(), {{"ev", "audio"}, {"op", "play"}, {"channel", 11}});
    ASSERT_GE(t, 0) << c.platform;
    EXPECT_EQ(timeOf(r.trace(), {{"ev", "audio"},
                                 {"op", "play"},
                                 {"channel", 11},
                                 {"file", std::string("media/games/shapes/square/1") + c.suffix}}),
              t)
        << c.platform;
  }
}

// The bars take touches 10 points past their sides, but never from a neighbour's own
// drawn end: with the top traced, its margin lies over the left and right bars' top
// ends, and the right bar's margin over the bottom bar's right end.
TEST_F(SquareGame, ATouchOnABarsOwnEndGoesToThatBarNotToANeighboursMargin) {
  Script s;
  s.reachSquare();
  s.wait(len("square/1") + 4400 + 300);
  s.tap(kSquareTop).wait(len("square/one_side") + 100);
  s.tap({180, 100}).wait(len("square/two_side") + 100).dump("left");  // the left bar's top end
  s.tap({310, 100}).wait(len("square/three_side") + 100).dump("right");  // the right bar's top end
  s.tap({300, 230}).wait(100).dump("bottom");  // the bottom bar's right end
  auto r = run("square-bar-ends", s);
  auto plays = prompts(r.trace(), createdAt(r.trace(), "square"));
  EXPECT_EQ(names(plays), (std::vector<std::string>{"square/1", "square/2", "square/one_side", "square/two_side",
                                                    "square/three_side", "square/4"}));
  const struct {
    const char* dump;
    const char* bar;
  } traced[] = {{"left", "heandLeft"}, {"right", "heandRight"}, {"bottom", "heandBottom"}};
  for (auto& c : traced) expectColour(one(r.dump(c.dump), c.bar)["fill"], {0.02, 0.31, 0.302}, c.bar);
  // The margin still serves where no bar is touched: just outside the left bar's middle.
  Script m;
  m.reachSquare().wait(len("square/1") + 4400 + 300).tap({170, 160}).wait(100).dump("margin");
  expectColour(one(run("square-bar-margin", m).dump("margin"), "heandLeft")["fill"], {0.02, 0.31, 0.302}, "margin");
}

// Home touched around the very frame the game moves on to the triangle by itself:
// it always ends on the main menu.
TEST_F(SquareGame, HomeInTheFrameTheGameMovesOnEndsOnTheMainMenu) {
  for (int frames = -2; frames <= 2; ++frames) {
    Script s;
    s.reachSquare().wait(len("square/1") + 4400 + 300);
    for (P p : {kSquareLeft, kSquareBottom, kSquareRight, kSquareTop}) s.tap(p).wait(100);
    s.wait(len("square/4") + 4000 + 300);
    for (P p : {kCornerLB, kCornerRB, kCornerRT}) s.tap(p).wait(100);
    // The fourth corner counts on its touch's start; home acts on its touch's end.
    s.down(kCornerLT).up(kCornerLT).down(kHome).wait(7000 - 2 * kFrame + frames * kFrame).up(kHome).wait(1500).dump("end");
    auto r = run("square-home-race", s);
    EXPECT_EQ(r.dump("end")["scene"], "mainMenu") << frames << " frames";
  }
}
