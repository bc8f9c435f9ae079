/*
 * Treats a missing or removed object as no overlap before comparing the two boxes.
 */
#include "games/boxes_overlap.h"

namespace tarimbo {

bool boxesOverlap(const eng::ObjectPtr& a, const eng::ObjectPtr& b) {
  if (!a || !b || a->removed() || b->removed()) return false;
  return a->contentBounds().overlaps(b->contentBounds());
}

}  // namespace tarimbo
