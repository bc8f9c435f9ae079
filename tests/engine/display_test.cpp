#include "engine/display/display.h"

#include <gtest/gtest.h>

#include "engine/display/objects.h"

using namespace eng;

TEST(Display, TransformsAnchorsAndBoundsCompose) {
  auto g = make<Group>();
  g->x = 100;
  g->y = 50;
  g->xScale = 2;
  auto r = newRect(10, 0, 20, 10, g.get());  // centred on (10, 0) in the group
  Bounds b = r->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 100 + 2 * 0);
  EXPECT_FLOAT_EQ(b.xMax, 100 + 2 * 20);
  EXPECT_FLOAT_EQ(b.yMin, 45);
  EXPECT_FLOAT_EQ(b.yMax, 55);
  r->anchorX = 0;
  r->anchorY = 0;
  r->rotation = 90;  // clockwise on screen: the box now hangs down-left of its origin
  b = r->contentBounds();
  EXPECT_NEAR(b.xMin, 100 + 2 * 0, 1e-4);
  EXPECT_NEAR(b.xMax, 100 + 2 * 10, 1e-4);
  EXPECT_NEAR(b.yMin, 50, 1e-4);
  EXPECT_NEAR(b.yMax, 70, 1e-4);
  EXPECT_FLOAT_EQ(g->contentBounds().xMax, b.xMax);
}

TEST(Display, HandlesToRemovedObjectsAreSafe) {
  auto root = make<Group>();
  std::weak_ptr<DisplayObject> handle;
  {
    auto g = newGroup(root.get());
    auto child = newRect(0, 0, 5, 5, g.get());
    handle = child;
    child->touch = [](const TouchEvent&) { return true; };
    g->removeSelf();
    EXPECT_TRUE(child->removed());
    EXPECT_FALSE(child->touch);  // a removed object answers no more touches
    EXPECT_EQ(root->numChildren(), 0u);
  }
  // Nobody holds it any more: the handle knows.
  EXPECT_TRUE(handle.expired());
  if (auto o = handle.lock()) o->x = 1;  // the usual use does nothing
  // Removing twice, or removing what has no parent, is harmless.
  auto loose = make<Rect>();
  loose->removeSelf();
  loose->removeSelf();
  EXPECT_TRUE(loose->removed());
}

TEST(Display, InsertingMovesAnObjectAndKeepsOrder) {
  auto a = make<Group>(), b = make<Group>();
  auto r1 = newRect(0, 0, 1, 1, a.get()), r2 = newRect(0, 0, 1, 1, a.get()), r3 = newRect(0, 0, 1, 1, a.get());
  r1->toFront();
  EXPECT_EQ(a->child(2), r1);
  r3->toBack();
  EXPECT_EQ(a->child(0), r3);
  b->insert(r2);
  EXPECT_EQ(a->numChildren(), 2u);
  EXPECT_EQ(r2->parent(), b.get());
  a->insert(a);  // a group cannot hold itself
  b->insert(0, b);
  EXPECT_EQ(a->numChildren(), 2u);
}
