/*
 * Builds a full-screen picture together with its wider wings picture, whose path is derived from
 * the picture's own.
 */
#include "shared/backdrop.h"

#include "engine/display/objects.h"

namespace tarimbo {

std::string wingsFile(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return file + "-wings";
  return file.substr(0, dot) + "-wings" + file.substr(dot);
}

std::shared_ptr<eng::Image> newBackdrop(const std::string& file, float w, float h, float x, float y,
                                        eng::Group& parent, bool translucent) {
  auto place = [&](const std::string& f, float width) {
    auto image = eng::newImageRect(f, width, h, &parent);
    image->isBackdrop = true;  // still pictures: the renderer keeps them in a layer
    image->x = x;
    image->y = y;
    return image;
  };
  std::shared_ptr<eng::Image> picture;
  // Later children of a group are drawn over earlier ones, so inserting the picture before or
  // after the wings decides which of them covers the other.
  if (translucent) picture = place(file, w);
  place(wingsFile(file), kWingsWidth)->name = "backdropWings";
  if (!translucent) picture = place(file, w);
  return picture;
}

}  // namespace tarimbo
