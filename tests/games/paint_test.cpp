// The painting game, played through the headless app.
#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "tests/games/paint_fixture.h"

using namespace painttest;

namespace {

testrun::Run run(const std::string& name, const PaintScript& ps, const fs::path& data, const std::string& args = "") {
  auto r = testrun::runApp(name, ps.s.text(), kClock + " " + args, data);
  EXPECT_EQ(r.status, 0) << r.output;
  for (auto& e : r.trace()) EXPECT_NE(e["ev"], "warn") << name << ": " << e;
  return r;
}

std::vector<std::string> fileNames(const std::vector<Play>& plays) { return names(plays); }

// The picture shown of the twelve shape images.
std::string shownShape(const Json& dump) {
  std::string shown;
  const Json group = one(dump, "spot1Group");
  for (auto& n : group["children"])
    if (n["visible"].get<bool>()) shown += n["name"].get<std::string>();
  return shown;
}

std::string shapeImage(int shape, int colour) {
  static const char* kColours[] = {"white", "red", "green", "blue"};
  return std::string(kColours[colour]) + "-" + paint::shapeName(shape);
}

// The two colours that are not `c`.
std::pair<int, int> others(int c) { return {c % 3 + 1, (c + 1) % 3 + 1}; }

const Json& state(const Json& dump) { return dump["state"]; }

}  // namespace

// Six right answers: no shape or colour twice in a row, each praise once, a new
// background per answer, the closing words once, the event, and the game menu
// with its fade 500 ms after the closing words end.
TEST(PaintGame, SixRightAnswersEndInTheGameMenu) {
  auto data = usedDataDir("paint-six");
  auto ps = playThrough("paint-six", data, 6);
  ps.s.dump("closing");
  ps.s.wait(len("dumpoWellDone") + 1500).dump("menu");
  auto r = run("paint-six", ps, data);
  auto trace = r.trace();

  auto qs = questions(trace);
  ASSERT_EQ(qs.size(), 6u);
  std::vector<std::string> expected{"dumpoPaintIntro"};
  for (size_t k = 0; k < qs.size(); ++k) {
    if (k) {
      EXPECT_NE(qs[k].shape, qs[k - 1].shape) << "question " << k + 1;
      EXPECT_NE(qs[k].colour, qs[k - 1].colour) << "question " << k + 1;
    }
    expected.push_back(paint::questionSound(qs[k].shape, qs[k].colour));
    expected.push_back(paint::praiseSound(qs[k].shape, qs[k].colour));
  }
  expected.push_back("dumpoWellDone");
  double created = createdAt(trace, "shapePaintGame");
  EXPECT_EQ(fileNames(voices(trace)), expected);
  EXPECT_NEAR(qs[0].t - created, firstQuestionAfterCreate(), 2 * kFrame);
  EXPECT_EQ(timeOf(trace, {{"ev", "analytics"}, {"screen", "entered painting game"}}), created);

  double wellDoneEnd = timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"file", "media/games/painting/dumpoWellDone.ogg"}});
  ASSERT_GT(wellDoneEnd, 0);
  auto done = events(trace, "analytics");
  int completions = 0;
  for (auto& e : done)
    if (e.contains("category")) {
      ++completions;
      EXPECT_EQ(e["category"], "Game Complete");
      EXPECT_EQ(e["action"], "Painting Game");
      EXPECT_EQ(e["label"], "All Done");
      EXPECT_EQ(e["t"].get<double>(), wellDoneEnd);
    }
  EXPECT_EQ(completions, 1);
  double toMenu = timeOf(trace, {{"ev", "goto"}, {"to", "gameMenu"}}, wellDoneEnd);
  EXPECT_NEAR(toMenu - wellDoneEnd, 500, kFrame);
  EXPECT_EQ(timeOf(trace, {{"ev", "goto"}, {"to", "gameMenu"}, {"effect", "fade"}, {"ms", 300}}, wellDoneEnd), toMenu);
  EXPECT_EQ(events(trace, "goto").back()["to"], "gameMenu");

  // During the closing words: six backgrounds, the last on top; the board and pots leave; no home.
  auto closing = r.dump("closing");
  std::vector<std::string> bgs;
  const Json bgGroup = one(closing, "bgGroup");
  for (auto& n : bgGroup["children"]) {
    bgs.push_back(n["name"]);
    EXPECT_TRUE(n["visible"].get<bool>()) << n["name"];
  }
  EXPECT_EQ(bgs, (std::vector<std::string>{"paintBg1", "paintBg2", "paintBg3", "paintBg4", "paintBg5", "paintBg6"}));
  EXPECT_LT(one(closing, "boardImage")["y"].get<double>(), 107.75);
  EXPECT_FALSE(one(closing, "homeBtn")["visible"].get<bool>());
  EXPECT_EQ(one(closing, "dumpoPaintGame")["animation"], "speaking-paint-blue");
  EXPECT_TRUE(named(closing, "brushGroup").empty());
  EXPECT_TRUE(named(closing, "brushTip").empty());
  EXPECT_EQ(r.dump("menu")["scene"], "gameMenu");
}

// A wrong colour paints the shape and plays its reply once, however the brush moves on
// the shape; coming back with it while the reply plays does not restart it; the other
// wrong colour stops it and plays its own; after a reply has ended, it may play again.
TEST(PaintGame, WrongColourRepliesFollowTheRules) {
  auto data = usedDataDir("paint-wrong");
  auto ps = playThrough("paint-wrong", data, 0);
  auto learn = run("paint-wrong-learn", ps, data);
  auto qs = questions(learn.trace());
  ASSERT_EQ(qs.size(), 1u);
  const auto q = qs[0];
  auto [w1, w2] = others(q.colour);
  const std::string reply1 = paint::wrongColourSound(w1, q.colour), reply2 = paint::wrongColourSound(w2, q.colour);

  ps.dip(w1).paint();
  ps.s.dump("painted");
  ps.tipTo({kShape.x + 8, kShape.y + 6}).tipTo({kShape.x - 6, kShape.y - 4}).paint();
  ps.tipTo(kOffShape).paint();
  ps.s.comment("back on the shape with the same colour while its reply plays").dump("same");
  ps.dip(w2).paint();
  ps.s.wait(len(reply2) + 300).dump("replied");
  ps.tipTo(kOffShape).paint();
  ps.s.wait(300);
  ps.dip(q.colour).paint();
  ps.s.wait(len(paint::praiseSound(q.shape, q.colour)) + 300).dump("next");
  ASSERT_LT(len(reply1), 1e9);
  auto r = run("paint-wrong", ps, data);
  auto trace = r.trace();

  auto plays = voices(trace, q.t);
  EXPECT_EQ(fileNames(plays), (std::vector<std::string>{paint::questionSound(q.shape, q.colour), reply1, reply2, reply2,
                                                        paint::praiseSound(q.shape, q.colour),
                                                        paint::questionSound(questions(trace)[1].shape,
                                                                             questions(trace)[1].colour)}));
  ASSERT_GE(plays.size(), 3u);
  // The first reply is stopped, not finished, when the other one starts.
  EXPECT_EQ(timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"file", "media/games/painting/" + reply1 + ".ogg"},
                           {"completed", false}}),
            plays[2].t);

  EXPECT_EQ(shownShape(r.dump("painted")), shapeImage(q.shape, w1));
  EXPECT_EQ(shownShape(r.dump("same")), shapeImage(q.shape, w1));
  auto replied = r.dump("replied");
  EXPECT_EQ(shownShape(replied), shapeImage(q.shape, w2));
  // A reply that has run out lets the child go home and touch the painter again.
  EXPECT_TRUE(one(replied, "homeBtn")["touch"].get<bool>());
  EXPECT_EQ(one(replied, "homeBtn")["alpha"], 1);
  EXPECT_TRUE(one(replied, "dumpoPaintGame")["touch"].get<bool>());
  EXPECT_EQ(one(replied, "dumpoPaintGame")["animation"], "idle-paint-blue");
  EXPECT_EQ(one(r.dump("next"), "paintBg2")["visible"], true);
}

// On the app's first run the first question is shown by the hand without a touch; in a
// later run it is not. The hint icon demonstrates questions 1 to 3 and is gone from the fourth.
TEST(PaintGame, FirstRunDemonstratesAndTheHintServesThreeQuestions) {
  const double longestQuestion = len("triangleGreen"), longestPraise = len("yesSquareGreen");
  auto data = testrun::freshDir("paint-first-data");
  {
    PaintScript ps;
    ps.reach();
    ps.s.wait(firstQuestionAfterCreate() + longestQuestion + 2000).dump("demonstrating");
    ps.s.wait(kDemonstrationMs + longestPraise);
    auto r = run("paint-first", ps, data);
    auto trace = r.trace();
    auto qs = questions(trace);
    ASSERT_GE(qs.size(), 2u);
    auto q = qs[0];
    double qEnd = timeOf(trace, {{"ev", "audio"}, {"op", "end"}, {"completed", true},
                                 {"file", "media/games/painting/" + paint::questionSound(q.shape, q.colour) + ".ogg"}});
    double praise = timeOf(trace, {{"ev", "audio"}, {"op", "play"},
                                   {"file", "media/games/painting/" + paint::praiseSound(q.shape, q.colour) + ".ogg"}});
    EXPECT_NEAR(praise - qEnd, kDemonstrationMs, 4 * kFrame);
    auto demo = r.dump("demonstrating");
    EXPECT_TRUE(state(demo)["allStop"].get<bool>());
    EXPECT_EQ(one(demo, "hand")["visible"], true);
    EXPECT_TRUE(named(demo, "handIcon").empty());
    for (auto* b : {"redBrush", "greenBrush", "blueBrush"}) EXPECT_FALSE(one(demo, b).value("touch", false)) << b;
    // The home button works during a demonstration.
    EXPECT_TRUE(one(demo, "homeBtn")["touch"].get<bool>());
  }

  // The same device, later: no demonstration by itself; the hint serves questions 1 to 3.
  PaintScript ps;
  ps.reach();
  ps.s.wait(firstQuestionAfterCreate() + longestQuestion + 200).dump("asked");
  ps.s.wait(kDemonstrationMs + 1000).dump("untouched");
  const double hintRound = kDemonstrationMs + longestPraise + longestQuestion + 500;
  for (int k = 1; k <= 3; ++k) ps.s.tap(kHint).wait(hintRound);
  ps.s.dump("fourth");
  ps.s.tap(kHint).wait(kDemonstrationMs + 1000).dump("fourth-tapped");
  auto r = run("paint-later", ps, data);
  auto trace = r.trace();
  EXPECT_EQ(events(trace, "pref").size(), 0u) << "the first-run preference is written once";

  auto asked = r.dump("asked");
  auto icon = one(asked, "handIcon");
  EXPECT_TRUE(icon["touch"].get<bool>());
  EXPECT_EQ(icon["alpha"], 1);
  EXPECT_TRUE(named(asked, "hand").empty());
  EXPECT_TRUE(one(asked, "redBrush")["touch"].get<bool>());
  EXPECT_EQ(shownShape(r.dump("untouched")), shownShape(asked)) << "nothing painted without a touch";

  auto qs = questions(trace);
  ASSERT_EQ(qs.size(), 4u);
  std::vector<std::string> praised;
  for (auto& p : voices(trace))
    if (p.sound.rfind("yes", 0) == 0) praised.push_back(p.sound);
  std::vector<std::string> expected;
  for (int k = 0; k < 3; ++k) expected.push_back(paint::praiseSound(qs[k].shape, qs[k].colour));
  EXPECT_EQ(praised, expected) << "each hint solved its question, the fourth tap did nothing";

  for (auto* d : {"fourth", "fourth-tapped"}) {
    auto dump = r.dump(d);
    EXPECT_TRUE(named(dump, "handIcon").empty()) << d;
    EXPECT_TRUE(named(dump, "hand").empty()) << d;
  }
  // The painted colour of a demonstration stays on the brush: question 4 starts with it.
  EXPECT_TRUE(one(r.dump("fourth"), paint::colourName(qs[2].colour) + "Brush")["visible"].get<bool>());
}

// The dump names every object the game's design names, once each; the arm holds the brush's colour.
TEST(PaintGame, ObjectsCarryTheirNames) {
  auto data = usedDataDir("paint-names");
  PaintScript ps;
  ps.reach();
  ps.s.wait(firstQuestionAfterCreate() + len("triangleGreen") + 200).dump("q1");
  ps.dip(2);
  ps.s.dump("green");
  auto r = run("paint-names", ps, data);
  auto q1 = r.dump("q1");
  for (auto* n : {"bgGroup", "boardImage", "paintPotsImg", "brushGroup", "redBrush", "greenBrush", "blueBrush",
                  "redPaint", "greenPaint", "bluePaint", "squareTouchRectangle", "triangleTouchRectangle",
                  "circleTouchRectangle", "spot1Group", "handIcon", "homeBtn", "brushTip", "dumpoPaintGame",
                  "dumpoPaintGameArm"})
    one(q1, n);
  std::vector<std::string> brushes;
  const Json brushGroup = one(q1, "brushGroup");
  for (auto& b : brushGroup["children"]) brushes.push_back(b["name"]);
  EXPECT_EQ(brushes, (std::vector<std::string>{"redBrush", "greenBrush", "blueBrush"}));
  EXPECT_EQ(one(q1, "spot1Group")["children"].size(), 12u);
  EXPECT_EQ(one(q1, "dumpoPaintGameArm")["animation"], "arm-red-brush");
  EXPECT_EQ(one(q1, "dumpoPaintGame")["animation"], "idle-paint-blue");
  EXPECT_EQ(q1["scene"], "shapePaintGame");
  EXPECT_EQ(state(q1)["currentPlayPage"], "shapePaintGame");

  auto green = r.dump("green");
  EXPECT_EQ(one(green, "dumpoPaintGameArm")["animation"], "arm-green-brush");
  EXPECT_EQ(state(green)["attachment"], "arm-green-brush");
  EXPECT_TRUE(one(green, "greenBrush")["visible"].get<bool>());
  EXPECT_FALSE(one(green, "redBrush")["visible"].get<bool>());
}

// The brush keeps the place it was picked up by, follows the finger within the frame,
// and stays on the visible screen (it may hang 45 points below the bottom edge).
TEST(PaintGame, TheBrushFollowsTheFingerWithinItsBounds) {
  auto data = usedDataDir("paint-brush");
  struct Case {
    const char* screen;
    float left, top, right, bottom;  // the visible screen's edges in content points
  };
  const Case cases[] = {{"960x640", 0, 0, 480, 320}, {"2400x1080", -115.5556f, 0, 595.5556f, 320},
                        {"1024x768", 0, -20, 480, 340}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.screen);
    PaintScript ps;
    ps.reach();
    ps.s.wait(firstQuestionAfterCreate() + 300);
    const P grab{kBrushStart.x + 20, kBrushStart.y - 15};
    ps.s.down(grab).wait(kFrame).move({grab.x + 30, grab.y + 10}).wait(kFrame).dump("moved");
    ps.s.move({-900, 900}).wait(kFrame).dump("low-left");
    ps.s.move({1900, -900}).wait(kFrame).dump("high-right");
    ps.s.up({1900, -900}).wait(100).dump("let-go");
    // let go in the top left corner, over the home button
    ps.s.drag({c.right - 35, c.top + 35}, {-900, -900}, 200).wait(100).dump("over-home");
    auto r = run(std::string("paint-brush-") + c.screen, ps, data, std::string("--screen ") + c.screen);
    {
      auto d = r.dump("over-home");
      EXPECT_NEAR(one(d, "redBrush")["x"].get<double>(), c.left + 35, 0.01);
      std::vector<std::string> order;
      for (auto& n : d["display"][0]["children"]) order.push_back(n.value("name", ""));
      auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
      EXPECT_GT(at("homeBtn"), at("brushGroup")) << "the home button lies above the brushes";
    }
    // The brush is 70 x 70 points.
    struct Want {
      const char* dump;
      float x, y;
    };
    const Want wants[] = {{"moved", kBrushStart.x + 30, kBrushStart.y + 10},
                          {"low-left", c.left + 35, c.bottom - 35 + 45},
                          {"high-right", c.right - 35, c.top + 35},
                          {"let-go", c.right - 35, c.top + 35}};
    for (auto& w : wants) {
      auto d = r.dump(w.dump);
      for (auto* b : {"redBrush", "greenBrush", "blueBrush"}) {
        auto n = one(d, b);
        EXPECT_NEAR(n["x"].get<double>(), w.x, 0.01) << w.dump << " " << b;
        EXPECT_NEAR(n["y"].get<double>(), w.y, 0.01) << w.dump << " " << b;
      }
      auto tip = one(d, "brushTip")["bounds"];
      EXPECT_NEAR((tip[0].get<double>() + tip[2].get<double>()) / 2, w.x - 35 + 9, 0.01) << w.dump;
      EXPECT_NEAR((tip[1].get<double>() + tip[3].get<double>()) / 2, w.y - 35 + 10, 0.01) << w.dump;
    }
  }
}

// Touching the painter once the question has been asked says it again, once; not while he speaks.
TEST(PaintGame, ThePainterSaysTheQuestionAgain) {
  auto data = usedDataDir("paint-painter");
  PaintScript ps;
  ps.reach();
  ps.s.wait(firstQuestionAfterCreate() + 300).tap(kPainter).comment("during the question: nothing");
  ps.s.wait(len("triangleGreen") + 200).tap(kPainter).wait(300).tap(kPainter).comment("during the replay: nothing");
  ps.s.dump("replaying");
  ps.s.wait(len("triangleGreen") + 200).dump("after").tap(kPainter).wait(100);
  auto r = run("paint-painter", ps, data);
  auto trace = r.trace();
  auto q = questions(trace).at(0);
  auto plays = voices(trace, q.t);
  const std::string question = paint::questionSound(q.shape, q.colour);
  EXPECT_EQ(fileNames(plays), (std::vector<std::string>{question, question, question}));
  auto replaying = r.dump("replaying");
  EXPECT_EQ(one(replaying, "dumpoPaintGame")["animation"], "speaking-paint-blue");
  EXPECT_TRUE(state(replaying)["allStop"].get<bool>());
  auto after = r.dump("after");
  EXPECT_EQ(one(after, "dumpoPaintGame")["animation"], "idle-paint-blue");
  EXPECT_FALSE(state(after)["allStop"].get<bool>());
}

// The back key, a suspend and the home button in every phase of the game: the key is
// taken and does nothing, a suspend holds the voice, home leaves at once where it is
// armed (leaving nothing of the game behind) and does nothing where it is not.
TEST(PaintGame, HomeBackAndSuspendInEveryPhase) {
  auto used = usedDataDir("paint-phases");
  auto firstQuestionOf = [&](const std::string& name, PaintScript ps) {
    auto r = run(name + "-learn", ps, used);
    return questions(r.trace()).at(0);
  };
  struct Phase {
    const char* name;
    bool homeActs;
    bool voicePlays;  // something is said on channel 2 at that moment
    std::function<PaintScript(const std::string&, fs::path&)> reach;
  };
  const Phase phases[] = {
      {"introduction", false, true,
       [&](const std::string&, fs::path& data) {
         data = used;
         PaintScript ps;
         ps.reach().s.wait(1500);
         return ps;
       }},
      {"question", false, true,
       [&](const std::string&, fs::path& data) {
         data = used;
         PaintScript ps;
         ps.reach().s.wait(firstQuestionAfterCreate() + 300);
         return ps;
       }},
      {"reply", true, true,
       [&](const std::string& name, fs::path& data) {
         data = used;
         auto ps = playThrough(name, used, 0);
         auto q = firstQuestionOf(name, ps);
         ps.dip(others(q.colour).first).paint();
         ps.s.wait(300);
         return ps;
       }},
      {"praise", false, true,
       [&](const std::string& name, fs::path& data) {
         data = used;
         return playThrough(name, used, 1, 500.0);
       }},
      {"demonstration", true, false,
       [&](const std::string& name, fs::path& data) {
         data = testrun::freshDir(name + "-fresh");
         PaintScript ps;
         ps.reach().s.wait(firstQuestionAfterCreate() + len("triangleGreen") + 2000);
         return ps;
       }},
      {"closing", false, true,
       [&](const std::string& name, fs::path& data) {
         data = used;
         auto ps = playThrough(name, used, 6);
         ps.s.wait(1000);
         return ps;
       }},
  };
  for (auto& phase : phases) {
    SCOPED_TRACE(phase.name);
    const std::string name = std::string("paint-phase-") + phase.name;
    fs::path data;
    PaintScript ps = phase.reach(name, data);
    ps.s.comment(phase.name).dump("at").key("back").wait(100).suspend();
    ps.s.wait(700).dump("suspended").resume().wait(100);
    ps.s.tap(kHomeBtn).wait(1500).dump("after").wait(20000).dump("later");
    auto r = run(name, ps, data);
    auto trace = r.trace();
    auto at = r.dump("at");
    ASSERT_EQ(at["scene"], "shapePaintGame");
    double t0 = at["t"].get<double>();

    double key = timeOf(trace, {{"ev", "key"}, {"name", "back"}, {"phase", "up"}}, t0);
    ASSERT_GT(key, 0);
    EXPECT_EQ(timeOf(trace, {{"ev", "key"}, {"name", "back"}, {"phase", "up"}, {"handled", true}}, t0), key);
    auto suspended = r.dump("suspended");
    EXPECT_EQ(suspended["channels"]["2"]["paused"].get<bool>(), phase.voicePlays);
    if (phase.voicePlays) {
      EXPECT_GT(timeOf(trace, {{"ev", "audio"}, {"op", "resume"}, {"channel", 2}}, t0), 0);
    }

    double home = timeOf(trace, {{"ev", "goto"}, {"to", "mainMenu"}}, t0);
    auto after = r.dump("after");
    if (phase.homeActs) {
      ASSERT_GT(home, 0);
      EXPECT_EQ(timeOf(trace, {{"ev", "goto"}, {"to", "mainMenu"}, {"effect", "none"}}, t0), home);
      EXPECT_EQ(after["scene"], "mainMenu");
      EXPECT_TRUE(voices(trace, home).empty()) << "nothing more is said once the game is left";
      for (auto* n : {"brushTip", "hand", "handIcon", "dumpoPaintGame", "dumpoPaintGameArm", "brushGroup"})
        EXPECT_TRUE(named(after, n).empty()) << n;
      EXPECT_FALSE(after["channels"]["2"]["playing"].get<bool>());
      EXPECT_EQ(timeOf(trace, {{"ev", "scene"}, {"name", "shapePaintGame"}, {"phase", "destroy"}}, t0) >= home, true);
    } else {
      EXPECT_LT(home, 0) << "home acted";
      EXPECT_EQ(after["scene"], "shapePaintGame");
      // The game goes on: a question has been asked and home is armed, or at the end the game menu comes.
      auto later = r.dump("later");
      if (std::string(phase.name) == "closing") {
        EXPECT_EQ(later["scene"], "gameMenu");
      } else {
        EXPECT_TRUE(one(later, "homeBtn")["touch"].get<bool>());
        EXPECT_EQ(one(later, "spot1Group")["alpha"], 1);
      }
    }
    EXPECT_EQ(timeOf(trace, {{"ev", "goto"}, {"to", "mainMenu"}}, key) == home || !phase.homeActs, true);
  }
}

// A small child let loose on the game: seeded drags from the brush to anywhere, taps on
// the hint, the painter, home and everywhere, held and cancelled touches, suspends.
TEST(PaintGame, RandomPlayBreaksNothing) {
  auto used = usedDataDir("paint-random");
  for (unsigned seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PaintScript ps;
    ps.reach().s.wait(firstQuestionAfterCreate() - 3000 + pick(0, 4000));
    const P targets[] = {zone(1), zone(2), zone(3), kShape, kOffShape};
    auto anywhere = [&] { return P{static_cast<float>(pick(-40, 520)), static_cast<float>(pick(-20, 340))}; };
    for (int i = 0; i < 200; ++i) {
      int k = pick(0, 99);
      if (k < 35) {
        // From where the brush was last left (a new question has put it back: then this misses).
        ps.tipTo(k < 30 ? targets[pick(0, 4)] : anywhere(), pick(30, 600));
      } else if (k < 45) {
        ps.brush = {kBrushStart.x + pick(-20, 20), kBrushStart.y + pick(-20, 20)};
        ps.tipTo(targets[pick(0, 4)], pick(30, 600));
      } else if (k < 55) {
        ps.s.tap(k < 50 ? kHint : kPainter);
      } else if (k < 72) {
        ps.s.tap(anywhere());
      } else if (k < 77) {
        ps.s.suspend().wait(pick(0, 1500)).resume();
      } else if (k < 82) {
        P p = anywhere();
        ps.s.down(p).wait(pick(0, 900)).cancel(p);
      } else if (k < 85) {
        ps.s.comment("back into the game, should it have been left").tap({405, 250}).wait(1300).tap({405, 130});
        ps.nextQuestion();
      } else if (k < 86) {
        ps.s.tap(kHomeBtn);
      } else if (k < 87) {
        ps.s.key("back");
      }
      ps.s.wait(std::array{16, 100, 400, 1000, 3000}[pick(0, 4)]);
    }
    auto r = run("paint-random-" + std::to_string(seed), ps, seed == 13 ? testrun::freshDir("paint-random-fresh") : used);
    EXPECT_GE(createdAt(r.trace(), "shapePaintGame"), 0);
  }
}

// The questions follow the clock: the same start time repeats a run byte for byte,
// other start times ask other questions.
TEST(PaintGame, QuestionsFollowTheClock) {
  auto data = usedDataDir("paint-clock");
  PaintScript ps;
  ps.reach().s.wait(firstQuestionAfterCreate() + len("triangleGreen") + 200).tap(kHint).wait(kDemonstrationMs + 4000);
  std::set<std::pair<int, int>> firsts;
  std::string again;
  for (const char* clock : {"08:00:00", "08:00:00", "09:13:07", "12:30:41", "15:02:19", "18:45:53"}) {
    auto r = testrun::runApp(std::string("paint-clock-") + clock, ps.s.text(), std::string("--local-time ") + clock, data);
    ASSERT_EQ(r.status, 0) << r.output;
    auto qs = questions(r.trace());
    ASSERT_GE(qs.size(), 2u) << clock;
    firsts.insert({qs[0].shape, qs[0].colour});
    if (std::string(clock) == "08:00:00") {
      if (again.empty())
        again = r.traceText();
      else
        EXPECT_EQ(r.traceText(), again) << "the same clock, another run";
    }
  }
  EXPECT_GE(firsts.size(), 3u);
}
