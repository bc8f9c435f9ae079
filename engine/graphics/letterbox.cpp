#include "engine/graphics/letterbox.h"

#include <algorithm>

namespace eng {

namespace {
// Variant factors with the content scale from which each is used, largest first.
struct VariantStep {
  float minScale;
  int factor;
};
constexpr VariantStep kVariantSteps[] = {{3.0f, 4}, {1.5f, 2}};
}  // namespace

Letterbox Letterbox::forScreen(int width, int height) {
  Letterbox b;
  // A screen of no size still gives finite numbers, so nothing divides by zero later.
  b.screenWidth = std::max(1, width);
  b.screenHeight = std::max(1, height);
  b.scale = std::min(b.screenWidth / kContentWidth, b.screenHeight / kContentHeight);
  // The axis that sets the scale fits exactly: keep float noise from making its origin 1e-5.
  auto origin = [&](int pixels, float content) {
    float o = -(static_cast<float>(pixels) / b.scale - content) / 2;
    return o > -1e-3f ? 0.0f : o;
  };
  b.originX = origin(b.screenWidth, kContentWidth);
  b.originY = origin(b.screenHeight, kContentHeight);
  return b;
}

int Letterbox::imageFactor() const {
  for (const auto& step : kVariantSteps)
    if (scale >= step.minScale) return step.factor;
  return 1;
}

}  // namespace eng
