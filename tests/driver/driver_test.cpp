// The headless driver as its users see it: command line, script, trace, shots and dumps.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/headless/script.h"
#include "tests/support/run_app.h"

using testrun::runApp;

namespace {

// Runs the built app as a separate process on small scripts and judges it from outside: exit
// status, printed text, the trace with one JSON object per line, state dumps and PNG shots. A good
// run ends with 0, a bad script or argument with 2, and a signal with 128 plus its number. Where
// only the reading of a script matters, the parser is called directly. Two tests share the script
// below and compare whole traces as text, so their runs must be given the same local time.
const char* kEveryCommand = R"(# every command once
wait 700

down 100 100
move 120 110
up 120 110
down 200 200
cancel 200 200
tap 240 230
drag 10 10 200 100 250
key back
suspend
resume
shot frame
dump state
wait 100
quit
wait 100000
)";

// A picture that cannot be loaded gives 0 by 0, so a missing shot fails the size comparison
// instead of crashing the test.
std::pair<int, int> pngSize(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {0, 0};
  std::pair<int, int> size{s->w, s->h};
  SDL_FreeSurface(s);
  return size;
}

}  // namespace

TEST(Driver, EveryCommandRunsAndTheTraceRepeatsByteForByte) {
  // The time of day is fixed so that the real clock cannot make the two traces differ.
  auto a = runApp("every-a", kEveryCommand, "--local-time 10:30:15");
  auto b = runApp("every-b", kEveryCommand, "--local-time 10:30:15");
  ASSERT_EQ(a.status, 0) << a.output;
  ASSERT_EQ(b.status, 0) << b.output;
  EXPECT_FALSE(a.traceText().empty());
  EXPECT_EQ(a.traceText(), b.traceText());

  auto trace = a.trace();
  // Starts below 0 so that an event at time 0 passes; events of the same frame may share a time.
  double last = -1;
  bool keyDown = false, keyUp = false;
  for (auto& e : trace) {
    ASSERT_TRUE(e.contains("t") && e["t"].is_number()) << e;
    ASSERT_TRUE(e.contains("ev") && e["ev"].is_string()) << e;
    EXPECT_GE(e["t"].get<double>(), last) << "events out of order";
    last = e["t"].get<double>();
    // A single `key back` must trace both a press and a release.
    if (e["ev"] == "key" && e["name"] == "back") (e["phase"] == "down" ? keyDown : keyUp) = true;
  }
  EXPECT_TRUE(keyDown && keyUp);
  // quit ends the run: the long wait after it never ran.
  EXPECT_LT(last, 5000);

  auto d = a.dump("state");
  for (auto* field : {"t", "scene", "state", "channels", "display"}) EXPECT_TRUE(d.contains(field)) << field;
  EXPECT_EQ(d["scene"], "mainMenu");
  EXPECT_TRUE(d["display"].is_array());
  EXPECT_EQ(pngSize((a.dir / "frame.png").string()), (std::pair<int, int>{960, 640}));
}

TEST(Driver, WaitRunsFramesAtExactlySixtyPerSecond) {
  auto r = runApp("clock", "wait 1000\ndump a\nwait 17\ndump b\n");
  ASSERT_EQ(r.status, 0) << r.output;
  // Frame 61 falls at 1016.67 ms, just short of 1017, so the wait takes one frame more.
  EXPECT_DOUBLE_EQ(r.dump("a")["t"].get<double>(), 1000);
  // 1017 ms is not a frame time: the first frame at or after it is frame 62 (1033.33 ms).
  EXPECT_NEAR(r.dump("b")["t"].get<double>(), 62 * 1000.0 / 60.0, 1e-3);
}

TEST(Driver, ShotsHaveTheScreenSizeAndEdgesMoveIntoTheMargins) {
  struct Case {
    const char* screen;
    int w, h;
    // The content of 480 by 320 points is scaled to fit and centred. At 1136x640 the scale is 2,
    // the screen is 568 points wide and each side gains 44, so right is 524. At 1024x768 the width
    // limits the scale to 2.133, the screen is 360 points high and the top moves to -20.
    float right, top;  // the visible screen edges in content points
  } cases[] = {{"960x640", 960, 640, 480, 0}, {"1136x640", 1136, 640, 524, 0}, {"1024x768", 1024, 768, 480, -20}};
  // Filled by the first screen; the later ones are compared with it.
  nlohmann::json firstBackground;
  for (auto& c : cases) {
    auto r = runApp(std::string("screen-") + c.screen, "wait 1000\nshot s\ndump d\n",
                    std::string("--screen ") + c.screen);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(pngSize((r.dir / "s.png").string()), (std::pair<int, int>{c.w, c.h})) << c.screen;
    // The full-screen background keeps its content-point bounds on every screen...
    auto scene = r.dump("d")["display"][0];
    nlohmann::json background, corner;
    // Not every child has a file or a name, so a missing field reads as an empty string and simply
    // does not match.
    for (auto& n : scene["children"]) {
      if (n.value("file", "") == "img/bg.png") background = n["bounds"];
      if (n.value("name", "") == "info") corner = n["bounds"];
    }
    ASSERT_FALSE(background.is_null()) << c.screen;
    if (firstBackground.is_null()) firstBackground = background;
    EXPECT_EQ(background, firstBackground) << c.screen;
    // ...while the info button, placed from the top-right screen corner, moves into the margin.
    ASSERT_FALSE(corner.is_null()) << c.screen;
    // Bounds are left, top, right, bottom, so these means are the button's centre, 35 points in
    // from the corner: x = 489 at 1136x640, and y = 15 at 1024x768.
    EXPECT_NEAR((corner[0].get<double>() + corner[2].get<double>()) / 2, c.right - 35, 0.01) << c.screen;
    EXPECT_NEAR((corner[1].get<double>() + corner[3].get<double>()) / 2, c.top + 35, 0.01) << c.screen;
  }
}

TEST(Driver, HelpGivesTheDefaultsAndWhereTheDataFolderIsWithoutMakingIt) {
  const auto dir = testrun::freshDir("help");
  const std::string app = testrun::quote(testrun::built("tarimbo-shapes"));
  // The cases cover the rule for the data folder: an absolute XDG_DATA_HOME is used, while an
  // unset or relative one falls back to .local/share under HOME.
  struct Case {
    std::string env;
    std::string dataDir;  // what --help must give as the default data folder
  } cases[] = {
      {"env -u XDG_DATA_HOME HOME=" + testrun::quote(dir.string()), (dir / ".local/share/Tarimbo/Tarimbo Shapes").string()},
      {"env XDG_DATA_HOME=" + testrun::quote((dir / "xdg").string()), (dir / "xdg/Tarimbo/Tarimbo Shapes").string()},
      {"env XDG_DATA_HOME=relative HOME=" + testrun::quote(dir.string()), (dir / ".local/share/Tarimbo/Tarimbo Shapes").string()},
  };
  for (const auto& c : cases) {
    auto r = testrun::runCommand(c.env + " " + app + " --help");
    EXPECT_EQ(r.status, 0) << r.text;
    for (const std::string& shown : {std::string("--screen WxH=960x640"), std::string("the window's size"),
                                     std::string("--platform NAME=simulator"), std::string("--shots DIR=."),
                                     "(default: " + c.dataDir + ")"})
      EXPECT_NE(r.text.find(shown), std::string::npos) << shown << " in:\n" << r.text;
  }
  // Checked after all the runs, since asking for help must not create any of the folders it names.
  EXPECT_FALSE(testrun::fs::exists(dir / ".local")) << "--help made the data folder";
  EXPECT_FALSE(testrun::fs::exists(dir / "xdg")) << "--help made the data folder";
  testrun::fs::remove_all(dir);
}

TEST(Driver, BadArgumentsAndScriptsNameThemselves) {
  struct Case {
    const char* name;
    // A string and not a literal, because some scripts are built. The one for the size cap is
    // 67,108,865 line ends, one byte over the limit; blank lines are allowed, so its size is its
    // only fault.
    std::string script;
    const char* args;
    const char* mentions;
  } cases[] = {
      {"screen", "wait 10\n", "--screen 12by34", "--screen"},
      {"time", "wait 10\n", "--local-time 25:00:00", "--local-time"},
      {"option", "wait 10\n", "--colour red", "--colour"},
      {"command", "wait 10\njump 3 4\n", "", "line 2"},
      {"number", "# fine\nwait ten\n", "", "line 2"},
      {"arity", "tap 10\n", "", "line 1"},
      {"endless wait", "wait 10\nwait 1e12\n", "", "line 2"},
      {"endless drag", "drag 0 0 10 10 1e11\n", "", "line 1"},
      {"drag far too long", "wait 1\ndrag 0 0 10 10 1e300\n", "", "line 2"},
      {"tap far away", "tap 1e300 1e300\n", "", "line 1"},
      {"drag far away", "drag 0 0 100001 10 100\n", "", "line 1"},
      {"down far away", "down -100001 0\n", "", "line 1"},
      {"huge line", "wait 1\n# " + std::string(100000, 'x') + "\n", "", "line 2"},
      {"finger not a number", "wait 1\ntap 10 10 one\n", "", "line 2"},
      {"finger too big", "down 10 10 100\n", "", "line 1"},
      {"negative finger", "up 10 10 -1\n", "", "line 1"},
      {"finger on a wait", "wait 10 1\n", "", "line 1"},
      {"finger on a key", "key back 1\n", "", "line 1"},
      {"two fingers", "drag 0 0 10 10 100 1 2\n", "", "line 1"},
      {"past the size cap", std::string((size_t{64} << 20) + 1, '\n'), "", "larger than 64 MB"},
  };
  for (auto& c : cases) {
    auto r = runApp(std::string("bad-") + c.name, c.script, c.args);
    EXPECT_EQ(r.status, 2) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.name << ": " << r.output;
  }
  // A NUL byte anywhere in a line.
  std::string withNul = "wait 10\nta";
  // Appended by itself, because a string made from a literal would end at the NUL.
  withNul += '\0';
  withNul += "p 1 1\n";
  auto nul = runApp("bad-nul", withNul);
  EXPECT_EQ(nul.status, 2) << nul.output;
  EXPECT_NE(nul.output.find("line 2"), std::string::npos) << nul.output;
}

TEST(Driver, LimitsAreInclusiveAndAByteOrderMarkIsSkipped) {
  // A coordinate of 100000 either way is accepted, while 100001 is refused in the test above. The
  // byte order mark must be followed by a letter outside a to f, as in `wait`, or the compiler
  // would read that letter as part of the hex escape.
  auto r = runApp("bom", "\xEF\xBB\xBFwait 10\ntap 100000 -100000\ndrag -100000 0 0 100000 0\nquit\n");
  EXPECT_EQ(r.status, 0) << r.output;
  // A whole day is still a wait (read only: running it would take a while).
  auto parsed = eng::parseScript("\xEF\xBB\xBFwait 10\ntap 100000 -100000\nwait 86400000\n");
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  // Three lines give three commands: the mark neither spoils the first nor becomes one itself.
  ASSERT_EQ(parsed.commands.size(), 3u);
  EXPECT_EQ(parsed.commands[0].op, eng::ScriptCommand::Op::Wait);
  // A mark anywhere but at the very start is no command.
  EXPECT_FALSE(eng::parseScript("wait 10\n\xEF\xBB\xBFwait 10\n").error.empty());
}

TEST(Driver, TouchesTakeAnOptionalFingerAndOldScriptsKeepTheirTraces) {
  auto parsed = eng::parseScript("down 1 2 1\nmove 3 4 1\ntap 5 6 2\ndrag 1 1 9 9 50 3\nup 3 4 1\ncancel 1 1 99\ntap 7 7\n");
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  std::vector<int> fingers;
  for (auto& c : parsed.commands) fingers.push_back(c.finger);
  // The finger is the last number of a touch command. 99 is the highest one accepted, and a tap
  // without one gets 0.
  EXPECT_EQ(fingers, (std::vector<int>{1, 1, 2, 3, 1, 99, 0}));
  // The drag's own numbers must stay in their places when a finger follows: end at 9, lasting 50
  // ms.
  EXPECT_FLOAT_EQ(parsed.commands[3].x2, 9);
  EXPECT_EQ(parsed.commands[3].ms, 50);

  // Finger 0 is the one finger of older scripts: naming it changes nothing.
  std::string named;
  std::istringstream lines(kEveryCommand);
  for (std::string line; std::getline(lines, line);) {
    bool touch = false;
    // rfind from position 0 matches only at the start of the line. The space in each word keeps
    // other commands that begin alike from being taken for touches.
    for (const char* w : {"down ", "move ", "up ", "cancel ", "tap ", "drag "}) touch |= line.rfind(w, 0) == 0;
    // Only touch lines get the finger; on a wait or a key a further number is an error.
    named += line + (touch ? " 0\n" : "\n");
  }
  auto plain = runApp("finger-plain", kEveryCommand, "--local-time 10:30:15");
  auto zero = runApp("finger-zero", named, "--local-time 10:30:15");
  ASSERT_EQ(zero.status, 0) << zero.output;
  EXPECT_EQ(plain.traceText(), zero.traceText());

  // On the main menu, a second finger's tap elsewhere while the first is on play leaves
  // the first its own touch: lifting it still presses play.
  auto two = runApp("finger-two", "wait 1000\ndown 370 190 1\nwait 100\ntap 60 60 2\nwait 100\nup 370 190 1\nwait 3000\n",
                    "--check-invariants");
  ASSERT_EQ(two.status, 0) << two.output;
  bool reachedBook = false;
  for (auto& e : two.trace())
    if (e.value("ev", "") == "goto" && e.value("to", "") == "firstPage1") reachedBook = true;
  EXPECT_TRUE(reachedBook) << two.traceText();
}

TEST(Driver, AMissingAssetIsAWarnAndTheRunGoesOn) {
  // An empty folder, so that nothing the app asks for can be found.
  auto dir = testrun::freshDir("empty-assets");
  auto r = runApp("missing-assets", "wait 1000\nshot s\n", "--assets " + testrun::quote(dir.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  bool warned = false;
  for (auto& e : r.trace()) warned |= e["ev"] == "warn";
  EXPECT_TRUE(warned);
}

TEST(Driver, BrokenAssetsAreWarningsAndStandIns) {
  // A resource folder like the app's, with a truncated skeleton, a picture and a sound
  // that are not what they claim, and a content file that is not JSON.
  namespace fs = std::filesystem;
  auto dir = testrun::freshDir("broken-assets");
  fs::path real = fs::path(TARIMBO_SOURCE_DIR) / "assets";
  // Links instead of copies: the folder looks complete, but everything in it still leads to the
  // real assets until `replace` puts something else there.
  for (auto& e : fs::directory_iterator(real)) fs::create_symlink(e.path(), dir / e.path().filename());
  // Puts `bytes` in place of one asset, in this folder alone. For img/page1/bg-p1.png it turns
  // img, then page1, from a link into a real folder whose entries link to the originals, and then
  // swaps the file itself.
  auto replace = [&](const std::string& rel, const std::string& bytes) {
    // Copy the folders on the way so the replacement does not write through a link.
    fs::path at = dir;
    fs::path parts = fs::path(rel).parent_path();
    for (auto& p : parts) {
      fs::path next = at / p;
      // A folder made real by an earlier call is left as it is, so the replacements already in it
      // survive.
      if (fs::is_symlink(next)) {
        fs::path target = fs::read_symlink(next);
        fs::remove(next);
        fs::create_directory(next);
        for (auto& e : fs::directory_iterator(target)) fs::create_symlink(e.path(), next / e.path().filename());
      }
      at = next;
    }
    // The file is still a link at this point; opening it for writing without removing it first
    // would overwrite the real asset.
    fs::remove(dir / rel);
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  };
  // The first 700 bytes of the real skeleton: it begins properly and then breaks off.
  std::string king = [&] {
    std::ifstream in(real / "king-p1.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str().substr(0, 700);
  }();
  replace("king-p1.json", king);
  replace("img/page1/bg-p1.png", "not a picture");
  replace("media/page1voice.ogg", "not a sound");
  replace("media/themeSong.ogg", "");
  replace("data/content.json", "{ \"firstPageText\": ");
  // The first tap is on play, so the run goes on to the first page with its broken picture, voice
  // and skeleton.
  auto r = runApp("broken", "wait 1500\ntap 370 190\nwait 4000\ntap 240 200\nwait 3000\nshot s\ndump d\n",
                  "--assets " + testrun::quote(dir.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  int warns = 0;
  for (auto& e : r.trace()) warns += e["ev"] == "warn";
  // Five files were replaced; at least four warnings are required, and other warnings may come on
  // top.
  EXPECT_GE(warns, 4);
  EXPECT_EQ(r.dump("d")["scene"], "firstPage1");
}

// `hide NAME` makes every object of that name invisible for the shots that follow; a name
// nothing has changes nothing, and the command needs its one name.
TEST(Driver, HideMakesTheNamedObjectsInvisible) {
  auto r = runApp("hide", "wait 1000\ndump before\nhide info\nhide nothingCalledThis\ndump after\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto visibleOf = [&](const std::string& dump) {
    const auto d = r.dump(dump);
    // An object whose dump has no `visible` field counts as visible.
    for (auto& n : d["display"][0]["children"])
      if (n.value("name", "") == "info") return n.value("visible", true);
    // ASSERT cannot be used in a lambda that returns a value. The failure recorded here fails the
    // test even where the false returned below is the expected answer.
    ADD_FAILURE() << "no info button in " << dump;
    return false;
  };
  EXPECT_TRUE(visibleOf("before"));
  EXPECT_FALSE(visibleOf("after"));
  auto bad = runApp("hide-arity", "hide\n");
  EXPECT_EQ(bad.status, 2) << bad.output;
}

TEST(Driver, SigtermAndSigintEndALongRunCleanly) {
  // The expected statuses are 128 plus the signal's number: 128 + 15 = 143 and 128 + 2 = 130.
  const std::pair<int, int> signals[] = {{SIGTERM, 143}, {SIGINT, 130}};
  for (auto [sig, status] : signals) {
    auto dir = testrun::freshDir("signal-" + std::to_string(sig));
    // A wait of a whole day, so only the signal can end the run. The unnamed stream closes at the
    // end of this statement, so the script is complete before the app starts.
    std::ofstream(dir / "script.txt") << "wait 86400000\n";
    const auto trace = dir / "trace.jsonl";
    pid_t pid = testrun::startApp(
        testrun::appArgs(dir / "script.txt", trace, dir / "data", {"--assets", testrun::sourceAssets()}));
    ASSERT_GT(pid, 0);
    // Once the main menu is up the run is well inside its wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto traceText = [&] { return testrun::slurp(trace); };
    while (traceText().find("\"show-did\"") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(pid, sig), 0);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    // A process killed by the signal also shows as 143 or 130 in a shell, so the test first makes
    // sure that the app left by an exit of its own.
    ASSERT_TRUE(WIFEXITED(st)) << "signal " << sig << " killed the run instead of ending it";
    EXPECT_EQ(WEXITSTATUS(st), status);
    std::string text = traceText();
    ASSERT_FALSE(text.empty());
    // A closing line end, and a whole JSON value on every line, show that the trace was written
    // out and not cut off in the middle of an event.
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
  }
}
