/*
 * Converts a picture's stored pixels to content points, so 1200 × 631 becomes 300 × 157.75, then
 * places the image in its parent and adds it to the app's list of stills.
 */
#include "shared/still_picture.h"

#include "shared/app_context.h"
#include "engine/display/objects.h"

namespace tarimbo {

std::shared_ptr<eng::Image> placeStill(eng::Group& parent, const char* name, const std::string& file,
                                       float pixelWidth, float pixelHeight, float x, float y, float alpha) {
  auto img = eng::newImageRect(file, pixelWidth / kStillPixelsPerPoint, pixelHeight / kStillPixelsPerPoint, &parent);
  img->name = name;
  img->x = x;
  img->y = y;
  img->alpha = alpha;
  app().staticImages.push_back(img);
  return img;
}

}  // namespace tarimbo
