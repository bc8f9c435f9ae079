#include "actors/figure_data.h"

#include <nlohmann/json.hpp>

#include "actors/actor.h"
#include "engine/base/trace.h"
#include "engine/graphics/letterbox.h"
#include "engine/services/resources.h"

namespace tarimbo {

namespace {

constexpr const char* kFigureData = "data/figures.json";

void warn(const std::string& msg) { eng::trace().warn(std::string(kFigureData) + ": " + msg); }

FigureInfo parse(const nlohmann::json& e) {
  FigureInfo f;
  f.file = {e.at("skeleton").get<std::string>(), e.at("images").get<std::string>(), e.at("scale").get<float>()};
  f.anchorX = e.at("anchor").at(0).get<std::string>();
  f.anchorY = e.at("anchor").at(1).get<std::string>();
  f.dx = e.at("offset").at(0).get<float>();
  f.dy = e.at("offset").at(1).get<float>();
  for (auto& [role, name] : e.at("animations").items()) f.animations[role] = name.get<std::string>();
  return f;
}

}  // namespace

std::string FigureInfo::anim(const std::string& role) const {
  auto it = animations.find(role);
  return it == animations.end() ? std::string() : it->second;
}

FigureInfo figureInfo(const std::string& key) {
  auto text = eng::resources().readText(kFigureData);
  if (!text) {
    warn("missing; no figure " + key);
    return {};
  }
  try {
    auto all = nlohmann::json::parse(*text);
    if (!all.contains(key)) {
      warn("no figure " + key);
      return {};
    }
    return parse(all.at(key));
  } catch (const nlohmann::json::exception& e) {
    warn(std::string("figure ") + key + " unreadable: " + e.what());
    return {};
  }
}

eng::Point figureOrigin(const FigureInfo& f, const PageHost* page, eng::Point guide) {
  const auto& scr = eng::screen();
  auto ref = [&](const std::string& name) -> float {
    if (name == "zero") return 0;
    if (name == "centreX") return eng::Letterbox::kContentWidth / 2;
    if (name == "centreY") return eng::Letterbox::kContentHeight / 2;
    if (name == "screenLeft") return scr.left();
    if (name == "screenRight") return scr.right();
    if (name == "screenBottom") return scr.bottom();
    if (name == "guideX") return guide.x;
    if (name == "guideY") return guide.y;
    if (name == "p3RefX") return page ? page->p3RefX : 0;
    if (name == "p3RefY") return page ? page->p3RefY : 0;
    if (name == "tableX") return page ? page->tableX : 0;
    if (name == "tableY") return page ? page->tableY : 0;
    warn("no anchor named " + name);
    return 0;
  };
  return {ref(f.anchorX) + f.dx, ref(f.anchorY) + f.dy};
}

}  // namespace tarimbo
