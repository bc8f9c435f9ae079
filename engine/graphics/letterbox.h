// Screen geometry: the 480 × 320 content area letter-boxed onto a screen of
// W × H pixels. The whole content area is visible and centred; the margins
// around it show too, so the visible edges may lie outside 0..480 × 0..320.
#pragma once

#include "engine/base/geometry.h"

namespace eng {

struct Letterbox {
  static constexpr float kContentWidth = 480, kContentHeight = 320;

  int screenWidth = 960, screenHeight = 640;  // pixels
  float scale = 2;                            // pixels per content point
  float originX = 0, originY = 0;             // content point at the screen's top-left corner (<= 0)

  static Letterbox forScreen(int width, int height);

  // Visible screen edges in content points. right() is the app's `deviceWidth`.
  float left() const { return originX; }
  float top() const { return originY; }
  float right() const { return kContentWidth - originX; }
  float bottom() const { return kContentHeight - originY; }

  // Which picture variant the content scale asks for: 1 (plain), 2 ("@2x") or 4 ("@4x").
  int imageFactor() const;

  Point toScreen(Point content) const { return {(content.x - originX) * scale, (content.y - originY) * scale}; }
  Point toContent(Point pixel) const { return {pixel.x / scale + originX, pixel.y / scale + originY}; }
  // Screen pixels <- content points, to put in front of an object's world transform.
  Affine contentToScreen() const { return Affine::scale(scale, scale) * Affine::translate(-originX, -originY); }
};

// The screen the app runs on (the live engine's, engine.h); setScreen changes it.
const Letterbox& screen();
void setScreen(int width, int height);

}  // namespace eng
