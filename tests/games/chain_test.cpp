// The whole tracing chain on the shipped prompts: square, triangle, circle, back to the game menu.
#include "tests/games/tracing_fixture.h"

using namespace tracingtest;

TEST(TracingChain, SquareTriangleCircleAndBackToTheGameMenu) {
  Script s;
  s.reachSquare().playSquare(realLength, "chain-square").playTriangle(realLength, "chain-triangle");
  s.comment("circle").wait(5500 + 1000).shot("chain-circle-demo");
  // The wait before this ended about 1000 ms into "2c", which starts with the demonstration at
  // 5500 ms; this one sits out the rest plus 400 ms. The max keeps the wait from going negative
  // when the prompt is shorter than 1000 ms.
  s.wait(std::max(0.0, realLength("circle/2c") - 1000) + 400);
  // The child's circle closes after 180 ticks, and a second of holding gives a little over 90, so
  // 2000 ms is enough.
  s.down(kButton).wait(2000).up(kButton).shot("chain-circle-closed");
  // The game menu follows 6500 ms after the circle closes; 200 covers its fade and 300 is slack.
  s.wait(6500 + 200 + 300).dump("end");
  auto r = testrun::runApp("tracing-chain", s.text());
  ASSERT_EQ(r.status, 0) << r.output;
  auto trace = r.trace();

  std::vector<std::string> route;
  for (auto& g : events(trace, "goto"))
    route.push_back(g["to"].get<std::string>() + " " + g["effect"].get<std::string>() + " " +
                    std::to_string(g["ms"].get<int>()));
  // Comparing the whole list also fails on an extra, repeated or reordered scene change.
  EXPECT_EQ(route, (std::vector<std::string>{"mainMenu fade 500", "gameMenu fade 700", "square fade 300",
                                             "triangle fade 500", "circle fade 800", "gameMenu fade 200"}));
  std::vector<std::string> screens;
  for (auto& a : events(trace, "analytics"))
    if (a.contains("screen")) screens.push_back(a["screen"]);
  EXPECT_EQ(screens, (std::vector<std::string>{"on load", "entered square game", "entered triangle game",
                                               "entered circle game"}));
  // Every prompt the games ask for is shipped.
  for (auto& w : events(trace, "warn"))
    EXPECT_EQ(w["msg"].get<std::string>().find("media/games/shapes"), std::string::npos) << w["msg"];
  auto end = r.dump("end");
  EXPECT_EQ(end["scene"], "gameMenu");
  EXPECT_TRUE(named(end, "homeIcon").empty());
  EXPECT_TRUE(named(end, "dot").empty());
}
