// PointInRect, the one hit rule of the toolkit (elements, scroll-bar parts,
// list cells): left and top edges inside, right and bottom edges outside,
// with the float tolerance of 1e-7.
#include "ui/core/GdiPlus.h"

#include <gtest/gtest.h>

namespace {

constexpr double kWithinTolerance = 5e-8;  // closer to an edge than 1e-7: counts as on it
constexpr double kBeyondTolerance = 1e-6;  // farther than 1e-7: clearly on one side

TEST(PointInRectTest, EdgesAndTolerance) {
  const RectF rect(10, 20, 30, 40);  // right edge 40, bottom edge 60
  struct Row {
    const char* what;
    double x, y;
    bool inside;
  };
  const Row rows[] = {
      {"centre", 25, 40, true},
      {"on the left edge", 10, 40, true},
      {"on the top edge", 25, 20, true},
      {"on the right edge", 40, 40, false},
      {"on the bottom edge", 25, 60, false},
      {"top-left corner", 10, 20, true},
      {"top-right corner", 40, 20, false},
      {"bottom-left corner", 10, 60, false},
      {"bottom-right corner", 40, 60, false},
      {"just outside the left edge", 10 - kBeyondTolerance, 40, false},
      {"within tolerance outside the left edge", 10 - kWithinTolerance, 40, true},
      {"just inside the left edge", 10 + kBeyondTolerance, 40, true},
      {"just outside the top edge", 25, 20 - kBeyondTolerance, false},
      {"within tolerance outside the top edge", 25, 20 - kWithinTolerance, true},
      {"just inside the right edge", 40 - kBeyondTolerance, 40, true},
      {"within tolerance inside the right edge", 40 - kWithinTolerance, 40, false},
      {"just outside the right edge", 40 + kBeyondTolerance, 40, false},
      {"just inside the bottom edge", 25, 60 - kBeyondTolerance, true},
      {"within tolerance inside the bottom edge", 25, 60 - kWithinTolerance, false},
      {"just outside the bottom edge", 25, 60 + kBeyondTolerance, false},
  };
  for (const Row& row : rows) EXPECT_EQ(PointInRect(rect, row.x, row.y), row.inside) << row.what;
}

TEST(PointInRectTest, AnEmptyRectangleHoldsNoPoint) {
  struct Row {
    const char* what;
    RectF rect;
    double x, y;
  };
  const Row rows[] = {
      {"no width, at its left edge", RectF(10, 20, 0, 40), 10, 30},
      {"no height, at its top edge", RectF(10, 20, 30, 0), 25, 20},
      {"no size, at its origin", RectF(5, 5, 0, 0), 5, 5},
      {"negative width, between its edges", RectF(10, 20, -4, 40), 8, 30},
  };
  for (const Row& row : rows) EXPECT_FALSE(PointInRect(row.rect, row.x, row.y)) << row.what;
}

// Two rectangles that share an edge, side by side and one above the other,
// at a fractional position: every point on the shared edge, and within the
// tolerance on either side of it, is in exactly one of them.
TEST(PointInRectTest, APointOnASharedEdgeIsInExactlyOneRectangle) {
  struct Pair {
    const char* what;
    RectF first, second;
    bool vertical;  // the shared edge is vertical (side by side)
  };
  const Pair pairs[] = {
      {"side by side", RectF(0.5f, 0, 9.75f, 10), RectF(10.25f, 0, 5, 10), true},
      {"one above the other", RectF(0, 0.5f, 10, 9.75f), RectF(0, 10.25f, 10, 5), false},
  };
  constexpr double kEdge = 10.25;
  for (const Pair& pair : pairs) {
    for (const double offset : {0.0, -kWithinTolerance, kWithinTolerance}) {
      for (const double along : {0.0, 2.5, 9.5}) {
        const double x = pair.vertical ? kEdge + offset : along;
        const double y = pair.vertical ? along : kEdge + offset;
        const int holders = PointInRect(pair.first, x, y) + PointInRect(pair.second, x, y);
        EXPECT_EQ(holders, 1) << pair.what << " at " << x << "," << y;
        EXPECT_TRUE(PointInRect(pair.second, x, y)) << pair.what << ": the edge belongs to the later rectangle";
      }
    }
  }
}

}  // namespace
