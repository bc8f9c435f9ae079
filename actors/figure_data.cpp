/*
 * Turns a figure key into its files, animations and position, using a data file that is parsed
 * once and kept. A lookup goes through the cached table, and only the entry asked for is
 * converted, so one broken entry does not spoil the others. The position is worked out separately,
 * when an actor is built, because it depends on the screen and the page at that moment. Failures
 * give a warning and a default value, not an exception.
 */
#include "actors/figure_data.h"

#include <nlohmann/json.hpp>

#include "actors/actor.h"
#include "engine/base/trace.h"
#include "engine/engine.h"
#include "engine/graphics/letterbox.h"
#include "engine/base/json_guard.h"
#include "engine/services/resources.h"

namespace tarimbo {

namespace {

constexpr const char* kFigureData = "data/figures.json";

void warn(const std::string& msg) { eng::trace().warn(std::string(kFigureData) + ": " + msg); }

// at() and get() throw on a missing field or a wrong type; figureInfo() catches that, so a
// half-filled entry is never returned.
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

namespace {

// The data file's figures, read and parsed once per engine and resource folder,
// through the guard every read file has; `problem` says why there are none.
struct FigureTable {
  uint64_t engine = 0;
  std::string root;
  nlohmann::json all;
  std::string problem;
};

// The art build writes some 8 KB that nests three deep.
constexpr size_t kMaxFigureBytes = 1 << 20;
// The table, a figure and its anchor, offset or animations make the three levels.
constexpr int kMaxFigureDepth = 8;

// Reads again only when the engine id or the resource root differs from the stored pair.
const FigureTable& figureTable() {
  static FigureTable table;
  const uint64_t engine = eng::engine().id;
  const std::string& root = eng::resources().root();
  if (table.engine == engine && table.root == root) return table;
  // The new pair is stored before the read, so a failure is remembered too and the file is not
  // tried again for the same engine and folder.
  table = {engine, root, {}, {}};
  auto text = eng::resources().readText(kFigureData, kMaxFigureBytes);
  if (!text) {
    table.problem = "missing or too big";
    return table;
  }
  table.all = eng::parseJsonGuarded(*text, kMaxFigureDepth);
  if (!table.all.is_object()) {
    table.problem = "not JSON, or nested too deeply";
    table.all = nlohmann::json::object();
  }
  return table;
}

}  // namespace

FigureInfo figureInfo(const std::string& key) {
  const FigureTable& table = figureTable();
  // The stored problem is reported on every lookup, with the key that was wanted.
  if (!table.problem.empty()) {
    warn(table.problem + "; no figure " + key);
    return {};
  }
  auto it = table.all.find(key);
  if (it == table.all.end()) {
    warn("no figure " + key);
    return {};
  }
  try {
    return parse(*it);
  } catch (const nlohmann::json::exception& e) {
    warn(std::string("figure ") + key + " unreadable: " + e.what());
    return {};
  }
}

// Each axis is resolved on its own, so x may hang on the screen edge and y on a page reference.
// With "screenRight" at 500 and dx of -40, x is 460. An unknown name counts as 0, which leaves
// just the offset.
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
