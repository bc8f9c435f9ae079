#include "games/paint_rules.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <random>

namespace tarimbo::paint {

namespace {

const std::array<std::string, 4> kShapes{"", "square", "triangle", "circle"};
const std::array<std::string, 4> kColours{"", "red", "green", "blue"};

std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Any number outside 1 to 3 becomes 0, the unused slot, so the name lookups stay inside their
// four-entry tables: 7 gives index 0.
int clamp13(int v) { return v < 1 || v > 3 ? 0 : v; }

// Uniform on 1..3 from the generator's 32-bit draws: multiply and shift, drawing again for
// the few that would bias it (Lemire's method). Written out because each standard library's
// uniform_int_distribution draws its own way, and the same seed must ask the same question
// everywhere; this is the draw GCC's library makes.
int draw1to3(std::mt19937& rng) {
  constexpr std::uint32_t range = 3;
  std::uint64_t product = std::uint64_t{rng()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
    while (low < threshold) {
      product = std::uint64_t{rng()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return 1 + static_cast<int>(product >> 32);
}

// Uniform on 1..3, drawn again while it equals `last`.
int drawOtherThan(std::mt19937& rng, int last) {
  int v;
  do v = draw1to3(rng);
  while (v == last);
  return v;
}

}  // namespace

const std::string& shapeName(int shape) { return kShapes[clamp13(shape)]; }
const std::string& colourName(int colour) { return kColours[clamp13(colour)]; }

std::string questionSound(int shape, int colour) { return shapeName(shape) + capitalised(colourName(colour)); }
std::string praiseSound(int shape, int colour) { return "yes" + capitalised(questionSound(shape, colour)); }
std::string wrongColourSound(int brushColour, int asked) {
  return colourName(brushColour) + "No" + capitalised(colourName(asked));
}

void PaintRound::setUpQuestion(unsigned seed) {
  std::mt19937 rng(seed);
  // `lastShape` starts at 0, which is never drawn, so the first question can have any shape.
  currentShape = drawOtherThan(rng, lastShape);
  lastShape = currentShape;
  colour1 = drawOtherThan(rng, lastColour);
  lastColour = colour1;
  if (firstRun) colour = offsetOf(1);
  firstRun = false;
}

}  // namespace tarimbo::paint
