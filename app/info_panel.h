// The information panel over the main menu: a dimmed screen and a scrolling sheet
// with four tabs (About, the instructions in Bengali and in English, Privacy).
// Built into the main menu's view group when opened, removed whole when closed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "engine/display/widgets.h"
#include "engine/frame/scenes.h"

namespace tarimbo {

class InfoPanel {
 public:
  static constexpr double kFadeMs = 1000;      // sheet, tabs and cover, in and out
  static constexpr double kTextFadeMs = 1200;  // the About tab's two texts
  static constexpr float kCoverAlpha = 0.4f;

  // `showInfo`: opens the panel over `scene`, whose instruction groups `host` carries
  // for the guides. `allStop` stays set until the panel has closed.
  InfoPanel(eng::Scene& scene, InstructionHost& host);
  ~InfoPanel();
  InfoPanel(const InfoPanel&) = delete;
  InfoPanel& operator=(const InfoPanel&) = delete;

  // Open (or opening, or closing), not yet gone.
  bool isOpen() const { return root_ && !root_->removed(); }

 private:
  struct Tab {
    const char* id;
    const char* label;
    std::shared_ptr<eng::Group> group;
    float height = 0;  // how far the sheet scrolls while the tab shows
    std::shared_ptr<eng::Rect> rect = nullptr;
    std::shared_ptr<eng::Text> text = nullptr;
  };

  void buildTabs();
  void buildAbout(eng::Group& g);
  // One instruction tab: its paragraphs with their icons; returns where paragraph 24 ends.
  eng::Bounds buildInstructions(eng::Group& g, bool bengali);
  void buildPrivacy(eng::Group& g);
  std::shared_ptr<eng::Text> text(eng::Group& g, const std::string& s, float x, float y, const char* font,
                                  float size, float wrapWidth);
  std::shared_ptr<eng::Text> link(eng::Group& g, const std::string& s, float y, std::string url);
  float extent(eng::Group& g) const;
  void select(size_t tab);
  void close();
  void closed();
  std::function<void()> guarded(std::function<void()> fn) const;
  eng::TouchHandler guarded(eng::TouchHandler fn) const;

  eng::Scene& scene_;
  InstructionHost& host_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<eng::Group> root_;
  std::shared_ptr<eng::Rect> cover_;
  std::shared_ptr<eng::ScrollView> sheet_;
  std::vector<Tab> tabs_;
  std::vector<std::shared_ptr<eng::Text>> fadingTexts_;  // `infoText`, `infoText2`
  std::shared_ptr<Actor> dumpoIcon_, dumpoIconBN_;
  bool closable_ = false;  // the cover closes the panel once its fade-in has ended
  bool closing_ = false;
};

}  // namespace tarimbo
