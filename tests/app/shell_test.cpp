// Start-up, the main menu and the game menu, driven through the headless app.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/run_app.h"

using testrun::runApp;
using Json = nlohmann::json;

namespace {

// Main-menu buttons and the game-menu areas, in content points at 960x640.
constexpr const char* kTapGame = "tap 405 250\n";
constexpr const char* kTapTitle = "tap 400 130\n";

// Keeps the trace's order, so the tests can read index 0 as the earliest event and compare
// neighbouring indices as before and after.
std::vector<Json> events(const testrun::Run& r, const std::string& ev) {
  std::vector<Json> out;
  for (auto& e : r.trace())
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

// Narrows the "audio" events by operation and by channel number, still in trace order. The theme
// tests pass channel 5, the title voice test channel 1.
std::vector<Json> audio(const testrun::Run& r, const std::string& op, int channel) {
  std::vector<Json> out;
  for (auto& e : events(r, "audio"))
    if (e["op"] == op && e["channel"] == channel) out.push_back(e);
  return out;
}

}  // namespace

// Three launches share one data folder, so what one leaves on disk is what the next one reads; a
// fresh folder for each would make them all first runs.
TEST(StartUp, FirstRunIsRememberedAndABrokenStoreIsOnlyAWarning) {
  auto data = testrun::freshDir("firstrun-data");
  auto first = runApp("firstrun-1", "wait 100\ndump d\n", "", data);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.dump("d")["state"]["firstTimePlaying"], true);
  auto prefs = events(first, "pref");
  // Exactly one write is expected: a second "pref" event would mean the flag was stored twice, or
  // something else along with it.
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_EQ(prefs[0]["key"], "firstRun");
  EXPECT_EQ(prefs[0]["value"], true);

  auto second = runApp("firstrun-2", "wait 100\ndump d\n", "", data);
  EXPECT_EQ(second.dump("d")["state"]["firstTimePlaying"], false);
  EXPECT_TRUE(events(second, "pref").empty());

  // Spoils whatever .json the app left, without needing the store's file name. Each stream is a
  // temporary, closed at the end of its statement, so the text is on disk before the third launch.
  for (auto& f : std::filesystem::directory_iterator(data))
    if (f.path().extension() == ".json") std::ofstream(f.path()) << "{ not json";
  auto broken = runApp("firstrun-3", "wait 100\ndump d\n", "", data);
  ASSERT_EQ(broken.status, 0) << broken.output;
  EXPECT_FALSE(events(broken, "warn").empty());
  EXPECT_EQ(broken.dump("d")["state"]["firstTimePlaying"], true);
}

TEST(StartUp, AHostilePreferenceStoreIsNoValuesAndIsWrittenAnewWhole) {
  // `text` is a std::string because the binary case begins with a zero byte; its length of 4 is
  // passed explicitly, or the string would end up empty.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"nested 100000 deep", std::string(100000, '[') + std::string(100000, ']')},
      {"an object nested deep", "{\"firstRun\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"far too big", "{\"firstRun\": true, \"pad\": \"" + std::string(4 << 20, 'x') + "\"}"},
      {"not an object", "[true]"},
      {"binary", std::string("\0\xff\x01{", 4)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an emptied folder, so neither the store rewritten by the previous case
    // nor its flag can carry over.
    auto data = testrun::freshDir("prefs-data");
    // Binary mode keeps the bytes exactly as listed on platforms that translate line ends in text
    // mode.
    std::ofstream(data / "preferences.json", std::ios::binary) << c.text;
    auto r = runApp("prefs", "wait 100\ndump d\n", "", data);
    ASSERT_EQ(r.status, 0) << r.output;
    auto warns = events(r, "warn");
    // One warning for the whole file, however deep or long it is. The index below relies on this
    // count, hence ASSERT.
    ASSERT_EQ(warns.size(), 1u);
    EXPECT_NE(warns[0]["msg"].get<std::string>().find("preference store"), std::string::npos) << warns[0];
    // The oversized case is well-formed JSON that does say firstRun is true, with 4 << 20 =
    // 4194304 bytes of padding. A first run is still expected, so nothing is salvaged from a
    // refused store.
    EXPECT_EQ(r.dump("d")["state"]["firstTimePlaying"], true);
    // The store was written anew, whole: the next launch reads it without a word.
    auto next = runApp("prefs-next", "wait 100\ndump d\n", "", data);
    EXPECT_TRUE(events(next, "warn").empty());
    EXPECT_EQ(next.dump("d")["state"]["firstTimePlaying"], false);
    // No temporary file may remain beside the store once the launches are over.
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.json.tmp"));
  }
}

TEST(StartUp, OrderOfTheFirstEvents) {
  auto r = runApp("startup-order", "wait 100\n");
  auto trace = r.trace();
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0]["ev"], "analytics");
  EXPECT_EQ(trace[0]["screen"], "on load");
  // Only the first "goto" is examined, and the flag makes the test fail when there is none;
  // otherwise the loop would pass without checking anything.
  bool sawGoto = false;
  for (auto& e : trace)
    if (e["ev"] == "goto") {
      EXPECT_EQ(e["to"], "mainMenu");
      EXPECT_EQ(e["effect"], "fade");
      sawGoto = true;
      break;
    }
  EXPECT_TRUE(sawGoto);
}

TEST(MainMenu, ThemeFadesInAndRestartsEveryFortyEightSeconds) {
  // The third start comes 96 s after the first, so 100 s leaves room for it only if the first
  // start falls within about 4 s of launch.
  auto r = runApp("theme", "wait 100000\n");
  auto plays = audio(r, "play", 5);
  ASSERT_GE(plays.size(), 3u);
  double first = plays[0]["t"];
  // Both distances are measured from the first start, so a drift that adds up over the restarts
  // shows in the second check.
  EXPECT_NEAR(plays[1]["t"].get<double>() - first, 48000, 17);
  EXPECT_NEAR(plays[2]["t"].get<double>() - first, 96000, 17);
  // Each start: volume 0 at once, then a 6 s fade to 0.2.
  std::vector<Json> volumes;
  for (auto& v : events(r, "volume"))
    if (v["channel"] == 5) volumes.push_back(v);
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_EQ(volumes[0]["to"], 0);
  EXPECT_EQ(volumes[0]["ms"], 0);
  EXPECT_DOUBLE_EQ(volumes[1]["to"].get<double>(), 0.2);
  EXPECT_EQ(volumes[1]["ms"], 6000);
}

TEST(MainMenu, TitleVoiceOnceAtATimeAndButtonsActOnlyWhenReleasedOnThemselves) {
  std::string script = "wait 1000\n";
  script += kTapTitle;
  script += "wait 100\n";
  script += kTapTitle;  // still speaking: nothing
  script += "wait 100\n";
  // Presses at the point kTapGame uses, then lifts the finger elsewhere. The second of waiting
  // outlasts the 700 ms fade to the game menu, so a wrongly started change would show in the dump.
  script += "down 405 250\nwait 100\nmove 100 100\nup 100 100\nwait 1000\ndump stay\n";
  auto r = runApp("title", script);
  auto titles = audio(r, "play", 1);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0]["file"], "media/title.ogg");
  // The second touch came while the voice spoke, so it started nothing.
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_EQ(r.dump("stay")["scene"], "mainMenu");
  EXPECT_TRUE(events(r, "goto").size() == 1u);  // only start-up's
}

TEST(GameMenu, ArrivalSilencesEverythingAndHomeAndBackKeyLeaveOnce) {
  // The back key in the first 500 ms finds no handler; later it leaves with a 300 ms fade.
  std::string script = "wait 1000\n";
  script += kTapGame;
  script += "wait 300\nkey back\nwait 1500\nkey back\nkey back\nwait 1500\ndump home\n";
  auto r = runApp("gamemenu-back", script);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<Json> gotos = events(r, "goto");
  // Start-up, the game menu, then one return: the third back key follows the second at once and
  // must not add a fourth.
  ASSERT_EQ(gotos.size(), 3u);
  EXPECT_EQ(gotos[1]["to"], "gameMenu");
  EXPECT_EQ(gotos[1]["ms"], 700);
  EXPECT_EQ(gotos[2]["to"], "mainMenu");
  EXPECT_EQ(gotos[2]["effect"], "fade");
  EXPECT_EQ(gotos[2]["ms"], 300);
  auto keys = events(r, "key");
  // A key press and its release are traced as separate events, so indices 1 and 3 are the releases
  // of the first and second back key.
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[1]["handled"], false);  // the early release: not yet installed
  EXPECT_EQ(keys[3]["handled"], true);
  // Arriving stopped the theme, and it did not come back until the main menu was built again.
  auto themeStops = audio(r, "stop", 5);
  ASSERT_FALSE(themeStops.empty());
  // One start for the menu at launch and one for the menu rebuilt after the back key; a third
  // would mean the theme also started in the game menu.
  EXPECT_EQ(audio(r, "play", 5).size(), 2u);
  EXPECT_EQ(r.dump("home")["scene"], "mainMenu");

  // Two taps in a row on the home button must give a single change of scene, here without a fade,
  // unlike the back key's 300 ms.
  auto h = runApp("gamemenu-home", std::string("wait 1000\n") + kTapGame + "wait 1000\ntap 40 30\ntap 40 30\nwait 500\ndump d\n");
  auto hg = events(h, "goto");
  ASSERT_EQ(hg.size(), 3u);
  EXPECT_EQ(hg[2]["to"], "mainMenu");
  EXPECT_EQ(hg[2]["effect"], "none");
  EXPECT_EQ(h.dump("d")["scene"], "mainMenu");
}

TEST(GameMenu, AreasAnswerTapsNotDrags) {
  // The drag begins at 90 145, where a plain tap opens the square game, and moves 40 points
  // sideways in 200 ms. Two gotos, start-up's and the game menu's, show that it opened nothing.
  std::string script = std::string("wait 1000\n") + kTapGame + "wait 1000\ndrag 90 145 130 145 200\nwait 500\ndump d\n";
  auto r = runApp("gamemenu-drag", script);
  EXPECT_EQ(r.dump("d")["scene"], "gameMenu");
  EXPECT_EQ(events(r, "goto").size(), 2u);
}

TEST(Lifecycle, SuspendPausesWhatPlaysAndResumeResumesIt) {
  auto r = runApp("suspend", "wait 1000\nsuspend\nwait 500\ndump paused\nresume\nwait 100\ndump resumed\n");
  // Dumps key the channels by text, "5", while trace events carry the channel as a number.
  auto paused = r.dump("paused")["channels"];
  auto resumed = r.dump("resumed")["channels"];
  ASSERT_EQ(audio(r, "pause", 5).size(), 1u);
  EXPECT_EQ(paused["5"]["paused"], true);
  EXPECT_EQ(paused["5"]["playing"], false);
  EXPECT_EQ(resumed["5"]["playing"], true);
}

TEST(MainMenu, PlayOpensTheBookWithASevenHundredMillisecondFadeAndTheThemeStaysAway) {
  // The minute of waiting runs past the theme's 48 s restart, so a restart left pending by the
  // menu would fall inside it and be caught below.
  auto r = runApp("play", "wait 1000\ntap 370 190\nwait 60000\ndump d\n");
  auto gotos = events(r, "goto");
  ASSERT_EQ(gotos.size(), 2u);
  EXPECT_EQ(gotos[1]["to"], "firstPage1");
  EXPECT_EQ(gotos[1]["effect"], "fade");
  EXPECT_EQ(gotos[1]["ms"], 700);
  double left = gotos[1]["t"];
  // Starts before the change of scene are legitimate, so times are compared instead of counting
  // the plays.
  for (auto& p : audio(r, "play", 5)) EXPECT_LT(p["t"].get<double>(), left) << "the theme came back";
  EXPECT_FALSE(r.dump("d")["channels"]["5"]["playing"].get<bool>());
  EXPECT_EQ(r.dump("d")["state"]["killTheme"], true);
}


TEST(StartUp, UsageStatisticsLeaveNothingOnTheDeviceUnlessACollectorIsConfiguredAndOn) {
  // A closed loopback port: a collector that never answers keeps what it was sent queued.
  const std::string collector = "https://127.0.0.1:9/matomo.php";
  struct Case {
    const char* name;
    Json settings;
    bool queued;
    bool warns = false;
  } cases[] = {
      {"unset", {{"analyticsUrl", ""}}, false},
      {"off", {{"analyticsUrl", collector}, {"analyticsEnabled", false}}, false},
      {"on", {{"analyticsUrl", collector}, {"analyticsEnabled", true}}, true},
      // Children's usage goes over TLS only.
      {"plain http", {{"analyticsUrl", "http://127.0.0.1:9/matomo.php"}, {"analyticsEnabled", true}}, false, true},
  };
  for (auto& c : cases) {
    auto assets = testrun::assetsWithSettings(std::string("analytics-") + c.name, c.settings);
    auto r = runApp(std::string("analytics-run-") + c.name, "wait 1000\ntap 370 190\nwait 2000\n",
                    "--assets " + testrun::quote(assets.string()));
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.output;
    // The trace tells what was reported either way.
    EXPECT_FALSE(events(r, "analytics").empty()) << c.name;
    EXPECT_EQ(testrun::fs::exists(r.dir / "data" / "analytics-queue.jsonl"), c.queued) << c.name;
    // A collector that does not answer may be told of as well: that one is timing's, not the setting's.
    auto warns = events(r, "warn");
    std::erase_if(warns, [](const Json& w) { return w["msg"].get<std::string>().starts_with("usage statistics could not be sent"); });
    EXPECT_EQ(!warns.empty(), c.warns) << c.name << ": " << r.traceText();
  }
}

// The data folder: where the platform's rules put it when no --data-dir is given, an
// empty or relative XDG_DATA_HOME counting as unset, and private to its owner
// whenever the app makes it.
TEST(StartUp, TheDataFolderIsWhereTheRulesSayAndPrivateWhenTheAppMakesIt) {
  namespace fs = testrun::fs;
  auto home = testrun::freshDir("data-folder-home");
  const fs::path expected = home / ".local" / "share" / "Tarimbo" / "Tarimbo Shapes";
  auto script = home / "script.txt";
  std::ofstream(script) << "wait 100\n";
  for (const char* xdg : {"XDG_DATA_HOME=", "XDG_DATA_HOME=relative/share", "-u XDG_DATA_HOME"}) {
    SCOPED_TRACE(xdg);
    fs::remove_all(home / ".local");
    auto o = testrun::runCommand("cd " + testrun::quote(home.string()) + " && env " + xdg + " HOME=" +
                                 testrun::quote(home.string()) + " " + testrun::built("tarimbo-shapes") +
                                 " --headless --script " + testrun::quote(script.string()) + " --assets " +
                                 testrun::quote(testrun::sourceAssets()));
    ASSERT_EQ(o.status, 0) << o.text;
    EXPECT_TRUE(fs::exists(expected / "preferences.json")) << o.text;
    EXPECT_FALSE(fs::exists(home / "relative"));
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // A --data-dir the app makes, with the folders above it.
  auto base = testrun::freshDir("data-folder-given");
  auto r = runApp("data-folder-given-run", "wait 100\n", "", base / "new" / "data");
  ASSERT_EQ(r.status, 0) << r.output;
  for (auto& dir : {base / "new", base / "new" / "data"})
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
  EXPECT_TRUE(fs::exists(base / "new" / "data" / "preferences.json"));
}

// Every platform hears every sound: the Ogg files play where the platform's own
// type is not shipped, under the name the platform's type gives.
TEST(StartUp, EverySoundPlaysOnEveryPlatform) {
  struct Case {
    const char* platform;
    const char* narration;
  } cases[] = {
      {"simulator", "media/page1voice.ogg"},
      {"Android", "media/page1voice.ogg"},
      {"iPhone OS", "media/page1voice.m4a"},
      {"Windows", "media/page1voice.ogg"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.platform);
    auto r = runApp("platform-sounds", std::string("wait 1000\n") + "tap 370 190\nwait 4000\n",
                    "--local-time 10:00:00 --platform " + testrun::quote(c.platform));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(events(r, "warn").empty()) << r.traceText();
    auto plays = audio(r, "play", 1);
    auto narration = std::find_if(plays.begin(), plays.end(), [&](const Json& e) { return e["file"] == c.narration; });
    ASSERT_NE(narration, plays.end()) << r.traceText();
    // Played, not a silent stand-in: still going a second later.
    for (auto& e : audio(r, "end", 1)) {
      if (e["file"] == c.narration) {
        EXPECT_GT(e["t"].get<double>() - (*narration)["t"].get<double>(), 1000);
      }
    }
  }
}
