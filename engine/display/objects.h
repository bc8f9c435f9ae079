// Short ways to make display objects, in the engine's usual argument order.
// Each returns the object not yet inserted anywhere, unless a parent is given.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"

namespace eng {

// A picture at its natural size (pixels of the chosen variant / its factor).
std::shared_ptr<Image> newImage(const std::string& file, Group* parent = nullptr);
// A picture drawn at w × h points.
std::shared_ptr<Image> newImageRect(const std::string& file, float w, float h, Group* parent = nullptr);
std::shared_ptr<Rect> newRect(float x, float y, float w, float h, Group* parent = nullptr);
std::shared_ptr<RoundedRect> newRoundedRect(float x, float y, float w, float h, float radius, Group* parent = nullptr);
std::shared_ptr<Circle> newCircle(float x, float y, float radius, Group* parent = nullptr);
std::shared_ptr<Line> newLine(float x1, float y1, float x2, float y2, Group* parent = nullptr);
std::shared_ptr<Text> newText(const std::string& text, float x, float y, const std::string& font, float size,
                              Group* parent = nullptr, float wrapWidth = 0);
std::shared_ptr<Group> newGroup(Group* parent = nullptr);

Color rgb(int r, int g, int b, float a = 1);  // 0..255 channels

}  // namespace eng
