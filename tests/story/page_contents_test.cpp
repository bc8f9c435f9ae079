// What pages 2 to 6 put on their scene: still pictures, touch areas, the
// drawing board, the food and dinner spots and the voices they start.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "tests/story/story_run.h"

using namespace storytest;

namespace {

// Every page, at a screen wider than the content so that edges and centre differ.
const Run& allPages() {
  // The app is run once, at first use, and the result is shared by the tests that need all the
  // pages. It is never deleted, so it stays valid until the program ends. Callers check the exit
  // status themselves.
  static Run* r = [] {
    std::string script = kOpenBook;
    for (int p = 1; p <= 6; ++p) {
      // The wait before each dump lets the page settle: the pictures are expected to be fully
      // faded in. The dumps are named page1 to page6, which is how the tests ask for them.
      script += "wait 3000\ndump page" + std::to_string(p) + "\n";
      if (p < 6) script += kSwipeLeft;
    }
    return new Run(testrun::runApp("contents-pages", script, "--local-time 09:00:00 --screen 1136x640"));
  }();
  return *r;
}

// x and y are the centre of the box, not a corner.
struct Box {
  double x, y, w, h;
};

// Compares a node's bounds with the expected centre and size. The ASSERT for a missing node leaves
// this helper only; the calling test goes on.
void expectBox(const Json& dump, const std::string& name, Box b) {
  const Json* n = findNode(dump, name);
  ASSERT_NE(n, nullptr) << name;
  EXPECT_NEAR(centreX(*n), b.x, 0.01) << name;
  EXPECT_NEAR(centreY(*n), b.y, 0.01) << name;
  EXPECT_NEAR(width(*n), b.w, 0.01) << name;
  EXPECT_NEAR(height(*n), b.h, 0.01) << name;
}

TEST(StoryStillPictures, StandWhereTheirPageSaysAtAQuarterOfTheirPixels) {
  auto& r = allPages();
  ASSERT_EQ(r.status, 0) << r.output;
  // 1136 × 640: the visible screen runs from x = -44 to 524; the content centre is (240, 160).
  struct Case {
    // Positions are in content units, where 640 pixels of height are 320 units, so one unit is two
    // pixels. The width of 1136 pixels is then 568 units, 88 more than the 480 of the content,
    // which gives 44 on each side. The table of page 3 is written as a distance from the right and
    // bottom edges, 524 - 180 and 320 - 62, so it would move with the screen width; a 480 wide
    // screen would not show that.
    int page;
    const char* name;
    const char* file;
    Box box;
  } cases[] = {
      {1, "chair", "img/page1/chair.png", {240, 190, 151.25, 193.25}},
      {2, "bottleTable", "img/page2/colour-bottle-table.png", {20, 275, 147.5, 121.5}},
      {3, "table", "img/page3/table-p3.png", {524 - 180, 320 - 62, 300, 157.75}},
      // Page 4 places everything after Dumpo from cx + 60.
      {4, "leftChair", "img/title/Chair.png", {270, 230, 141, 244.5}},
      {4, "rightChair", "img/title/Chair.png", {390, 230, 141, 244.5}},
      {4, "table", "img/page4/fullTableFood.png", {300, 270, 349.5, 123.75}},
      {5, "counter", "img/page5/counter.png", {390, 220, 258, 213.5}},
      {6, "leftChair", "img/title/Chair.png", {300, 230, 141, 244.5}},
      {6, "rightChair", "img/title/Chair.png", {410, 240, 141, 244.5}},
      {6, "table", "img/page6/fullTableFood.png", {310, 250, 349.5, 123.75}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " " + c.name);
    auto d = r.dump("page" + std::to_string(c.page));
    expectBox(d, c.name, c.box);
    EXPECT_EQ(field(d, c.name, "file"), c.file);
    EXPECT_EQ(field(d, c.name, "alpha"), 1);  // faded in at show
  }
  // The tables and chairs of pages 3, 4 and 6 swallow touches; the others do not.
  EXPECT_EQ(field(r.dump("page3"), "table", "touch"), true);
  EXPECT_EQ(field(r.dump("page6"), "leftChair", "touch"), true);
  EXPECT_EQ(field(r.dump("page5"), "counter", "touch"), false);
  EXPECT_EQ(field(r.dump("page1"), "chair", "touch"), false);
}

TEST(StoryTouchSpots, FoodAndDinnerSpotsAndBlockersLieWhereTheirTablesSay) {
  auto& r = allPages();
  ASSERT_EQ(r.status, 0) << r.output;
  struct Spot {
    // Offsets are from the centre of the group, not of the screen. The place in the array gives
    // the number in the name: the first entry is spot 1.
    double dx, dy, w, h;
    const char* shape;
  };
  const Spot food[] = {{-80, -40, 48, 20, "triangle"}, {-3, -30, 65, 30, "circle"},    {80, -20, 65, 25, "triangle"},
                       {-80, -8, 40, 20, "circle"},    {-5, 5, 80, 20, "square"},      {80, 20, 75, 20, "circle"},
                       {-40, -80, 80, 27, "circle"},   {-185, -190, 120, 25, "circle"}, {-70, -190, 100, 25, "triangle"},
                       {-54, -155, 75, 25, "circle"},  {-110, -123, 56, 25, "square"}, {-58, -123, 35, 25, "circle"}};
  const Spot dinner[] = {{-135, -20, 72, 45, "circle"}, {55, 5, 70, 62, "circle"},   {120, 5, 75, 40, "circle"},
                         {-12, -27, 65, 20, "circle"},  {-85, -15, 45, 25, "circle"}, {-22, 27, 68, 25, "circle"}};
  // ox and oy match the centres expected above for the counter of page 5 and the table of page 6.
  // The count has to be kept equal to the length of the array it goes with.
  struct Group {
    int page;
    const char* prefix;
    double ox, oy;
    const Spot* spots;
    size_t count;
  } groups[] = {{5, "foodSpot", 390, 220, food, 12}, {6, "dinnerSpot", 310, 250, dinner, 6}};
  for (auto& g : groups) {
    auto d = r.dump("page" + std::to_string(g.page));
    ASSERT_NE(findNode(d, "hotSpotGroup"), nullptr);
    // The next number must not exist, so a spot added to the page without a row here is noticed.
    EXPECT_EQ(findNode(d, std::string(g.prefix) + std::to_string(g.count + 1)), nullptr);
    for (size_t i = 0; i < g.count; ++i) {
      std::string name = g.prefix + std::to_string(i + 1);
      const Spot& s = g.spots[i];
      // Food spot 1, for example, is expected at 390 - 80 = 310 and 220 - 40 = 180.
      expectBox(d, name, {g.ox + s.dx, g.oy + s.dy, s.w, s.h});
      EXPECT_EQ(field(d, name, "id"), s.shape) << name;
      // The spots are all but invisible, yet must take touches, as the line below checks.
      EXPECT_NEAR(field(d, name, "alpha").get<double>(), 0.01, 1e-6) << name;
      EXPECT_EQ(field(d, name, "touch"), true) << name;  // food from the start, dinner from the first word
    }
  }
  // The two square foods are spots 5 and 11.
  auto p5 = r.dump("page5");
  std::vector<int> squares;
  for (int i = 1; i <= 12; ++i)
    if (field(p5, "foodSpot" + std::to_string(i), "id") == "square") squares.push_back(i);
  EXPECT_EQ(squares, (std::vector<int>{5, 11}));
  // Page 1's twelve blockers, in mirrored pairs about the content centre.
  auto p1 = r.dump("page1");
  // Blocker i is paired with blocker i + 6. The content centre is at x = 240, so the centres of a
  // pair add up to 480: with blocker 1 at 150, blocker 7 has to be at 330.
  for (int i = 1; i <= 6; ++i) {
    const Json* a = findNode(p1, "blocker" + std::to_string(i));
    const Json* b = findNode(p1, "blocker" + std::to_string(i + 6));
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(centreX(*a) + centreX(*b), 480, 0.01);
    EXPECT_NEAR(centreY(*a), centreY(*b), 0.01);
    EXPECT_NEAR(width(*a), width(*b), 0.01);
  }
  // One blocker is fixed in absolute terms, because the pair checks alone would still pass if both
  // of a pair moved by equal amounts in opposite directions.
  expectBox(p1, "blocker1", {150, 175, 90, 100});
}

// Page 6 after its reading: the dinner spots may start a voice.
std::string page6Idle() { return kOpenBook + swipeToPage(6) + "wait 30000\n"; }
// Spot 1 has its centre at 310 - 135 = 175 and 250 - 20 = 230 and is 45 high, so it runs from y =
// 207.5 to 252.5. A tap at 225 is inside it and above 230, where freePoint() takes the text strip
// to begin.
constexpr const char* kTapDinnerSpot1 = "tap 175 225\n";

// Lists the files started on channel 2, in the order of the trace. The tests below read an empty
// list as silence.
std::vector<std::string> channel2Files(const Run& r) {
  std::vector<std::string> out;
  for (auto& e : audio(r, "play", 2)) out.push_back(e["file"]);
  return out;
}

TEST(StoryDinnerSpots, TheDrawnFirstSpeakerRepeatsWithTheLocalTimeAndTheTurnsAlternate) {
  const std::string script = page6Idle() + kTapDinnerSpot1 + "wait 5000\n" + kTapDinnerSpot1 + "wait 5000\n";
  // Collects who spoke first at each start time; as a set it ends with one entry if the speaker
  // never changes and two if both occur.
  std::set<std::string> firsts;
  for (const char* time : {"09:00:00", "09:00:01", "09:00:02", "09:00:03", "09:00:04", "09:00:05"}) {
    SCOPED_TRACE(time);
    std::string args = std::string("--local-time ") + time;
    // The same script and time are run twice, so that a draw depending on anything other than the
    // local time can show up as a difference.
    auto a = testrun::runApp("dinner-a", script, args);
    auto b = testrun::runApp("dinner-b", script, args);
    ASSERT_EQ(a.status, 0) << a.output;
    auto files = channel2Files(a);
    // Must come before the last two entries are taken, which would reach outside a shorter list.
    // Only those two are looked at, so anything played earlier on the channel does not disturb the
    // check.
    ASSERT_GE(files.size(), 2u);
    // One king voice and one queen voice, in the order set by the draw.
    std::vector<std::string> turns(files.end() - 2, files.end());
    // Different from each other and, by the next line, both from the set of two: that makes one
    // king voice and one queen voice.
    EXPECT_NE(turns[0], turns[1]);
    for (auto& f : turns) EXPECT_TRUE(f == "media/kingVoice6.ogg" || f == "media/queenVoice6.ogg") << f;
    EXPECT_EQ(channel2Files(b), files);  // the same time draws the same speaker
    firsts.insert(turns[0]);
  }
  // The draw is a draw: over a few start times both speakers come first.
  EXPECT_EQ(firsts.size(), 2u);
}

TEST(StoryDinnerSpots, IgnoredDuringTheReading) {
  // The same tap as in the test above, but after a wait of 1000 and not 30000, while the page is
  // still being read. The wait after it leaves time for a wrongly started voice to reach the
  // trace.
  auto r = testrun::runApp("dinner-reading", kOpenBook + swipeToPage(6) + "wait 1000\n" + kTapDinnerSpot1 + "wait 4000\n",
                           "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(channel2Files(r).empty());
}

// A spot's touch that ends in the same frame as the swipe turning the page (a second
// finger) comes after the swipe gate closed: it starts no voice, though input is free.
TEST(StorySpots, ATouchEndingWithThePageTurningSwipeStartsNoVoice) {
  struct Case {
    int page;
    double x, y;
  } cases[] = {{5, 385, 225}, {6, 175, 225}};
  for (auto& c : cases) {
    std::string script = kOpenBook + swipeToPage(c.page) + "wait 30000\n" +
                         "down 400 150 1\nwait 50\nmove 350 150 1\nwait 50\nmove 300 150 1\n" +
                         "down " + std::to_string(c.x) + " " + std::to_string(c.y) + " 2\nwait 50\n" +
                         "up 300 150 1\nup " + std::to_string(c.x) + " " + std::to_string(c.y) + " 2\nwait 3000\n";
    auto r = testrun::runApp("spot-with-swipe-" + std::to_string(c.page), script, "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(channel2Files(r).empty()) << "page " << c.page;
    int gotos = 0;  // the menu, the book, the swipes to the page and the one away from it
    for (auto& e : r.trace()) gotos += e["ev"] == "goto";
    EXPECT_EQ(gotos, c.page + 2) << "page " << c.page << ": the swipe did not turn the page";
  }
}

// ---- what needs the actors: checked on the trace the actors and the page leave

// The middle of the named figure's biggest part that none of the objects named (those
// above it that take touches) covers.
bool freePoint(const Json& dump, const std::string& figure, std::vector<const char*> aboveIt, double& x, double& y) {
  // Returns false, with x and y left as they were, if the figure is missing, has no parts or has
  // no part whose middle is free.
  const Json* f = findNode(dump, figure);
  if (!f || !f->contains("children")) return false;
  std::vector<const Json*> above;
  // Names that are not in the dump are skipped. The pointers lead into the dump, which has to
  // outlive them.
  for (const char* n : aboveIt)
    if (auto* a = findNode(dump, n)) above.push_back(a);
  double best = 0;
  for (auto& part : (*f)["children"]) {
    double px = centreX(part), py = centreY(part), area = width(part) * height(part);
    // Parts no bigger than the best so far are passed over before the costlier search for what
    // covers them.
    if (py > 230 || area <= best) continue;  // the text strip covers the bottom
    bool covered = false;
    // Walks down to the nodes without children and tests only those, because the bounds of a group
    // also take in the gaps between its children. It is a std::function so that it can call
    // itself.
    std::function<void(const Json&)> hit = [&](const Json& n) {
      auto& b = n["bounds"];
      if (!n.contains("children") && px >= b[0].get<double>() && px <= b[2].get<double>() && py >= b[1].get<double>() &&
          py <= b[3].get<double>())
        covered = true;
      if (n.contains("children"))
        for (auto& c : n["children"]) hit(c);
    };
    for (auto* a : above) hit(*a);
    if (covered) continue;
    best = area;
    x = px;
    y = py;
  }
  return best > 0;
}

// Taps are written in whole units, so the point can move by up to half a unit from the one worked
// out.
std::string tapAt(double x, double y) {
  return "tap " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) + "\n";
}

// Runs the app once for each page asked for and keeps the result. The wait and local time are
// those of the scripts that use the points found, so the figures should stand in the same place
// when the tap comes. References into a std::map stay valid when further pages are added.
const Run& pageIdleDump(int page) {
  static std::map<int, Run> runs;
  auto it = runs.find(page);
  if (it == runs.end())
    it = runs.emplace(page, testrun::runApp("contents-idle-" + std::to_string(page),
                                            kOpenBook + swipeToPage(page) + "wait 30000\ndump idle\n",
                                            "--local-time 09:00:00"))
             .first;
  return it->second;
}

TEST(StoryDrawingBoard, ThreeQueenTouchesShowBoardsTwoThreeAndOne) {
  auto& idle = pageIdleDump(2);
  double x = 0, y = 0;
  ASSERT_TRUE(freePoint(idle.dump("idle"), "queenPaints", {}, x, y)) << "the queen is not on page 2";
  std::string script = kOpenBook + swipeToPage(2) + "wait 30000\ndump board1\n";
  // Dump board1 is taken before any touch, so dump i shows the state after i - 1 touches. The wait
  // after a touch gives her voice time to end before the next one; all three touches are expected
  // to play it.
  for (int i = 2; i <= 4; ++i) script += tapAt(x, y) + "wait 6000\ndump board" + std::to_string(i) + "\n";
  auto r = testrun::runApp("board-queen", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  // The board expected in each of the four dumps: the third touch goes round from board 3 to board
  // 1.
  const int shown[] = {1, 2, 3, 1};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("dump board" + std::to_string(i));
    auto d = r.dump("board" + std::to_string(i));
    for (int b = 1; b <= 3; ++b) {
      // A board counts as shown only when it is both visible and at full alpha, so one that is
      // still fading does not pass.
      bool on = field(d, "board" + std::to_string(b), "visible") == true &&
                field(d, "board" + std::to_string(b), "alpha") == 1;
      // Checked for all three boards, so the others must be off as well as the right one on.
      EXPECT_EQ(on, b == shown[i - 1]) << "board " << b;
    }
  }
  EXPECT_EQ(channel2Files(r), (std::vector<std::string>(3, "media/amitribujrani.ogg")));
}

TEST(StoryDrawingBoard, TheTriangleSpeaksOnlyAfterTheReadingAndActorsWaitForIt) {
  auto& idle = pageIdleDump(2);
  double qx = 0, qy = 0;
  ASSERT_TRUE(freePoint(idle.dump("idle"), "queenPaints", {}, qx, qy));
  const std::string tapTriangle = "tap 190 180\n";
  // Four touches: the triangle during the reading, the triangle after it, the queen 1000 later
  // while the triangle still speaks, and the queen again after 7000. Only the second and the
  // fourth may be heard.
  std::string script = kOpenBook + swipeToPage(2) + tapTriangle + "wait 30000\n" + tapTriangle + "wait 1000\n" +
                       tapAt(qx, qy) + "wait 7000\n" + tapAt(qx, qy) + "wait 5000\n";
  auto r = testrun::runApp("board-triangle", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  // The touch during the reading starts nothing; the queen touched while the triangle speaks is silent.
  EXPECT_EQ(channel2Files(r), (std::vector<std::string>{"media/trianglePicture.ogg", "media/amitribujrani.ogg"}));
  auto ends = audio(r, "end", 2);
  ASSERT_GE(ends.size(), 1u);
  // The triangle's voice must have run to its end, so the queen's touch did not cut it short
  // either.
  EXPECT_EQ(ends[0]["completed"], true);
}

TEST(StoryFoodSpots, EachSpotNamesTheShapeOfItsFood) {
  // The points are the centres of the spots, as group centre plus offset: spot 11 is at 390 - 110
  // = 280 and 220 - 123 = 97. The spots with the id "circle" are expected to play the "Round"
  // sound. Spots 5 and 11 show that two foods of one shape share a sound.
  struct Case {
    int spot;
    double x, y;
    const char* sound;
  } cases[] = {
      {1, 310, 180, "media/shopTriangleFood.ogg"},
      {5, 385, 225, "media/shopSquareFood.ogg"},
      {2, 387, 190, "media/shopRoundFood.ogg"},
      {11, 280, 97, "media/shopSquareFood.ogg"},
  };
  std::string script = kOpenBook + swipeToPage(5) + "wait 30000\n";
  // The wait has to be longer than a voice, as each one is expected to finish before the next tap.
  for (auto& c : cases) script += tapAt(c.x, c.y) + "wait 4000\n";
  auto r = testrun::runApp("food-spots", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> expected;
  for (auto& c : cases) expected.push_back(c.sound);
  EXPECT_EQ(channel2Files(r), expected);
  // A voice interrupted by the next tap would still be in the list above, but would end here as
  // not completed.
  for (auto& e : audio(r, "end", 2)) EXPECT_EQ(e["completed"], true);
}

TEST(StoryDiners, TheQueenEatsAtHerFirstArmTouchAndSpeaksAtTheSecond) {
  auto& idle = pageIdleDump(6);
  double x = 0, y = 0;
  // The dinner spots and the page button lie above the arm and would take the tap, so the point
  // must be clear of them.
  ASSERT_TRUE(freePoint(idle.dump("idle"), "queenArmP6", {"hotSpotGroup", "pageBtn"}, x, y)) << "no free point on the queen's arm";
  // Both taps use the same point, so the arm must be there again by the end of the first wait.
  std::string script = kOpenBook + swipeToPage(6) + "wait 30000\n" + tapAt(x, y) + "wait 4000\n" + tapAt(x, y) +
                       "wait 4000\n";
  auto r = testrun::runApp("diners-queen", script, "--local-time 09:00:00");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(channel2Files(r), (std::vector<std::string>{"media/queenSound.ogg", "media/queenVoice6a.ogg"}));
}

// A positive margin shrinks the box on all four sides; points on the edge count as inside.
bool inside(const Json& node, double x, double y, double margin = 0) {
  auto& b = node["bounds"];
  return x >= b[0].get<double>() + margin && x <= b[2].get<double>() - margin && y >= b[1].get<double>() + margin &&
         y <= b[3].get<double>() - margin;
}

TEST(StoryTables, ATouchOnATableReachesNoActorBehindIt) {
  // On pages 3, 4 and 6: a point of the table picture over a part of an actor behind it.
  struct Case {
    int page;
    std::vector<const char*> behind;  // actors below the table picture
    std::vector<const char*> above;   // what lies above it and takes touches
  } cases[] = {{3, {"chairKitchen", "chair2Kitchen", "dumpop3"}, {"blackPlate", "bluePlate", "purplePlate"}},
               {4, {"kingp4", "queenp4"}, {}},
               {6, {"kingBodyP6", "queenBodyP6"}, {"kingArmP6", "queenArmP6", "hotSpotGroup"}}};
  for (auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    // Held in a variable because the nodes found below are pointers into it.
    auto idle = pageIdleDump(c.page).dump("idle");
    const Json* table = findNode(idle, "table");
    ASSERT_NE(table, nullptr);
    // Tests the whole bounds of an object, gaps between its children included. That is stricter
    // than freePoint(): it may turn down a usable point, but not accept one that an object listed
    // above the table covers.
    auto covered = [&](double x, double y) {
      for (const char* name : c.above)
        if (const Json* a = findNode(idle, name); a && inside(*a, x, y)) return true;
      return false;
    };
    std::optional<std::pair<double, double>> point;
    for (const char* name : c.behind) {
      const Json* a = findNode(idle, name);
      if (!a || !a->contains("children")) continue;
      for (auto& part : (*a)["children"]) {
        double px = centreX(part), py = centreY(part);
        // Takes the first point that fits. The margin of 5 keeps it on the table after tapAt() has
        // rounded it.
        if (!point && py < 230 && inside(*table, px, py, 5) && !covered(px, py)) point = {px, py};
      }
    }
    // Without an actor part under the tap, silence would prove nothing, so the test stops here.
    ASSERT_TRUE(point) << "no actor part behind the table";
    auto r = testrun::runApp("tables-" + std::to_string(c.page), kOpenBook + swipeToPage(c.page) + "wait 30000\n" + tapAt(point->first, point->second) +
                                           "wait 3000\n",
                             "--local-time 09:00:00");
    ASSERT_EQ(r.status, 0) << r.output;
    // An actor reached through the table would have started a voice on channel 2.
    EXPECT_TRUE(channel2Files(r).empty()) << "at " << point->first << "," << point->second;
  }
}

}  // namespace
