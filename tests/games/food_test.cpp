// The food game and its reload scene, played through the headless app.
#include <SDL_image.h>

#include <random>
#include <set>

#include "tests/games/tracing_fixture.h"

using namespace tracingtest;

namespace {

// Line lengths in ms, by file name under media/games/foodgame/ without suffix.
Lengths foodLengths() {
  Lengths l;
  for (const char* request : {"DUMPO 12", "DUMPO 13", "DUMPO 14"}) l[request] = 2000;
  for (int n = 15; n <= 20; ++n) l["DUMPO " + std::to_string(n)] = 1000;
  for (const char* thanks : {"DUMPO 21", "DUMPO 22", "DUMPO 23"}) l[thanks] = 600;
  for (const char* last : {"DUMPO 24", "DUMPO 25", "DUMPO 26"}) l[last] = 3000;
  return l;
}

// The foods where they lie at the start, by number (1..9), and the middle of the cook's plate.
const P kFood[10] = {{0, 0},     {237, 186}, {192, 196}, {292, 181}, {352, 189},
                     {392, 189}, {265, 239}, {310, 244}, {355, 234}, {447, 189}};
constexpr P kZone{150, 95};
constexpr P kHomeIcon{40, 30};
// The food of each shape, and the foods of the other two shapes, by stage letter.
const std::map<std::string, std::vector<int>> kFoodsOf = {{"R", {1, 4, 6}}, {"T", {2, 5, 8}}, {"C", {3, 7, 9}}};

constexpr double kWrongReturnMs = 23 * 250 + 1050;
constexpr double kStageEndMs = 8500;

std::string name(int food) { return "food" + std::to_string(food); }

// Main menu, games button, then the food area of the game menu; ends once the
// game's fade is over.
Script& reachFood(Script& s) {
  return s.comment("main menu -> game menu -> food game").wait(800).tap({405, 250}).wait(1300).tap({240, 160}).wait(500);
}
// Carries a food to the cook's plate.
Script& serve(Script& s, int food, P from = {-1, -1}) {
  return s.drag(from.x < 0 ? kFood[food] : from, kZone, 300);
}
// Serves the three foods in this order and waits until the next stage is ready.
Script& winStage(Script& s, const std::vector<int>& order, const std::string& dumpName = "") {
  for (int f : order) serve(s, f).wait(700);
  if (!dumpName.empty()) s.dump(dumpName);
  return s.wait(kStageEndMs + 300 + 200);
}

// The lines started on channel 11, as names without folder and suffix.
std::vector<Play> lines(const std::vector<Json>& trace, double from = 0, double until = 1e300) {
  std::vector<Play> out;
  const std::string prefix = "media/games/foodgame/";
  for (auto& e : trace) {
    double t = e["t"].get<double>();
    if (t < from || t >= until || e["ev"] != "audio" || e["op"] != "play" || e["channel"] != 11) continue;
    std::string f = e["file"];
    if (f.rfind(prefix, 0) == 0) f = f.substr(prefix.size());
    out.push_back({t, f.substr(0, f.rfind('.'))});
  }
  return out;
}
std::vector<double> createdTimes(const std::vector<Json>& trace, const std::string& scene) {
  std::vector<double> out;
  for (auto& e : trace)
    if (e["ev"] == "scene" && e["name"] == scene && e["phase"] == "create") out.push_back(e["t"].get<double>());
  return out;
}
std::vector<std::string> completions(const std::vector<Json>& trace) {
  std::vector<std::string> out;
  for (auto& e : events(trace, "analytics"))
    if (e.contains("label")) {
      EXPECT_EQ(e["category"], "Game Complete");
      EXPECT_EQ(e["action"], "Food Game");
      out.push_back(e["label"]);
    }
  return out;
}
int screensNamed(const std::vector<Json>& trace, const std::string& screen) {
  int n = 0;
  for (auto& e : events(trace, "analytics")) n += e.value("screen", "") == screen;
  return n;
}
std::string file(const Json& dump, const std::string& node) { return one(dump, node).value("file", ""); }
Json centre(const Json& node) {
  auto b = node["bounds"];
  return {(b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2};
}

class FoodGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    assets_ = std::make_unique<TestAssets>("food", foodLengths(), "foodgame");
    // A data folder whose first run is over: no demonstration.
    laterRuns_ = testrun::freshDir("food-later-data");
    auto first = testrun::runApp("food-first-run", "wait 100\n", assets_->arg(), laterRuns_);
    ASSERT_EQ(first.status, 0) << first.output;
  }
  static void TearDownTestSuite() { assets_.reset(); }
  // A run after the first one, unless `firstRun`.
  static testrun::Run run(const std::string& name, const Script& s, bool firstRun = false,
                          const std::string& args = "") {
    auto r = firstRun ? testrun::runApp(name, s.text(), assets_->arg() + " " + args)
                      : testrun::runApp(name, s.text(), assets_->arg() + " " + args, laterRuns_);
    EXPECT_EQ(r.status, 0) << r.output;
    for (auto& w : events(r.trace(), "warn")) ADD_FAILURE() << name << ": " << w;
    return r;
  }
  static double len(const std::string& line) { return foodLengths().at(line); }
  static inline std::unique_ptr<TestAssets> assets_;
  static inline fs::path laterRuns_;
};

}  // namespace

// Three stages in a row: two wrong foods each, then the three right ones in a
// different order each time. Every reply is the one for the shapes involved, the
// right foods land at -12, 0 and +12 in the order they came, the reload scene
// reports each stage and the third ends on the game menu; the next visit starts
// with squares again and names no screen.
TEST_F(FoodGame, ThreeStagesWonInARow) {
  struct Stage {
    std::string letter;
    std::vector<int> wrong, right;
    std::vector<std::string> lines;
    std::string plate, score;
  };
  const std::vector<Stage> stages = {
      {"R", {2, 3}, {1, 4, 6}, {"DUMPO 12", "DUMPO 15", "DUMPO 16", "DUMPO 21", "DUMPO 21", "DUMPO 24"}, "rect1.png", "ss"},
      {"T", {1, 7}, {8, 2, 5}, {"DUMPO 13", "DUMPO 17", "DUMPO 18", "DUMPO 22", "DUMPO 22", "DUMPO 25"}, "triangle1.png", "ts"},
      {"C", {5, 6}, {9, 3, 7}, {"DUMPO 14", "DUMPO 19", "DUMPO 20", "DUMPO 23", "DUMPO 23", "DUMPO 26"}, "circle3.png", "cs"},
  };
  Script s;
  reachFood(s);
  for (size_t i = 0; i < stages.size(); ++i) {
    s.dump("start" + std::to_string(i));
    for (int f : stages[i].wrong) serve(s, f).wait(kWrongReturnMs + 200);
    winStage(s, stages[i].right, "won" + std::to_string(i));
  }
  s.dump("menu");
  s.tap({240, 160}).wait(500).dump("again");
  auto r = run("food-three-stages", s);
  auto trace = r.trace();

  EXPECT_EQ(completions(trace), (std::vector<std::string>{"Squares", "Triangles", "Circles"}));
  EXPECT_EQ(screensNamed(trace, "entered food game"), 1);

  auto games = createdTimes(trace, "foodgame"), reloads = createdTimes(trace, "tempLoad");
  ASSERT_EQ(games.size(), 4u);
  ASSERT_EQ(reloads.size(), 3u);
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE("stage " + stages[i].letter);
    double until = i + 1 < games.size() ? games[i + 1] : 1e300;
    auto played = lines(trace, games[i], until);
    EXPECT_EQ(names(played), stages[i].lines);
    // 8500 ms after the last thanks, the reload scene; then the next stage with a fade, or the menu at once.
    ASSERT_EQ(played.size(), 6u);
    EXPECT_NEAR(reloads[i] - played[5].t, kStageEndMs, kFrame);
    Json next = i < 2 ? Json{{"ev", "goto"}, {"to", "foodgame"}, {"effect", "fade"}, {"ms", 300}}
                      : Json{{"ev", "goto"}, {"to", "gameMenu"}, {"effect", "none"}, {"ms", 0}};
    EXPECT_EQ(timeOf(trace, next, reloads[i]), reloads[i]);

    auto start = r.dump("start" + std::to_string(i));
    EXPECT_EQ(file(start, "dumpoPlateImage"), "img/games/foodgame/" + stages[i].plate);
    EXPECT_EQ(file(start, "scoreboard"), "img/games/foodgame/" + stages[i].score + "-1.png");
    auto won = r.dump("won" + std::to_string(i));
    EXPECT_EQ(file(won, "scoreboard"), "img/games/foodgame/" + stages[i].score + "-4.png");
    const double slots[] = {-12, 0, 12};
    for (size_t k = 0; k < 3; ++k) {
      auto piece = one(won, name(stages[i].right[k]));
      EXPECT_NEAR(piece["x"].get<double>(), kZone.x + slots[k], 1e-3) << name(stages[i].right[k]);
      EXPECT_NEAR(piece["y"].get<double>(), kZone.y, 1e-3);
      EXPECT_FALSE(piece.value("touch", false)) << "a served food takes no more touches";
    }
    // The wrong foods are back where they lay.
    for (int f : stages[i].wrong) {
      auto c = centre(one(won, name(f)));
      EXPECT_NEAR(c[0].get<double>(), kFood[f].x, 0.5) << name(f);
      EXPECT_NEAR(c[1].get<double>(), kFood[f].y, 0.5) << name(f);
    }
  }
  EXPECT_EQ(r.dump("menu")["scene"], "gameMenu");
  auto again = r.dump("again");
  EXPECT_EQ(again["scene"], "foodgame");
  EXPECT_EQ(file(again, "dumpoPlateImage"), "img/games/foodgame/rect1.png");
  EXPECT_EQ(names(lines(trace, games[3])), (std::vector<std::string>{"DUMPO 12"}));
}

// Home leaves for the main menu with a fade and puts the counter back: leaving in
// stage 2 starts the next visit with squares, and home during the 8500 ms wait
// after a won stage ends on the main menu, with no reload scene and no report.
TEST_F(FoodGame, HomeStartsTheNextVisitWithSquares) {
  Script s;
  reachFood(s);
  winStage(s, kFoodsOf.at("R"));
  s.dump("stage2").tap(kHomeIcon).wait(1000).dump("home1");
  s.wait(200).tap({405, 250}).wait(1300).tap({240, 160}).wait(500).dump("visit2");
  for (int f : kFoodsOf.at("R")) serve(s, f).wait(700);
  s.wait(3000).tap(kHomeIcon).wait(kStageEndMs).dump("home2");
  s.tap({405, 250}).wait(1300).tap({240, 160}).wait(500).dump("visit3");
  auto r = run("food-home", s);
  auto trace = r.trace();

  EXPECT_EQ(file(r.dump("stage2"), "dumpoPlateImage"), "img/games/foodgame/triangle1.png");
  EXPECT_EQ(r.dump("home1")["scene"], "mainMenu");
  EXPECT_EQ(r.dump("home2")["scene"], "mainMenu");
  for (auto* visit : {"visit2", "visit3"}) {
    auto d = r.dump(visit);
    EXPECT_EQ(d["scene"], "foodgame") << visit;
    EXPECT_EQ(file(d, "dumpoPlateImage"), "img/games/foodgame/rect1.png") << visit;
    EXPECT_EQ(file(d, "scoreboard"), "img/games/foodgame/ss-1.png") << visit;
  }
  EXPECT_EQ(createdTimes(trace, "tempLoad").size(), 1u);
  EXPECT_EQ(completions(trace), (std::vector<std::string>{"Squares"}));
  EXPECT_EQ(screensNamed(trace, "entered food game"), 1);
  int homes = 0;
  for (auto& g : events(trace, "goto"))
    if (g["to"] == "mainMenu" && g["effect"] == "fade" && g["ms"] == 300) ++homes;
  EXPECT_EQ(homes, 2);
}

// Every line ends exactly once, whether it runs out, is cut by the next line or
// by leaving (suspended or not), and nothing of the game sounds once it has gone.
TEST_F(FoodGame, EveryLineEndsOnceHoweverItIsCut) {
  const auto& squares = kFoodsOf.at("R");
  struct Case {
    const char* name;
    std::function<void(Script&)> play;
  } cases[] = {
      {"cut by the next line", [&](Script& s) { serve(s, squares[0]).wait(100); serve(s, squares[1]).wait(3000); }},
      {"cut by home", [](Script& s) { s.wait(300).tap(kHomeIcon).wait(1500); }},
      {"cut by home while suspended",
       [](Script& s) { s.wait(300).suspend().suspend().tap(kHomeIcon).wait(500).resume().resume().wait(1500); }},
      {"paused by a suspend, then cut", [&](Script& s) {
         s.wait(300).suspend().wait(500).resume();
         serve(s, squares[0]).wait(300).tap(kHomeIcon).wait(1500);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    reachFood(s);
    c.play(s);
    s.dump("end");
    auto r = run("food-lines", s);
    auto trace = r.trace();
    ASSERT_FALSE(lines(trace).empty());
    size_t plays = 0, ends = 0;
    for (auto& e : events(trace, "audio")) {
      if (e["channel"] != 11) continue;
      plays += e["op"] == "play";
      ends += e["op"] == "end";
    }
    EXPECT_EQ(plays, ends);
    auto ch = r.dump("end")["channels"].value("11", Json::object());
    EXPECT_FALSE(ch.value("playing", false) || ch.value("paused", false)) << ch;
  }
}

// A wrong food let go elsewhere first stays there; carried to the plate, it
// shakes around the plate's middle and then goes back to where it lay at the
// start; meanwhile no food can be picked up.
TEST_F(FoodGame, AWrongFoodShakesAndGoesBackWhileDraggingIsLocked) {
  Script s;
  reachFood(s);
  const P elsewhere{200, 290};
  s.drag(kFood[2], elsewhere, 300).wait(100).dump("letGo");
  serve(s, 2, elsewhere);
  s.wait(700);
  for (int k = 0; k < 8; ++k) s.dump("shake" + std::to_string(k)).wait(90);
  serve(s, 1).wait(300).dump("locked");
  s.wait(kWrongReturnMs).dump("back");
  serve(s, 1).wait(700).dump("after");
  auto r = run("food-wrong", s);
  auto trace = r.trace();

  auto letGo = centre(one(r.dump("letGo"), "food2"));
  EXPECT_NEAR(letGo[0].get<double>(), elsewhere.x, 0.5);
  EXPECT_NEAR(letGo[1].get<double>(), elsewhere.y, 0.5);
  std::set<double> xs;
  for (int k = 0; k < 8; ++k) {
    auto piece = one(r.dump("shake" + std::to_string(k)), "food2");
    double x = piece["x"].get<double>();
    EXPECT_GE(x, kZone.x - 2.5 - 1e-3);
    EXPECT_LE(x, kZone.x + 2.5 + 1e-3);
    EXPECT_NEAR(piece["y"].get<double>(), kZone.y, 1e-3);
    xs.insert(std::round(x * 10) / 10);
  }
  EXPECT_GT(xs.size(), 3u) << "the food shakes";
  auto locked = r.dump("locked");
  auto food1 = centre(one(locked, "food1"));
  EXPECT_NEAR(food1[0].get<double>(), kFood[1].x, 1e-3) << "no food moves during the return";
  EXPECT_EQ(file(locked, "scoreboard"), "img/games/foodgame/ss-1.png");
  auto back = centre(one(r.dump("back"), "food2"));
  EXPECT_NEAR(back[0].get<double>(), kFood[2].x, 1e-3);
  EXPECT_NEAR(back[1].get<double>(), kFood[2].y, 1e-3);
  EXPECT_EQ(file(r.dump("after"), "scoreboard"), "img/games/foodgame/ss-2.png");
  EXPECT_EQ(names(lines(trace)), (std::vector<std::string>{"DUMPO 12", "DUMPO 15", "DUMPO 21"}));
}

// A right food during the opening request cuts it; the cook talks until 100 ms
// after the last line's own length, however the lines follow each other.
TEST_F(FoodGame, TheCookTalksAsLongAsTheLastLine) {
  Script s;
  reachFood(s);
  serve(s, 1).wait(50);
  serve(s, 4);
  for (int k = 0; k < 40; ++k) s.dump("cook" + std::to_string(k)).wait(50);
  auto r = run("food-cook", s);
  auto trace = r.trace();

  auto played = lines(trace);
  ASSERT_EQ(names(played), (std::vector<std::string>{"DUMPO 12", "DUMPO 21", "DUMPO 21"}));
  // The request ends, stopped, as the thanks starts.
  EXPECT_EQ(timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"channel", 11}, {"completed", false}}), played[1].t);
  double quiet = played[2].t + len("DUMPO 21") + 100;
  int talking = 0, idle = 0;
  for (int k = 0; k < 40; ++k) {
    auto d = r.dump("cook" + std::to_string(k));
    double t = d["t"].get<double>();
    std::string anim = one(d, "dumpoFoodAnim").value("animation", "");
    if (t < quiet - kFrame / 2) {
      EXPECT_EQ(anim, "speaking-food") << "at " << t << ", quiet from " << quiet;
      ++talking;
    } else if (t > quiet + kFrame) {
      EXPECT_EQ(anim, "idle-food") << "at " << t << ", quiet from " << quiet;
      ++idle;
    }
  }
  EXPECT_GT(talking, 8);
  EXPECT_GT(idle, 8);
}

// On the app's first run each stage starts with the hand carrying a copy of the
// wanted food to the plate; the child's drags count only once it has faded.
TEST_F(FoodGame, TheDemonstrationOnTheFirstRun) {
  Script s;
  s.wait(800).tap({405, 250}).wait(1300).tap({240, 160});
  // The hand reaches the food 3660 ms after the start, the plate 2450 ms later, and
  // has faded 1450 ms after that.
  s.wait(2000);
  serve(s, 1).wait(200).dump("during");
  s.wait(1500).dump("atFood");
  s.wait(2480).dump("atPlate");
  s.wait(1300).dump("faded");
  winStage(s, kFoodsOf.at("R"));
  s.wait(2700).dump("stage2");
  auto r = run("food-demo", s, true);
  auto trace = r.trace();

  EXPECT_EQ(file(r.dump("during"), "scoreboard"), "img/games/foodgame/ss-1.png");
  auto atFood = r.dump("atFood");
  EXPECT_EQ(file(atFood, "demoHand"), "img/games/foodgame/hand.png");
  auto hand = one(atFood, "demoHand");
  EXPECT_NEAR(hand["x"].get<double>(), kFood[4].x + 30, 1);
  EXPECT_NEAR(hand["y"].get<double>(), kFood[4].y, 1);
  auto atPlate = r.dump("atPlate");
  auto copy = one(atPlate, "demoFood");
  EXPECT_EQ(copy.value("file", ""), "img/games/foodgame/rect1.png");
  EXPECT_NEAR(copy["x"].get<double>(), kZone.x - 20, 1e-3);
  EXPECT_NEAR(copy["y"].get<double>(), kZone.y, 1e-3);
  EXPECT_NEAR(centre(one(atPlate, "food4"))[0].get<double>(), kFood[4].x, 1e-3) << "the food itself stays";
  auto faded = r.dump("faded");
  EXPECT_EQ(one(faded, "demoHand")["alpha"], 0);
  EXPECT_EQ(one(faded, "demoFood")["alpha"], 0);
  // The drag during the demonstration did nothing; the three after it won the stage.
  EXPECT_EQ(completions(trace), (std::vector<std::string>{"Squares"}));
  auto stage2 = one(r.dump("stage2"), "demoHand");
  EXPECT_NEAR(stage2["x"].get<double>(), kFood[2].x + 30, 1) << "stage 2 shows the triangle";
  EXPECT_NEAR(stage2["y"].get<double>(), kFood[2].y, 1);
}

// The back key is taken and does nothing; the dumps name what the game shows.
TEST_F(FoodGame, BackKeyIsSwallowedAndTheDumpNamesEverything) {
  Script s;
  reachFood(s);
  s.key("back").wait(500).dump("d");
  auto r = run("food-back", s);
  auto trace = r.trace();
  double created = createdTimes(trace, "foodgame").at(0);
  auto keys = events(trace, "key");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back()["handled"], true);
  EXPECT_EQ(timeOf(trace, {{"ev", "goto"}}, created + 1), -1) << "nothing leaves";
  auto d = r.dump("d");
  EXPECT_EQ(d["scene"], "foodgame");
  EXPECT_EQ(file(d, "homeIcon"), "img/home-icon.png");
  const std::map<std::string, std::string> files = {
      {"foodGameBG", "foodGameBG.png"}, {"scoreboard", "ss-1.png"},         {"table", "table.png"},
      {"plateBlack", "plate-black.png"}, {"platePurple", "plate-purple.png"}, {"plateBlue", "plate-blue.png"},
      {"dumpoPlateImage", "rect1.png"}, {"food1", "rect1.png"},             {"food2", "triangle1.png"},
      {"food3", "circle3.png"},         {"food4", "rect1.png"},             {"food5", "triangle1.png"},
      {"food6", "rect1.png"},           {"food7", "circle3.png"},           {"food8", "triangle1.png"},
      {"food9", "circle3.png"}};
  for (auto& [node, f] : files) EXPECT_EQ(file(d, node), "img/games/foodgame/" + f) << node;
  auto zone = one(d, "plateZone");
  EXPECT_EQ(zone["type"], "rect");
  EXPECT_EQ(zone["bounds"], (Json{130, 90, 170, 100}));
  EXPECT_EQ(one(d, "dumpoFoodAnim")["type"], "skeleton");
  EXPECT_TRUE(named(d, "demoHand").empty()) << "no demonstration after the first run";
  // Draw order: the cook above the table, below the plates and the food.
  std::vector<std::string> order;
  auto view = one(d, "foodgame");
  for (auto& n : view["children"]) order.push_back(n.value("name", ""));
  EXPECT_EQ(order, (std::vector<std::string>{"backdropWings", "foodGameBG", "homeIcon", "scoreboard", "table", "dumpoFoodAnim",
                                             "plateZone", "plateBlack", "platePurple", "plateBlue", "dumpoPlateImage",
                                             "food1", "food2", "food3", "food4", "food5", "food9", "food6", "food7",
                                             "food8"}));
}

// On every screen shape the food stays on the visible screen however far the
// finger goes, and the kitchen reaches every edge.
TEST_F(FoodGame, FoodStaysOnScreenAndTheKitchenReachesTheEdges) {
  struct Screen {
    const char* size;
    double left, top, right, bottom;  // visible edges in content points
  };
  const Screen screens[] = {{"960x640", 0, 0, 480, 320},
                            {"1136x640", -44, 0, 524, 320},
                            {"1024x768", 0, -20, 480, 340},
                            {"2400x1080", -115.5556, 0, 595.5556, 320},
                            {"2520x1080", -133.3333, 0, 613.3333, 320}};
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.size);
    Script s;
    reachFood(s);
    s.shot("kitchen");
    s.drag(kFood[6], {-400, 500}, 300).wait(50);
    s.drag(kFood[9], {900, 500}, 300).wait(50);
    s.drag(kFood[5], {900, -300}, 300).wait(50);
    s.drag(kFood[3], {330, -300}, 300).wait(50).dump("d");
    auto r = run(std::string("food-screen-") + sc.size, s, false, std::string("--screen ") + sc.size);
    auto d = r.dump("d");
    struct Edge {
      int food;
      bool left, right, top, bottom;
    };
    for (Edge e : {Edge{6, true, false, false, true}, Edge{9, false, true, false, true},
                   Edge{5, false, true, true, false}, Edge{3, false, false, true, false}}) {
      auto b = one(d, name(e.food))["bounds"];
      EXPECT_GE(b[0].get<double>(), sc.left - 0.01) << name(e.food);
      EXPECT_GE(b[1].get<double>(), sc.top - 0.01) << name(e.food);
      EXPECT_LE(b[2].get<double>(), sc.right + 0.01) << name(e.food);
      EXPECT_LE(b[3].get<double>(), sc.bottom + 0.01) << name(e.food);
      if (e.left) {
        EXPECT_NEAR(b[0].get<double>(), sc.left, 0.01) << name(e.food) << " against the left edge";
      }
      if (e.right) {
        EXPECT_NEAR(b[2].get<double>(), sc.right, 0.01) << name(e.food) << " against the right edge";
      }
      if (e.top) {
        EXPECT_NEAR(b[1].get<double>(), sc.top, 0.01) << name(e.food) << " against the top edge";
      }
      if (e.bottom) {
        EXPECT_NEAR(b[3].get<double>(), sc.bottom, 0.01) << name(e.food) << " against the bottom edge";
      }
    }
    // No black at the borders of the shot: the kitchen covers the whole screen.
    SDL_Surface* shot = IMG_Load((r.dir / "kitchen.png").string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgb, nullptr);
    int black = 0;
    auto at = [&](int x, int y) {
      auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 4;
      if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
    };
    for (int x = 0; x < rgb->w; x += 7) at(x, 0), at(x, rgb->h - 1);
    for (int y = 0; y < rgb->h; y += 7) at(0, y), at(rgb->w - 1, y);
    EXPECT_EQ(black, 0);
    SDL_FreeSurface(rgb);
  }
}

// A small child in the kitchen: seeded drags from the foods to anywhere, taps,
// held and cancelled touches, suspends, home and back in again. Nothing breaks
// and nothing warns. (The back key, which ends the app on the main menu, has a
// test of its own.)
TEST_F(FoodGame, RandomPlayBreaksNothing) {
  for (unsigned seed : {7u, 8u}) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Script s;
    reachFood(s);
    for (int i = 0; i < 320; ++i) {
      int k = pick(0, 99);
      P from = kFood[pick(1, 9)];
      P to{static_cast<float>(pick(-150, 630)), static_cast<float>(pick(-40, 360))};
      if (k < 55) {
        s.drag(from, pick(0, 2) ? kZone : to, pick(50, 700));
      } else if (k < 65) {
        s.tap(to);
      } else if (k < 73) {
        s.down(from).wait(pick(0, 3000)).move(to).wait(pick(0, 500));
        if (pick(0, 1))
          s.up(to);
        else
          s.line("cancel " + std::to_string(to.x) + " " + std::to_string(to.y));
      } else if (k < 78) {
        s.line("suspend").wait(pick(0, 3000)).line("resume");
      } else if (k < 80) {
        s.tap(kHomeIcon);
        // Mostly straight back in, through the main menu and the game menu.
        if (pick(0, 3)) s.wait(400).tap({405, 250}).wait(1300).tap({240, 160});
      } else if (k < 83) {
        s.tap({405, 250}).wait(1300).tap({240, 160});  // in again from wherever the child is
      }
      const int waits[] = {16, 100, 300, 700, 1500, 4000, 9000};
      s.wait(waits[pick(0, 6)]);
    }
    // Odd seeds play the app's first run, with the demonstration.
    auto r = seed % 2 ? testrun::runApp("food-random-" + std::to_string(seed), s.text(), assets_->arg())
                      : testrun::runApp("food-random-" + std::to_string(seed), s.text(), assets_->arg(), laterRuns_);
    ASSERT_EQ(r.status, 0) << "seed " << seed << ": " << r.output;
    auto trace = r.trace();
    for (auto& w : events(trace, "warn")) ADD_FAILURE() << "seed " << seed << ": " << w;
    EXPECT_GT(createdTimes(trace, "foodgame").size(), 1u) << "seed " << seed;
    EXPECT_GT(createdTimes(trace, "tempLoad").size(), 0u) << "seed " << seed << " never won a stage";
  }
}
