// Full-screen pictures that reach every screen edge.
//
// A full-screen picture is 570 × 380 points (or taller) centred on the content area: enough
// for 4:3 up to 3:2 screens. Wider screens (a 20:9 phone shows 711 points, 21:9 747) would
// show black beside it, so each one has a wings picture, "NAME-wings.png" beside "NAME.png":
// 760 points wide, as high as the picture, the same room drawn further out and transparent
// where the picture lies. newBackdrop places the wings just below the picture, centred on the
// same point; the picture itself keeps its size and place. Every scene that shows a
// full-screen picture makes it with newBackdrop (art/pictures/catalogue.py makes the wings of
// every picture it lists with `bg`).
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"

namespace tarimbo {

inline constexpr float kWingsWidth = 760;

// The wings' resource path: "img/page1/bg-p1.png" -> "img/page1/bg-p1-wings.png".
std::string wingsFile(const std::string& file);

// Inserts into `parent` the wings (named "backdropWings") and the picture, w × h points, both
// centred at (x, y); returns the picture. The wings go below the picture, or above it for a
// picture shown at an opacity below 1 (`translucent`): such wings are the room at that
// opacity over black, opaque, and overlap the picture's edges by a point, so the overlap
// shows the same colour on both sides instead of a line where black meets the room.
std::shared_ptr<eng::Image> newBackdrop(const std::string& file, float w, float h, float x, float y,
                                        eng::Group& parent, bool translucent = false);

}  // namespace tarimbo
