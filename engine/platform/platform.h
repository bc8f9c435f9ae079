// A frame source: the real window or the headless offscreen surface. The
// driver runs frames through it and asks it for shots; nothing else differs
// between the two.
#pragma once

#include <string>
#include <vector>

#include "engine/frame/runtime.h"

namespace eng {

class Platform {
 public:
  virtual ~Platform() = default;
  // Runs one frame with `input` (plus whatever the platform itself received) and draws it.
  virtual void frame(std::vector<InputEvent>& input) = 0;
  // Draws the current frame to a PNG file.
  virtual bool shot(const std::string& path) = 0;
  // True once the user closed the window.
  virtual bool closed() const { return false; }
};

}  // namespace eng
