// The rows of the shape-tracing game: a row that the game would read past, or
// that lights a side twice and another never, is caught here, not by a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "games/shape_tracing.h"

namespace {

using tarimbo::tracing::ShapeTracing;

bool isOrderOf(std::vector<int> order, size_t n) {
  std::vector<int> all(n);
  std::iota(all.begin(), all.end(), 0);
  std::sort(order.begin(), order.end());
  return order == all;
}

}  // namespace

TEST(ShapeTracingRows, EveryPartIsShownOnceAndCountedOnce) {
  const struct {
    const char* scene;
    const ShapeTracing& row;
  } rows[] = {{"square", tarimbo::tracing::kSquareTracing}, {"triangle", tarimbo::tracing::kTriangleTracing}};
  for (auto& [scene, t] : rows) {
    SCOPED_TRACE(scene);
    EXPECT_FALSE(t.sides.empty());
    EXPECT_TRUE(isOrderOf(t.lightOrder, t.sides.size()));
    EXPECT_TRUE(isOrderOf(t.showOrder, t.corners.size()));
    EXPECT_EQ(t.sideCounts.size(), t.sides.size());
    EXPECT_EQ(t.cornerCounts.size(), t.corners.size());
  }
}
