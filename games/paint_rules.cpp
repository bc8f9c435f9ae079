/*
 * Builds sound names from shape and colour numbers, and draws the questions of a `PaintRound`. The
 * names are joined from two lookup tables. The draws remember the last shape and colour, so
 * neither repeats in the next question.
 */
#include "games/paint_rules.h"

#include <array>
#include <cctype>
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

// Uniform on 1..3, drawn again while it equals `last`.
int drawOtherThan(std::mt19937& rng, int last) {
  std::uniform_int_distribution<int> pick(1, 3);
  int v;
  do v = pick(rng);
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
