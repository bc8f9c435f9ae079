// The touchable actors on a test page of their own, in the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "actors/actor.h"
#include "actors/actor_modules.h"
#include "actors/figure_data.h"
#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/platform/headless/dump.h"
#include "engine/display/widgets.h"
#include "engine/graphics/letterbox.h"
#include "engine/services/resources.h"
#include "tests/support/headless_engine.h"
#include "tests/support/run_app.h"

using namespace tarimbo;
using testrun::HeadlessEngine;
using Json = nlohmann::json;

namespace {

// A scene that is also the page the actors talk to, so one object serves both halves of an
// ActorHome. It does nothing on a board change or a finished star but count the call, which lets a
// test check how often an actor asked for it.
class TestPage : public eng::Scene, public PageHost {
 public:
  eng::Group& sceneGroup() override { return view(); }
  void changeBoard() override { ++boards; }
  void starIsDone() override { ++starsDone; }
  int boards = 0, starsDone = 0;
};

struct ActorsTest : ::testing::Test {
  HeadlessEngine& e = HeadlessEngine::get();
  TestPage* page = nullptr;

  // Each test goes to a scene with a new name (the static counter runs on across tests), so no
  // test meets a figure left on an earlier test's page.
  void SetUp() override {
    auto& rt = eng::runtime();
    static int n = 0;
    std::string name = "testPage" + std::to_string(++n);
    rt.scenes.registerScene(name, [] { return std::make_unique<TestPage>(); });
    rt.scenes.gotoScene(name, {"none", 0});
    e.frame();
    page = dynamic_cast<TestPage*>(rt.scenes.current());
    ASSERT_NE(page, nullptr);
    // The references that page-anchored figures are placed from; the expected points in the anchor
    // test below are built on these same four numbers.
    page->tableX = 300;
    page->tableY = 200;
    page->p3RefX = 260;
    page->p3RefY = 190;
    auto& d = app().myData;
    // The shared data outlives a test, so it is replaced whole before the fields a test needs are
    // set; setting them first would lose them.
    d = MyData{};
    d.currentPlayPage = name;
    d.audioFileType = ".ogg";
    // Taking the trace also empties it, so each test starts with its own events only.
    e.takeTrace();
  }

  ActorHome home() { return {page, page}; }

  // The centre of a figure's part images on screen.
  static eng::Point centre(const std::string& global) {
    // With no match the result stays far off the screen, and a tap there reaches no figure.
    eng::Point p{-1000, -1000};
    eng::forEachObject(eng::runtime().scenes.stage(), [&](eng::DisplayObject& o) {
      if (o.name == global && o.kind() == eng::Kind::Skeleton) {
        auto b = o.contentBounds();
        p = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
      }
    });
    return p;
  }
  // Null when no such skeleton is on the stage. The pointer does not own the node: look it up
  // again after a removal instead of keeping it.
  static eng::SkeletonNode* node(const std::string& global) {
    eng::SkeletonNode* found = nullptr;
    eng::forEachObject(eng::runtime().scenes.stage(), [&](eng::DisplayObject& o) {
      if (o.name == global && o.kind() == eng::Kind::Skeleton) found = static_cast<eng::SkeletonNode*>(&o);
    });
    return found;
  }
  std::vector<Json> audio(const std::vector<Json>& trace, const std::string& op) {
    std::vector<Json> out;
    // The order of the two conditions matters: "op" is looked up only on audio events, because
    // reading a missing key of a const Json is undefined.
    for (auto& t : trace)
      if (t["ev"] == "audio" && t["op"] == op) out.push_back(t);
    return out;
  }
};

}  // namespace

TEST_F(ActorsTest, ArmedActorSpeaksOnChannelTwoAndReturnsToIdle) {
  auto king = loadActor("king-p1", home());
  ASSERT_NE(king, nullptr);
  e.run(900);  // faded in
  auto* n = node("kingp1");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->animation, "idle-p1");
  EXPECT_GT(n->numChildren(), 0u);
  for (auto& c : n->children()) {
    auto* img = dynamic_cast<eng::Image*>(c.get());
    ASSERT_NE(img, nullptr);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(img->file.rfind("king-p1-p4-images/", 0), 0u) << img->file;
  }
  auto at = centre("kingp1");

  king->enableTouches();
  e.tap(at.x, at.y);
  auto trace = e.takeTrace();
  auto plays = audio(trace, "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["channel"], 2);
  EXPECT_EQ(plays[0]["file"], "media/kingVoice1.ogg");
  EXPECT_EQ(n->animation, "speaking-p1");
  EXPECT_TRUE(gates::inputHeld());
  EXPECT_TRUE(app().myData.channel2audio);

  e.tap(at.x, at.y);  // while it speaks: nothing
  // Long enough for the voice to play out by itself: the end must be reported as completed, and
  // only then are the idle animation, the input and the channel slot looked at.
  e.run(20000);
  trace = e.takeTrace();
  EXPECT_EQ(audio(trace, "play").size(), 0u);
  ASSERT_EQ(audio(trace, "end").size(), 1u);
  EXPECT_EQ(audio(trace, "end")[0]["completed"], true);
  EXPECT_EQ(n->animation, "idle-p1");
  EXPECT_FALSE(gates::inputHeld());
  EXPECT_FALSE(app().myData.channel2audio);

  e.tap(at.x, at.y);  // re-armed
  EXPECT_EQ(audio(e.takeTrace(), "play").size(), 1u);
  // The third tap has just started the voice again, so it is stopped here, before the figure is
  // removed.
  king->disposeVoiceExit();
  king->removeAnim();
}

TEST_F(ActorsTest, ClosedGatesSwallowTheTouch) {
  // Each case closes one gate. All but the first arm the actor, so that a silent tap can be put
  // down to the gate named in `why`.
  struct Case {
    const char* why;
    std::function<void(Actor&)> setup;
  } cases[] = {
      {"not armed", [](Actor&) {}},
      {"allStop", [](Actor& a) { a.enableTouches(); gates::holdInput(); }},
      {"haveSwiped", [](Actor& a) { a.enableTouches(); gates::pageControlsLocked(); }},
      {"channel 1 busy",
       [](Actor& a) {
         a.enableTouches();
         auto& audio = *eng::runtime().audio;
         // Static, so the handle outlives the lambda: channel 1 must still be playing when the tap
         // comes.
         static eng::SoundHandle narration = audio.loadSound("media/page1voice.ogg");
         audio.play(narration, 1);
       }},
  };
  for (auto& c : cases) {
    // The gates are shared, and a new actor does not reopen them. Without this the haveSwiped case
    // would still be held by allStop and would pass for the wrong reason.
    gates::readingReset();  // allStop and haveSwiped false
    auto fan = loadActor("left-fan", home());
    ASSERT_NE(fan, nullptr);
    e.run(900);
    auto at = centre("leftFan");
    c.setup(*fan);
    // Drops the play event of the narration that the last case starts in its set-up; it would
    // otherwise count as the actor speaking.
    e.takeTrace();
    e.tap(at.x, at.y);
    auto plays = audio(e.takeTrace(), "play");
    EXPECT_TRUE(plays.empty()) << c.why;
    eng::runtime().audio->stop(1);
    fan->disposeVoiceExit();
    fan->removeAnim();
    e.run(100);
  }
}

TEST_F(ActorsTest, LeavingWhileSpeakingStopsTheVoiceAndRemovesTheFigure) {
  auto queen = loadActor("queenPaints", home());
  e.run(900);
  queen->enableTouches();
  auto at = centre("queenPaints");
  e.tap(at.x, at.y);
  EXPECT_EQ(page->boards, 1);  // the board turns before the drawing starts
  e.run(200);
  e.takeTrace();
  queen->disposeVoiceExit();
  auto ends = audio(e.takeTrace(), "end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["completed"], false);
  // The figure must still be on the stage here: disposeVoiceExit ends the voice, and removeAnim
  // takes the figure away.
  EXPECT_EQ(node("queenPaints")->animation, "drawing-p2");  // not back to idle
  queen->removeAnim();
  // Counted while the actor object still exists. The check after its destruction is "at most",
  // since the count may fall in between but must not grow.
  size_t listeners = eng::runtime().frameListenerCount();
  e.run(200);
  EXPECT_EQ(node("queenPaints"), nullptr);
  queen.reset();
  EXPECT_LE(eng::runtime().frameListenerCount(), listeners);
}

TEST_F(ActorsTest, ShopkeeperIdlesAfterOnePointThreeSecondsButRefusesTouchesUntilHisVoiceEnds) {
  auto sk = loadActor("shopKeeper", home());
  e.run(900);
  sk->enableTouches();
  auto at = centre("shopKeeper");
  e.tap(at.x, at.y);
  EXPECT_EQ(node("shopKeeper")->animation, "speaking-sk");
  e.run(1300);
  EXPECT_EQ(node("shopKeeper")->animation, "idle-sk");
  // The refusal can be seen only while the voice outlasts the 1300 ms of speaking animation, so a
  // shorter voice skips this part.
  if (eng::runtime().audio->isChannelPlaying(2)) {
    e.takeTrace();
    e.tap(at.x, at.y);
    EXPECT_TRUE(audio(e.takeTrace(), "play").empty());
  }
  sk->disposeVoiceExit();
  sk->removeAnim();
}

TEST_F(ActorsTest, ClockShowsTheLocalTimeAndTicksEverySecond) {
  auto clock = loadActor("clock.clock", home());
  ASSERT_NE(clock, nullptr);
  eng::Group* g = nullptr;
  eng::forEachObject(page->view(), [&](eng::DisplayObject& o) {
    if (o.name == "clock") g = dynamic_cast<eng::Group*>(&o);
  });
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->numChildren(), 5u);
  // Hour hand: 10 * 30 + 30 * 0.5 = 315; minute hand: 30 * 6 = 180; second hand: 15 * 6 = 90.
  // Below, hour 23 wraps to 11, giving 330 + 29.5 = 359.5.
  auto angles = clockHandAngles({10, 30, 15});
  EXPECT_EQ(angles, (std::array<float, 3>{315, 180, 90}));
  EXPECT_EQ(clockHandAngles({23, 59, 59}), (std::array<float, 3>{359.5f, 354, 354}));
  // Whole turns are taken off, so a rotation of 414 compares as 54.
  auto angle = [&](size_t i) { return std::fmod(g->child(i)->rotation, 360.0f); };
  // Whatever time the run has reached, the hands agree with the local time.
  auto t = eng::runtime().system.localTime();
  EXPECT_FLOAT_EQ(angle(1), (t.hour % 12) * 30 + 0.5f * t.minute);
  EXPECT_FLOAT_EQ(angle(2), t.minute * 6.0f);
  EXPECT_FLOAT_EQ(angle(4), t.second * 6.0f);
  float before = angle(4);
  e.run(1000);
  // Only a difference is asked for: the second hand may pass from 354 to 0, where "greater than"
  // would fail.
  EXPECT_NE(angle(4), before);
  clock->killClockTimer();
  e.run(100);
}

TEST_F(ActorsTest, EveryModuleLoadsAndGoesAway) {
  const char* modules[] = {"king-p1",     "left-fan",   "right-fan",   "queenPaints", "dumpo-p3",  "chairKitchen",
                           "chair2Kitchen", "blackPlate", "bluePlate",  "purplePlate", "dumpo-p4", "king-p4",
                           "queen-p4",    "dumpoShop",  "dumpo-p6",    "king-p6",     "king-p6-arm", "queen-p6",
                           "queen-p6-arm", "star",      "shopKeeper"};
  // The baseline is taken before any actor exists and compared once the last one is destroyed, so
  // a listener left behind by a single module shows up.
  size_t listeners = eng::runtime().frameListenerCount();
  std::vector<std::shared_ptr<Actor>> all;
  for (auto* m : modules) {
    auto a = loadActor(m, home());
    EXPECT_NE(a, nullptr) << m;
    if (a) all.push_back(a);
  }
  e.run(900);
  e.takeTrace();
  for (auto* global : {"chairKitchen", "chair2Kitchen", "kingBodyP6", "queenArmP6", "shopKeeper", "star"})
    EXPECT_NE(node(global), nullptr) << global;
  for (auto& a : all) {
    a->disposeVoiceExit();
    a->removeAnim();
  }
  e.run(1000);
  all.clear();
  EXPECT_EQ(eng::runtime().frameListenerCount(), listeners);
  EXPECT_EQ(page->view().numChildren(), 0u);
  for (auto& t : e.takeTrace()) EXPECT_NE(t["ev"], "warn") << t;
  // Comes after the warning check, so whatever an unknown name traces is not counted there.
  EXPECT_EQ(loadActor("no-such-actor", home()), nullptr);
}

// The figure data places each figure from its anchor: the content centre, the
// visible screen's edges, the page's references or the guide's point.
TEST_F(ActorsTest, EachFigureStandsAtItsAnchorPlusItsOffset) {
  const auto& scr = eng::screen();
  const eng::Point guide{150, 90};
  // Expected points are written as anchor plus offset: king-p1 stands at 240 - 67 = 173, 160 + 125
  // = 285. The two axes may use different anchors: dumpo-p3 takes x from the screen's left edge
  // and y from the page's 190.
  struct Case {
    const char* key;
    eng::Point at;
  } cases[] = {
      {"king-p1", {240 - 67, 160 + 125}},
      {"queen-body-p6", {240 + 120, 160 + 145}},
      {"dumpo-p3", {scr.left() + 30, 190 + 30}},
      {"chair2", {260 + 60, 190}},
      {"king-p4", {300 - 100, 200 + 15}},
      {"dumpo-food", {300 - 320, 200 + 10}},
      {"dumpo-arm-painting", {scr.right() - 180, scr.bottom() - 20}},
      {"main-menu-cook", {scr.left() + 110, scr.bottom() - 100}},
      {"dumpo-instruction-bn", guide},
      {"glitter", {0, 0}},
  };
  for (auto& c : cases) {
    auto at = figureOrigin(figureInfo(c.key), page, guide);
    EXPECT_EQ(at.x, c.at.x) << c.key;
    EXPECT_EQ(at.y, c.at.y) << c.key;
  }
  for (auto& t : e.takeTrace()) EXPECT_NE(t["ev"], "warn") << t;
}

// A broken, missing, oversized or deeply nested figure data file: one warning,
// and actors that stand in with no figure. The file is read once per resource
// folder, so each case has a folder of its own.
TEST_F(ActorsTest, BrokenFigureDataGivesAWarningAndEmptyFigures) {
  namespace fs = std::filesystem;
  const std::string root = eng::resources().root();
  const fs::path base = fs::temp_directory_path() / "tarimbo-figure-data";
  const std::string real = testrun::slurp(fs::path(root) / "data" / "figures.json");
  // The real figures followed by an entry nested far deeper than any file of ours.
  const std::string nested = real.substr(0, real.rfind('}')) + ", \"x\": " + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
  // Well-formed too, but with a string of 3 * 2^20 = 3145728 characters.
  const std::string big = real.substr(0, real.rfind('}')) + ", \"x\": \"" + std::string(3 << 20, 'x') + "\"}";
  int folder = 0;
  // In order: no file at all (the empty text), an object cut short, a number where the skeleton's
  // value belongs, too deep, too big.
  for (const std::string& text : {std::string(), std::string("{ \"king-p1\": "),
                                  std::string("{\"king-p1\": {\"skeleton\": 3}}"), nested, big}) {
    SCOPED_TRACE(text.substr(0, 40));
    const fs::path dir = base / std::to_string(folder++);
    fs::create_directories(dir / "data");
    if (!text.empty()) {
      // The stream is a temporary, closed at the end of the statement, so the text is on disk
      // before the actor loads.
      std::ofstream(dir / "data" / "figures.json") << text;
    } else {
      fs::remove(dir / "data" / "figures.json");
    }
    eng::resources().setRoot(dir.string());
    auto king = loadActor("king-p1", home());
    // The real root comes back before the first ASSERT, which returns from the test when it fails
    // and would leave later tests on the broken folder.
    eng::resources().setRoot(root);
    ASSERT_NE(king, nullptr);
    // Arming an actor without a figure and running frames must add no second warning; the trace is
    // read only afterwards.
    king->enableTouches();
    e.run(100);
    auto warnings = e.takeTrace();
    std::erase_if(warnings, [](const Json& t) { return t["ev"] != "warn"; });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0]["msg"].get<std::string>().find("data/figures.json"), std::string::npos) << warnings[0];
    EXPECT_EQ(node("kingp1"), nullptr);
    king->removeAnim();
    e.run(100);
  }
  fs::remove_all(base);
}

// The figure data is read once: a file changed under a running engine is not read again.
TEST_F(ActorsTest, TheFigureDataIsReadOncePerEngine) {
  namespace fs = std::filesystem;
  const std::string root = eng::resources().root();
  const fs::path dir = fs::temp_directory_path() / "tarimbo-figure-data-once";
  fs::create_directories(dir);
  for (auto& entry : fs::directory_iterator(root))
    if (!fs::exists(dir / entry.path().filename())) fs::create_symlink(entry.path(), dir / entry.path().filename());
  // Removes the link, not the folder it points to. A real directory with a copy takes its place,
  // because writing through the link would overwrite the real figure data.
  fs::remove(dir / "data");
  fs::create_directories(dir / "data");
  fs::copy_file(fs::path(root) / "data" / "figures.json", dir / "data" / "figures.json");
  eng::resources().setRoot(dir.string());
  auto first = figureInfo("king-p1");
  // No longer JSON, so a second read would show as a warning or as different figures.
  std::ofstream(dir / "data" / "figures.json") << "not the figures";
  auto again = figureInfo("king-p1");
  eng::resources().setRoot(root);
  // Two empty names would also compare equal, so the first read must have found something.
  EXPECT_FALSE(first.file.skeleton.empty());
  EXPECT_EQ(again.file.skeleton, first.file.skeleton);
  for (auto& t : e.takeTrace()) EXPECT_NE(t["ev"], "warn") << t;
  // remove_all does not follow symbolic links: the links go and the real resources stay.
  fs::remove_all(dir);
}
