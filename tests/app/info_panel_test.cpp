// The main menu's information panel and its two guides, driven through the headless app.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "tests/support/run_app.h"

using testrun::runApp;
using Json = nlohmann::json;

namespace {

constexpr const char* kTapInfo = "tap 445 35\n";
constexpr const char* kTapPlay = "tap 370 190\n";
constexpr const char* kTapCover = "tap 20 300\n";  // the dimmed margin left of the sheet at 960x640

Json settings() {
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/data/settings.json");
  return Json::parse(in);
}

void walk(const Json& nodes, const std::function<void(const Json&, const Json* parent)>& fn, const Json* parent = nullptr) {
  for (auto& n : nodes) {
    fn(n, parent);
    if (n.contains("children")) walk(n["children"], fn, &n);
  }
}

// The first node named `name`, or null.
Json find(const Json& dump, const std::string& name) {
  Json found;
  walk(dump["display"], [&](const Json& n, const Json*) {
    if (found.is_null() && n.value("name", "") == name) found = n;
  });
  return found;
}

std::vector<Json> nodesWhere(const Json& root, const std::function<bool(const Json&)>& pred) {
  std::vector<Json> out;
  walk(root.is_array() ? root : Json::array({root}), [&](const Json& n, const Json*) {
    if (pred(n)) out.push_back(n);
  });
  return out;
}

std::vector<Json> events(const testrun::Run& r, const std::string& ev) {
  std::vector<Json> out;
  for (auto& e : r.trace())
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

struct Box {
  double x0, y0, x1, y1;
  explicit Box(const Json& n) : x0(n["bounds"][0]), y0(n["bounds"][1]), x1(n["bounds"][2]), y1(n["bounds"][3]) {}
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
  bool overlaps(const Box& o) const { return x0 < o.x1 - 0.5 && o.x0 < x1 - 0.5 && y0 < o.y1 - 0.5 && o.y0 < y1 - 0.5; }
};

std::string tapAt(const Json& node) {
  Box b(node);
  return "tap " + std::to_string(b.cx()) + " " + std::to_string(b.cy()) + "\n";
}

bool hasGoldBorder(const Json& tab) {
  if (!tab.contains("stroke")) return false;  // dumps show a stroke only where it has a width
  auto c = tab["stroke"];
  return c[0] == 1 && std::abs(c[1].get<double>() - 0.84) < 1e-6 && c[2] == 0;
}

// How far the sheet is scrolled (0 at the top, negative further down), from an object
// placed by its top edge (the privacy heading is centred: the body follows it); dumps
// list a scroll view's content without the content group.
double scrollOf(const Json& dump, const std::string& group) {
  auto sheet = find(dump, "infoSheet"), first = find(dump, group)["children"][group == "priGroup" ? 1 : 0];
  return first["bounds"][1].get<double>() - sheet["bounds"][1].get<double>() - first["y"].get<double>();
}

std::string cancelAt(const Json& node) {
  Box b(node);
  std::string at = std::to_string(b.cx()) + " " + std::to_string(b.cy());
  return "down " + at + "\nwait 50\ncancel " + at + "\nwait 50\n";
}

// The tabs' centres at 960x640: the sheet is 370 wide from x 55, the tabs 90.5 wide, 2 apart.
std::string tapTab(int i) { return "tap " + std::to_string(55 + i * 92.5 + 45.25) + " 36\n"; }

// Scrolls the sheet by `dy` points (content up for positive), holding the finger still
// before lifting it so that the sheet does not glide on.
std::string scrollBy(double dy) {
  std::string y0 = std::to_string(160 + dy / 2), y1 = std::to_string(160 - dy / 2);
  return "down 240 " + y0 + "\nmove 240 " + y1 + "\nwait 200\nup 240 " + y1 + "\nwait 300\n";
}
std::string scrollDown(int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += scrollBy(200);
  return s;
}

}  // namespace

TEST(InfoPanel, OpensOnAboutAtTheTopWithItsNamedGroupsLinesAndGuides) {
  auto r = runApp("info-open", std::string("wait 1000\n") + kTapInfo + "wait 1500\ndump open\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto d = r.dump("open");
  EXPECT_EQ(d["state"]["allStop"], true);
  std::map<std::string, double> alpha;
  for (auto name : {"infoGroup", "insGroupEN", "insGroupBN", "priGroup"}) {
    auto g = find(d, name);
    ASSERT_FALSE(g.is_null()) << name;
    alpha[name] = g["alpha"];
  }
  EXPECT_EQ(alpha["infoGroup"], 1);
  EXPECT_EQ(alpha["insGroupEN"], 0);
  EXPECT_EQ(alpha["insGroupBN"], 0);
  EXPECT_EQ(alpha["priGroup"], 0);
  EXPECT_EQ(scrollOf(d, "infoGroup"), 0);

  // The tab labels are texts; the About tab alone has the gold border.
  const std::vector<std::pair<std::string, std::string>> tabs = {
      {"info", "About"}, {"insBN", "ব্যবহার নির্দেশিকা"}, {"insEN", "Instructions"}, {"privacy", "Privacy"}};
  for (auto& [id, label] : tabs) {
    auto text = find(d, "label-" + id);
    EXPECT_EQ(text["type"], "text");
    EXPECT_EQ(text["text"], label);
    auto tab = find(d, "tab-" + id);
    EXPECT_EQ(tab["id"], id);
    EXPECT_EQ(tab["touch"], true);
    EXPECT_EQ(hasGoldBorder(tab), id == "info") << id;
  }

  auto s = settings();
  auto mail = find(d, "contactLine"), web = find(d, "webLine");
  EXPECT_EQ(mail["type"], "text");
  EXPECT_EQ(mail["text"], "Email: " + s["contactEmail"].get<std::string>());
  EXPECT_EQ(web["text"], "Web: " + s["partnerUrl"].get<std::string>());
  EXPECT_EQ(mail["fill"], Json::array({0, 0, 1, 1}));

  // Each guide stands in its own tab, idling at the place written for it, and takes no touch.
  struct Guide {
    const char* tab;
    const char* name;
    const char* animation;
    const char* x;
    const char* y;
  };
  for (const Guide& g : {Guide{"insGroupEN", "dumpoIcon", "idle-paint-blue", "dumpoInsPosX", "dumpoInsPosY"},
                         Guide{"insGroupBN", "dumpoIconBN", "idle-paint-green", "dumpoInsPosXBN", "dumpoInsPosYBN"}}) {
    auto figures = nodesWhere(find(d, g.tab), [](const Json& n) { return n["type"] == "skeleton"; });
    ASSERT_EQ(figures.size(), 1u) << g.tab;
    EXPECT_EQ(figures[0]["name"], g.name);
    EXPECT_EQ(figures[0]["animation"], g.animation);
    EXPECT_FALSE(figures[0].value("touch", false));
    EXPECT_EQ(figures[0]["x"], d["state"][g.x]);
    EXPECT_EQ(figures[0]["y"], d["state"][g.y]);
  }
}

TEST(InfoPanel, ATabChosenAfterScrollingAnotherShowsItsOwnTopAndTheLongestReachesItsGuide) {
  std::string script = std::string("wait 1000\n") + kTapInfo + "wait 1500\n" + tapTab(2) + "wait 100\n" +
                       scrollDown(20) + "wait 1500\ndump endEN\n" + tapTab(3) + "wait 100\ndump privacy\n" +
                       tapTab(1) + "wait 100\n" + scrollDown(20) + "wait 1500\ndump endBN\n" + tapTab(0) +
                       "wait 100\ndump about\n";
  auto r = runApp("info-tabs", script);
  ASSERT_EQ(r.status, 0) << r.output;

  for (auto [dump, group, guide] : {std::tuple{"endEN", "insGroupEN", "dumpoIcon"}, std::tuple{"endBN", "insGroupBN", "dumpoIconBN"}}) {
    auto d = r.dump(dump);
    auto sheet = find(d, "infoSheet");
    EXPECT_LT(scrollOf(d, group), -1000) << dump;  // scrolled far down
    // At the end of the tab the guide stands whole inside the sheet.
    Box view(sheet), figure(find(d, guide));
    EXPECT_GE(figure.y0, view.y0) << dump;
    EXPECT_LE(figure.y1, view.y1) << dump;
    EXPECT_LE(figure.x1, view.x1) << dump;
  }
  for (auto [dump, group, tab] : {std::tuple{"privacy", "priGroup", "tab-privacy"}, std::tuple{"about", "infoGroup", "tab-info"}}) {
    auto d = r.dump(dump);
    EXPECT_EQ(scrollOf(d, group), 0) << dump;
    EXPECT_EQ(find(d, group)["alpha"], 1) << dump;
    EXPECT_TRUE(hasGoldBorder(find(d, tab))) << dump;
    for (auto other : {"infoGroup", "insGroupEN", "insGroupBN", "priGroup"})
      if (std::string(other) != group) {
        EXPECT_EQ(find(d, other)["alpha"], 0) << dump << " " << other;
      }
  }
}

TEST(InfoPanel, TheCoverClosesOnlyAfterItsFadeInAndTheButtonsWaitForTheFadeOut) {
  // Opened at about 1000 ms: a touch on the cover at 1500 does nothing; at 2200 it closes;
  // the play button during the fade-out does nothing, after it leads to the book.
  std::string script = std::string("wait 1000\n") + kTapInfo + "wait 450\n" + kTapCover + "wait 100\ndump early\n" +
                       "wait 600\n" + kTapCover + "wait 400\n" + kTapPlay + "dump closing\nwait 700\ndump closed\n" +
                       kTapPlay + "wait 100\n";
  auto r = runApp("info-cover", script);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(find(r.dump("early"), "infoPanel").is_null());
  EXPECT_EQ(find(r.dump("early"), "coveringRectangle")["alpha"].get<double>() > 0.2, true);
  auto closing = r.dump("closing");
  EXPECT_EQ(closing["state"]["allStop"], true);
  EXPECT_LT(find(closing, "coveringRectangle")["alpha"].get<double>(), 0.4);
  auto closed = r.dump("closed");
  EXPECT_TRUE(find(closed, "infoPanel").is_null());
  EXPECT_EQ(closed["state"]["allStop"], false);
  auto gotos = events(r, "goto");
  ASSERT_EQ(gotos.size(), 2u);  // start-up, then the second touch of play
  EXPECT_EQ(gotos[1]["to"], "firstPage1");
  EXPECT_GT(gotos[1]["t"].get<double>(), closed["t"].get<double>());
}

TEST(InfoPanel, TheLinksOpenTheSettingsAddressesAndASecondOpeningBuildsTheGuidesAgain) {
  // Where the two lines are once the sheet is scrolled by 150 and by 300 points.
  const std::string open = std::string("wait 1000\n") + kTapInfo + "wait 1500\n";
  auto probe = runApp("info-links-probe", open + scrollBy(150) + "dump mail\n" + scrollBy(150) + "dump web\n");
  auto mail = find(probe.dump("mail"), "contactLine"), web = find(probe.dump("web"), "webLine");
  std::string script = open + scrollBy(150) + tapAt(mail) + scrollBy(150) + tapAt(web) + cancelAt(web) + "drag " +
                       std::to_string(Box(web).cx()) + " " + std::to_string(Box(web).cy()) + " 240 80 500\nwait 1500\n" + kTapCover +
                       "wait 1200\ndump shut\n" + kTapInfo + "wait 1500\ndump again\n";
  auto r = runApp("info-links", script);
  ASSERT_EQ(r.status, 0) << r.output;
  auto s = settings();
  auto urls = events(r, "url");
  // A touch taken away, and a drag that began on the web line, opened nothing.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0]["url"], "mailto:" + s["contactEmail"].get<std::string>());
  EXPECT_EQ(urls[1]["url"], s["partnerUrl"]);
  EXPECT_TRUE(find(r.dump("shut"), "dumpoIcon").is_null());
  EXPECT_TRUE(find(r.dump("shut"), "dumpoIconBN").is_null());
  EXPECT_FALSE(find(r.dump("again"), "dumpoIcon").is_null());
  EXPECT_FALSE(find(r.dump("again"), "dumpoIconBN").is_null());
  EXPECT_EQ(scrollOf(r.dump("again"), "infoGroup"), 0);
  EXPECT_EQ(find(r.dump("again"), "infoGroup")["alpha"], 1);
}

// Every tab at every screen shape from 4:3 to 21:9: each paragraph and picture inside the
// sheet and clear of the others, each icon beside its paragraph, the labels on their tabs,
// and at the end of each tab its last thing (the guide, in the instruction tabs) whole.
TEST(InfoPanelLayout, EveryTabFitsItsSheetAtEveryScreenShape) {
  const std::vector<std::pair<std::string, std::string>> tabs = {
      {"info", "infoGroup"}, {"insBN", "insGroupBN"}, {"insEN", "insGroupEN"}, {"privacy", "priGroup"}};
  for (const char* screen : {"960x640", "1136x640", "1024x768", "2400x1080", "2520x1080"}) {
    SCOPED_TRACE(screen);
    const std::string args = std::string("--screen ") + screen;
    // The info button sits 35 points in from the top right corner of the screen.
    auto menu = runApp("info-layout-menu", "wait 1000\ndump menu\n", args);
    std::string open = "wait 1000\n" + tapAt(find(menu.dump("menu"), "info")) + "wait 1500\n";
    auto probe = runApp("info-layout-probe", open + "dump open\n", args);
    auto opened = probe.dump("open");
    std::string script = open;
    for (auto& [id, group] : tabs)
      script += tapAt(find(opened, "tab-" + id)) + "wait 100\ndump top-" + id + "\n" + scrollDown(25) +
                "wait 1000\ndump end-" + id + "\n";
    auto r = runApp("info-layout", script, args);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(events(r, "warn").empty()) << r.traceText();

    for (auto& [id, groupName] : tabs) {
      SCOPED_TRACE(id);
      auto d = r.dump("top-" + id);
      Box sheet(find(d, "infoSheet")), tab(find(d, "tab-" + id)), label(find(d, "label-" + id));
      EXPECT_TRUE(label.x0 >= tab.x0 && label.x1 <= tab.x1 && label.y0 >= tab.y0 - 1 && label.y1 <= tab.y1 + 1);
      EXPECT_NEAR(tab.y1, sheet.y0, 0.01);
      auto group = find(d, groupName);
      std::vector<Json> items;
      for (auto& n : group["children"]) items.push_back(n);
      for (size_t i = 0; i < items.size(); ++i) {
        Box a(items[i]);
        std::string name = items[i].value("name", items[i].value("file", "?"));
        EXPECT_GE(a.x0, sheet.x0) << name;
        EXPECT_LE(a.x1, sheet.x1) << name;
        for (size_t j = i + 1; j < items.size(); ++j)
          EXPECT_FALSE(a.overlaps(Box(items[j]))) << name << " and " << items[j].value("name", items[j].value("file", "?"));
        // An icon stands at the left margin beside its paragraph, on the same row.
        std::string n = items[i].value("name", "");
        if (n.rfind("icon", 0) == 0) {
          auto para = find(d, (id == "insEN" ? "insEN" : "insBN") + n.substr(4));
          ASSERT_FALSE(para.is_null()) << n;
          Box p(para);
          EXPECT_LT(a.x1, p.x0) << n;
          EXPECT_TRUE(a.y0 < p.y1 && p.y0 < a.y1) << n;
        }
      }
      // At the end the last thing of the tab is whole inside the sheet.
      auto end = r.dump("end-" + id);
      auto endItems = find(end, groupName)["children"];
      Box endSheet(find(end, "infoSheet"));
      double lastBottom = 0;
      for (auto& n : endItems) lastBottom = std::max(lastBottom, Box(n).y1);
      EXPECT_LE(lastBottom, endSheet.y1) << "end of " << id;
      EXPECT_GT(lastBottom, endSheet.y1 - 40) << "end of " << id << " is not at the bottom";
    }
  }
}

namespace {

// Every node of the display list as "type:name", sorted: what a leak would change. A
// figure counts as one node: which part images it shows changes as it blinks.
void census(const Json& nodes, std::vector<std::string>& out) {
  for (auto& n : nodes) {
    out.push_back(n["type"].get<std::string>() + ":" + n.value("name", ""));
    if (n["type"] != "skeleton" && n.contains("children")) census(n["children"], out);
  }
}
std::vector<std::string> census(const Json& dump) {
  std::vector<std::string> out;
  census(dump["display"], out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// A thousand openings and closings with random touches on the tabs, the sheet, the
// links and the cover while each is open: the menu is left exactly as it was.
TEST(InfoPanelStress, AThousandOpeningsWithRandomTouchesLeaveNothingBehind) {
  std::mt19937 rng(1234);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  std::string script = "wait 1000\ndump before\n";
  for (int cycle = 0; cycle < 1000; ++cycle) {
    script += kTapInfo;
    // Within the first second (the cover does not close yet): tabs, taps and drags on the
    // sheet, which may reach the links, and touches on the cover.
    // `spent` is kept an upper bound of the time taken (a tap is 4 frames, a drag 2 more
    // than its length), so that nothing touches the sheet's place once it may close.
    double spent = 0;
    while (true) {
      int kind = std::uniform_int_distribution<int>(0, 3)(rng);
      int dragMs = static_cast<int>(uniform(50, 200)), waitMs = static_cast<int>(uniform(20, 250));
      double cost = (kind == 2 ? dragMs + 40 : 85) + waitMs;
      if (spent + cost > 900) break;
      spent += cost;
      if (kind == 0) script += tapTab(std::uniform_int_distribution<int>(0, 3)(rng));
      if (kind == 1) script += "tap " + std::to_string(uniform(60, 420)) + " " + std::to_string(uniform(55, 265)) + "\n";
      if (kind == 2)
        script += "drag 240 " + std::to_string(uniform(60, 260)) + " 240 " + std::to_string(uniform(60, 260)) + " " +
                  std::to_string(dragMs) + "\n";
      if (kind == 3) script += kTapCover;
      script += "wait " + std::to_string(waitMs) + "\n";
    }
    script += "wait " + std::to_string(static_cast<int>(1100 - spent)) + "\n" + kTapCover + "wait 1100\n";
  }
  script += "wait 2000\ndump after\n";
  auto r = runApp("info-stress", script);
  ASSERT_EQ(r.status, 0) << r.output;
  auto before = r.dump("before"), after = r.dump("after");
  EXPECT_EQ(census(before), census(after));
  EXPECT_EQ(after["state"]["allStop"], false);
  EXPECT_EQ(after["scene"], "mainMenu");
  EXPECT_TRUE(events(r, "warn").empty());
  // Every closing tap closed the panel: each opening reached the app.
  EXPECT_EQ(events(r, "goto").size(), 1u);  // start-up's only: no touch led away
}

// Links of any other form in the settings are a warning each, and open nothing.
TEST(InfoPanel, LinksThatAreNotPlainWebOrMailAddressesOpenNothing) {
  const std::string open = std::string("wait 1000\n") + kTapInfo + "wait 1500\n";
  auto probe = runApp("info-bad-links-probe", open + scrollBy(150) + "dump mail\n" + scrollBy(150) + "dump web\n");
  auto mail = find(probe.dump("mail"), "contactLine"), web = find(probe.dump("web"), "webLine");
  auto assets = testrun::assetsWithSettings(
      "info-bad-links-assets", {{"partnerUrl", "file:///etc/passwd"}, {"contactEmail", "a@b.example?attach=/etc/passwd"}});
  auto r = runApp("info-bad-links", open + scrollBy(150) + tapAt(mail) + scrollBy(150) + tapAt(web) + "wait 100\n",
                  "--assets " + testrun::quote(assets.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(events(r, "url").empty());
  auto warnings = events(r, "warn");
  ASSERT_EQ(warnings.size(), 2u) << r.traceText();
  EXPECT_NE(warnings[0]["msg"].get<std::string>().find("mailto:a@b.example?attach="), std::string::npos);
  EXPECT_NE(warnings[1]["msg"].get<std::string>().find("file:///etc/passwd"), std::string::npos);
}
