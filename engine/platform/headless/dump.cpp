/*
 * Turns the running engine into one JSON document and writes it to a file. writeDump() reads the
 * runtime for the clock, the scene and the stage, dumpNode() calls itself down each display tree,
 * and dumpChannels() lists the audio channels in use. Keys keep the order in which they are set
 * here, so two dumps line up as text.
 */
#include "engine/platform/headless/dump.h"

#include <fstream>

#include "engine/audio/audio.h"
#include "engine/base/trace.h"
#include "engine/display/widgets.h"
#include "engine/frame/runtime.h"

namespace eng {

namespace {

nlohmann::ordered_json color(const Color& c) {
  return nlohmann::ordered_json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
}

nlohmann::ordered_json bounds(const Bounds& b) {
  // An empty box is written as four zeros, and its own edges are not read.
  if (b.empty()) return nlohmann::ordered_json::array({0, 0, 0, 0});
  return nlohmann::ordered_json::array({number(b.xMin), number(b.yMin), number(b.xMax), number(b.yMax)});
}

}  // namespace

nlohmann::ordered_json dumpNode(const DisplayObject& o) {
  nlohmann::ordered_json n;
  n["type"] = kindName(o.kind());
  if (!o.name.empty()) n["name"] = o.name;
  if (!o.id.empty()) n["id"] = o.id;
  if (auto* img = dynamic_cast<const Image*>(&o)) n["file"] = img->file;
  if (auto* t = dynamic_cast<const Text*>(&o)) n["text"] = t->text();
  n["x"] = number(o.x);
  n["y"] = number(o.y);
  n["bounds"] = bounds(o.contentBounds());
  n["alpha"] = number(o.alpha);
  n["visible"] = o.isVisible;
  n["rotation"] = number(o.rotation);
  n["xScale"] = number(o.xScale);
  n["yScale"] = number(o.yScale);
  if (auto* s = dynamic_cast<const Shape*>(&o)) {
    if (s->hasFill) n["fill"] = color(s->fill);
    if (s->strokeWidth > 0) n["stroke"] = color(s->stroke);
  }
  if (auto* t = dynamic_cast<const Text*>(&o)) n["fill"] = color(t->fill);
  // True if the object itself has either handler; a handler on a parent does not show here.
  n["touch"] = static_cast<bool>(o.touch) || static_cast<bool>(o.tap);
  if (auto* sk = dynamic_cast<const SkeletonNode*>(&o)) n["animation"] = sk->animation;
  const Group* g = dynamic_cast<const Group*>(&o);
  // A scroll view's children are taken from its content group. The cast only gets at that group
  // from a const view: the dump just reads it.
  if (auto* sv = dynamic_cast<const ScrollView*>(&o)) g = &const_cast<ScrollView*>(sv)->content();
  if (g) {
    auto kids = nlohmann::ordered_json::array();
    for (auto& c : g->children()) kids.push_back(dumpNode(*c));
    n["children"] = std::move(kids);
  }
  return n;
}

nlohmann::ordered_json dumpChannels(const Audio& audio) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Channels count from 1 and become string keys, so with channel 3 alone in use the result has
  // the single key "3".
  for (int ch = 1; ch <= Audio::kChannels; ++ch) {
    auto info = audio.info(ch);
    if (!info.used) continue;
    out[std::to_string(ch)] = {
        {"playing", info.playing}, {"paused", info.paused}, {"volume", number(info.volume)}, {"file", info.file}};
  }
  return out;
}

void writeDump(const std::string& path, nlohmann::ordered_json state) {
  auto& rt = runtime();
  nlohmann::ordered_json d;
  d["t"] = number(rt.now());
  d["scene"] = rt.scenes.currentName();
  d["state"] = std::move(state);
  d["channels"] = rt.audio ? dumpChannels(*rt.audio) : nlohmann::ordered_json::object();
  auto display = nlohmann::ordered_json::array();
  // Bottom up: the scenes' view groups, then the objects above the scenes.
  for (auto& c : rt.scenes.stage().children()) {
    // The scene layer itself is not written: its children take its place, in order, in the one
    // top-level list.
    if (c.get() == &rt.scenes.sceneLayer()) {
      for (auto& v : rt.scenes.sceneLayer().children()) display.push_back(dumpNode(*v));
    } else {
      display.push_back(dumpNode(*c));
    }
  }
  d["display"] = std::move(display);
  std::ofstream out(path, std::ios::binary);
  out << d.dump(1) << '\n';
  // A stream that could not be opened stays failed, so this one test covers a bad path as well as
  // a failed write.
  if (!out) trace().warn("could not write dump " + path);
}

}  // namespace eng
