// Full-screen pictures reach the screen's edges on every shape from 4:3 to 21:9, and every
// control stands on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shared/backdrop.h"
#include "tests/support/run_app.h"

using testrun::runApp;
using Json = nlohmann::json;

namespace {

struct Edges {
  float left, top, right, bottom;
};

Edges screenEdges(int w, int h) {
  const float scale = std::min(w / 480.0f, h / 320.0f);
  const float hw = w / scale / 2, hh = h / scale / 2;
  return {240 - hw, 160 - hh, 240 + hw, 160 + hh};
}

void walk(const Json& node, const std::function<void(const Json&)>& f) {
  f(node);
  if (node.contains("children"))
    for (auto& c : node["children"]) walk(c, f);
}

TEST(Backdrop, WingsNameFollowsThePicture) {
  EXPECT_EQ(tarimbo::wingsFile("img/page1/bg-p1.png"), "img/page1/bg-p1-wings.png");
  EXPECT_EQ(tarimbo::wingsFile("img/games/shapes/artBoardBG.png"), "img/games/shapes/artBoardBG-wings.png");
}

// The group holding the scene's first wings, or null.
const Json* wingsParent(const Json& node) {
  if (!node.contains("children")) return nullptr;
  for (auto& c : node["children"])
    if (c.value("name", "") == "backdropWings") return &node;
  for (auto& c : node["children"])
    if (auto* p = wingsParent(c)) return p;
  return nullptr;
}

// One tour per screen shape: the main menu, story page 1, the game menu, the square game and
// the painting game (whose six pictures each lie in a group of their own).
// In each, the wings lie just below their picture and cover the visible screen from edge to
// edge, and every visible control with a touch handler lies inside the art.
TEST(Backdrop, EveryScreenShapeIsFilledAndEveryControlStandsOnArt) {
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"960x640", 960, 640}, {"1136x640", 1136, 640}, {"1024x768", 1024, 768},
                {"2400x1080", 2400, 1080}, {"2520x1080", 2520, 1080}};
  const struct {
    const char* dump;
    const char* scene;
  } scenes[] = {{"menu", "mainMenu"}, {"page1", "firstPage1"}, {"games", "gameMenu"}, {"square", "square"},
                {"paint", "shapePaintGame"}};
  for (auto& s : shapes) {
    const Edges e = screenEdges(s.w, s.h);
    const std::string home = "tap " + std::to_string((e.left + 50) / 2) + " 30\n";
    auto r = runApp(std::string("backdrop-") + s.name,
                    "wait 1500\ndump menu\ntap 370 190\nwait 5000\ndump page1\nwait 40000\n" + home +
                        "wait 2500\ntap 405 250\nwait 2000\ndump games\ntap 90 145\nwait 2000\ndump square\n"
                        "tap " + std::to_string(e.left + 30) + " " + std::to_string(e.top + 30) +
                        "\nwait 2500\ntap 405 250\nwait 2000\ntap 405 130\nwait 2000\ndump paint\n",
                    std::string("--screen ") + s.name);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.traceText().find("missing image"), std::string::npos) << s.name;
    for (auto& [dump, scene] : scenes) {
      SCOPED_TRACE(std::string(s.name) + " " + dump);
      const auto d = r.dump(dump);
      EXPECT_EQ(d["scene"], scene);
      const auto view = d["display"][0];
      const Json* parent = wingsParent(view);
      ASSERT_NE(parent, nullptr);
      auto& kids = (*parent)["children"];
      // the wings, then their picture; over it where the picture is translucent (the game menu)
      auto it = std::find_if(kids.begin(), kids.end(), [](const Json& n) { return n.value("name", "") == "backdropWings"; });
      ASSERT_NE(it, kids.end());
      const bool over = std::string(scene) == "gameMenu";
      ASSERT_NE(over ? it : it + 1, over ? kids.begin() : kids.end());
      auto pic = over ? it - 1 : it + 1;
      EXPECT_EQ((*it)["file"], tarimbo::wingsFile((*pic)["file"].get<std::string>()));
      if (over) {
        EXPECT_LT(pic->value("alpha", 1.0), 1.0);
      }
      auto wings = (*it)["bounds"], picture = (*pic)["bounds"];
      EXPECT_LE(wings[0].get<float>(), e.left);
      EXPECT_GE(wings[2].get<float>(), e.right);
      EXPECT_LE(picture[1].get<float>(), e.top);
      EXPECT_GE(picture[3].get<float>(), e.bottom);
      EXPECT_FLOAT_EQ(wings[1].get<float>(), picture[1].get<float>());
      EXPECT_FLOAT_EQ(wings[3].get<float>(), picture[3].get<float>());
      walk(view, [&](const Json& n) {
        if (!n.value("touch", false) || !n.value("visible", true) || n.value("alpha", 1.0) < 0.5) return;
        auto b = n["bounds"];
        EXPECT_GE(b[0].get<float>(), wings[0].get<float>()) << n.value("name", "");
        EXPECT_LE(b[2].get<float>(), wings[2].get<float>()) << n.value("name", "");
        EXPECT_GE(b[1].get<float>(), picture[1].get<float>()) << n.value("name", "");
        EXPECT_LE(b[3].get<float>(), picture[3].get<float>()) << n.value("name", "");
      });
    }
  }
}

}  // namespace
