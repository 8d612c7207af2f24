// CSize, CPoint and CRect arithmetic, with empty and inverted rectangles.
#include "platform/afx/geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(GeometryTest, RectangleMeasures) {
  CRect r(10, 20, 40, 80);
  EXPECT_EQ(r.Width(), 30);
  EXPECT_EQ(r.Height(), 60);
  EXPECT_EQ(r.Size(), CSize(30, 60));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), CPoint(40, 80));
  // CenterPoint is the midpoint of each edge pair: (10+40)/2 = 25 and (20+80)/2 = 50.
  EXPECT_EQ(r.CenterPoint(), CPoint(25, 50));
  // The point-and-size constructor adds the size to the point: 1+3 = 4 and 2+4 = 6.
  EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
  EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1)) << "rounds towards zero";

  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(40, 20))) << "the right edge is outside";
  EXPECT_FALSE(r.PtInRect(CPoint(10, 80))) << "the bottom edge is outside";

  struct Case {
    CRect rect;
    BOOL empty, null;
  };
  // IsRectEmpty holds for zero width or height and for inverted rectangles, while IsRectNull needs
  // all four coordinates zero; the INT_MIN to INT_MAX case, whose width overflows int, must still
  // count as non-empty.
  for (const Case& c : {Case{CRect(), TRUE, TRUE}, Case{CRect(5, 5, 5, 9), TRUE, FALSE},
                        Case{CRect(5, 9, 1, 2), TRUE, FALSE}, Case{CRect(0, 0, 1, 1), FALSE, FALSE},
                        Case{CRect(INT_MIN, 0, INT_MAX, 1), FALSE, FALSE}}) {
    EXPECT_EQ(c.rect.IsRectEmpty(), c.empty) << c.rect.left << "," << c.rect.right;
    EXPECT_EQ(c.rect.IsRectNull(), c.null);
  }
}

TEST(GeometryTest, MovingAndResizing) {
  CRect r(10, 20, 40, 80);
  r.OffsetRect(5, -5);
  EXPECT_EQ(r, CRect(15, 15, 45, 75));
  // Each side moves outward: 15-2 = 13, 15-3 = 12, 45+2 = 47, 75+3 = 78.
  r.InflateRect(2, 3);
  EXPECT_EQ(r, CRect(13, 12, 47, 78));
  // The four amounts apply to left, top, right and bottom in turn: 13+1 = 14, 12+2 = 14, 47-3 =
  // 44, 78-4 = 74.
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(14, 14, 44, 74));
  r.MoveToXY(0, 0);
  EXPECT_EQ(r, CRect(0, 0, 30, 60));
  // Adding a point offsets by it and subtracting a size offsets by its negation: 0+1-2 = -1 and
  // 30+1-2 = 29.
  r += CPoint(1, 1);
  r -= CSize(2, 2);
  EXPECT_EQ(r, CRect(-1, -1, 29, 59));

  CRect inverted(40, 80, 10, 20);
  inverted.NormalizeRect();
  EXPECT_EQ(inverted, CRect(10, 20, 40, 80));
  inverted.SetRectEmpty();
  EXPECT_TRUE(inverted.IsRectNull());

  CRect edge(INT_MAX - 1, 0, INT_MAX, 1);
  edge.OffsetRect(5, 0);  // wraps instead of being undefined
  EXPECT_EQ(edge.Width(), 1);

  CPoint p(3, 4);
  p.Offset(CSize(1, 1));
  EXPECT_EQ(p, CPoint(4, 5));
  EXPECT_EQ(p - CPoint(1, 2), CSize(3, 3));
  EXPECT_EQ(-p, CPoint(-4, -5));
  EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
}

TEST(GeometryTest, IntersectionAndUnion) {
  struct Case {
    CRect a, b, intersection, union_;
  };
  const Case cases[] = {
      {CRect(0, 0, 10, 10), CRect(5, 5, 20, 20), CRect(5, 5, 10, 10), CRect(0, 0, 20, 20)},
      {CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), CRect(), CRect(0, 0, 20, 10)},  // touching only
      {CRect(0, 0, 10, 10), CRect(), CRect(), CRect(0, 0, 10, 10)},               // empty ones are left out
      {CRect(3, 3, 3, 9), CRect(5, 5, 6, 6), CRect(), CRect(5, 5, 6, 6)},
      {CRect(), CRect(1, 1, 1, 1), CRect(), CRect()},
  };
  for (const Case& c : cases) {
    CRect r(7, 7, 8, 8);
    // r starts non-empty so each case shows that IntersectRect and UnionRect overwrite it, empty
    // results included, and return whether the result is non-empty.
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), !c.intersection.IsRectEmpty());
    EXPECT_EQ(r, c.intersection);
    EXPECT_EQ(r.UnionRect(&c.a, &c.b), !c.union_.IsRectEmpty());
    EXPECT_EQ(r, c.union_);
    EXPECT_EQ(c.a & c.b, c.intersection);
    EXPECT_EQ(c.a | c.b, c.union_);
  }
  CRect r;
  // A null source pointer makes IntersectRect return FALSE.
  EXPECT_FALSE(r.IntersectRect(nullptr, &cases[0].a));
}

}  // namespace
