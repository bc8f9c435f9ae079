// The rules of the painting game that need no screen: which question comes
// next, which colour the brush holds, and whether it is the one asked for.
// The scene keeps one of these per entry; a test can play a thousand games.
#pragma once

#include <string>

namespace tarimbo::paint {

// Shapes: 1 square, 2 triangle, 3 circle. Colours: 1 red, 2 green, 3 blue.
// The brush colour is an offset into the twelve shape pictures: 0 white, 3 red, 6 green, 9 blue.
inline constexpr int offsetOf(int colour) { return 3 * colour; }

const std::string& shapeName(int shape);    // "square", "triangle", "circle"
const std::string& colourName(int colour);  // "red", "green", "blue"

// Sound names, without folder or suffix.
std::string questionSound(int shape, int colour);  // "squareRed"
std::string praiseSound(int shape, int colour);    // "yesSquareRed"
// The reply when the brush holds `brushColour` and `asked` was wanted: "greenNoRed".
std::string wrongColourSound(int brushColour, int asked);

class PaintRound {
 public:
  int correctAns = 1;    // the question now, 1 to 6; 7 once six are answered
  int currentShape = 0;  // asked for
  int colour1 = 0;       // colour asked for
  int colour = 3;        // the brush, as a picture offset
  bool firstRun = true;  // the first question of the entry is still to come
  int lastShape = 0, lastColour = 0;

  // Draws the next question from a generator seeded with `seed`: neither its shape
  // nor its colour is the previous question's. The first question starts with the
  // red brush; later ones keep the brush of the question before.
  void setUpQuestion(unsigned seed);
  // The brush dipped into a pot (1 red, 2 green, 3 blue).
  void dip(int colourNumber) { colour = offsetOf(colourNumber); }
  int brushColour() const { return colour / 3; }
  bool isRight() const { return colour == offsetOf(colour1); }
  // The picture number (1 to 12) of the shape in the brush's colour.
  int paintedImage() const { return currentShape + colour; }
  void answered() { ++correctAns; }
  bool over() const { return correctAns > 6; }
};

}  // namespace tarimbo::paint
