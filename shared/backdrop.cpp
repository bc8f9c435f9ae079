#include "shared/backdrop.h"

#include "engine/display/objects.h"

namespace tarimbo {

std::string wingsFile(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return file + "-wings";
  return file.substr(0, dot) + "-wings" + file.substr(dot);
}

std::shared_ptr<eng::Image> newBackdrop(const std::string& file, float w, float h, float x, float y,
                                        eng::Group& parent) {
  auto wings = eng::newImageRect(wingsFile(file), kWingsWidth, h, &parent);
  wings->name = "backdropWings";
  wings->isBackdrop = true;  // still pictures: the renderer keeps them in a layer
  wings->x = x;
  wings->y = y;
  auto picture = eng::newImageRect(file, w, h, &parent);
  picture->x = x;
  picture->y = y;
  picture->isBackdrop = true;
  return picture;
}

}  // namespace tarimbo
