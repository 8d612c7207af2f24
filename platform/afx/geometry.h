// CSize, CPoint and CRect: the class library's geometry classes over SIZE, POINT and RECT.
// A rectangle excludes its right and bottom edges; it is empty when its width or height is
// not positive. Arithmetic wraps around at the ends of the 32-bit range instead of being
// undefined.
#pragma once

#include "platform/types/wintypes.h"

// Declared ahead because CSize and CPoint operators return CPoint and CRect.
class CPoint;
class CRect;

// Derives from SIZE and adds no fields, so it can be passed wherever a SIZE is expected.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  // Implicit, so plain SIZE values mix freely with CSize in the operators below.
  CSize(SIZE size) : SIZE(size) {}
  // Explicit: a POINT becomes a size only when written out.
  explicit CSize(POINT point) : SIZE{point.x, point.y} {}

  void SetSize(int cx_, int cy_) { cx = cx_, cy = cy_; }

  bool operator==(SIZE other) const { return cx == other.cx && cy == other.cy; }
  bool operator!=(SIZE other) const { return !(*this == other); }
  CSize& operator+=(SIZE other);
  CSize& operator-=(SIZE other);
  // Built on the compound operators, so the result wraps like them.
  CSize operator+(SIZE other) const { return CSize(*this) += other; }
  CSize operator-(SIZE other) const { return CSize(*this) -= other; }
  CSize operator-() const;
  CPoint operator+(POINT point) const;
  CPoint operator-(POINT point) const;
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT point) : POINT(point) {}
  explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}

  void SetPoint(int x_, int y_) { x = x_, y = y_; }
  void Offset(int dx, int dy);
  void Offset(POINT point) { Offset(point.x, point.y); }
  void Offset(SIZE size) { Offset(size.cx, size.cy); }

  bool operator==(POINT other) const { return x == other.x && y == other.y; }
  bool operator!=(POINT other) const { return !(*this == other); }
  CPoint& operator+=(SIZE size);
  CPoint& operator-=(SIZE size);
  CPoint& operator+=(POINT point);
  CPoint& operator-=(POINT point);
  CPoint operator+(SIZE size) const { return CPoint(*this) += size; }
  CPoint operator-(SIZE size) const { return CPoint(*this) -= size; }
  CPoint operator+(POINT point) const { return CPoint(*this) += point; }
  CSize operator-(POINT point) const;
  CPoint operator-() const;
  CRect operator+(const RECT& rect) const;
  CRect operator-(const RECT& rect) const;
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  // A null pointer gives the all-zero rectangle.
  explicit CRect(LPCRECT rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
  CRect(POINT top_left, SIZE size);
  // The corners are taken as given and not normalized.
  CRect(POINT top_left, POINT bottom_right) : RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y} {}

  int Width() const;
  int Height() const;
  // An inverted rectangle gives negative parts.
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const;
  // Lets a CRect be passed wherever LPRECT or LPCRECT is expected, including to its own
  // IntersectRect and UnionRect.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // An inverted rectangle counts as empty.
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  // Null is all zero, which differs from empty: (5,5,5,5) is empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const;
  BOOL EqualRect(LPCRECT rect) const;

  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRect(POINT top_left, POINT bottom_right) { *this = CRect(top_left, bottom_right); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  // A null pointer leaves the rectangle unchanged.
  void CopyRect(LPCRECT rect) {
    if (rect) *this = CRect(*rect);
  }

  // On (0,0,10,10), InflateRect(2, 3) gives (-2,-3,12,13).
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  void InflateRect(LPCRECT by);
  void InflateRect(int l, int t, int r, int b);
  void DeflateRect(int dx, int dy) { DeflateRect(dx, dy, dx, dy); }
  void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
  void DeflateRect(LPCRECT by);
  void DeflateRect(int l, int t, int r, int b);
  void OffsetRect(int dx, int dy);
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void MoveToXY(int x, int y);
  void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
  // Keeps top and the size; MoveToY keeps left.
  void MoveToX(int x) { MoveToXY(x, top); }
  void MoveToY(int y) { MoveToXY(left, y); }
  // Swaps the edges where right < left or bottom < top.
  void NormalizeRect();

  // FALSE, and this rectangle empty (all zero), when a and b do not overlap.
  BOOL IntersectRect(LPCRECT a, LPCRECT b);
  // The smallest rectangle holding both; empty ones are left out. FALSE when it is empty.
  BOOL UnionRect(LPCRECT a, LPCRECT b);

  bool operator==(const RECT& rect) const { return EqualRect(&rect) != FALSE; }
  bool operator!=(const RECT& rect) const { return !(*this == rect); }
  CRect& operator+=(POINT point) { return OffsetRect(point), *this; }
  CRect& operator+=(SIZE size) { return OffsetRect(size), *this; }
  // With a rectangle, + and += inflate by its four values and - and -= deflate; they are not union
  // or intersection.
  CRect& operator+=(LPCRECT by) { return InflateRect(by), *this; }
  CRect& operator-=(POINT point) { return OffsetRect(-point.x, -point.y), *this; }
  CRect& operator-=(SIZE size) { return OffsetRect(-size.cx, -size.cy), *this; }
  CRect& operator-=(LPCRECT by) { return DeflateRect(by), *this; }
  // Intersection and union in place; an empty intersection leaves all zero.
  CRect& operator&=(const RECT& rect);
  CRect& operator|=(const RECT& rect);
  CRect operator+(POINT point) const { return CRect(*this) += point; }
  CRect operator+(SIZE size) const { return CRect(*this) += size; }
  CRect operator+(LPCRECT by) const { return CRect(*this) += by; }
  CRect operator-(POINT point) const { return CRect(*this) -= point; }
  CRect operator-(SIZE size) const { return CRect(*this) -= size; }
  CRect operator-(LPCRECT by) const { return CRect(*this) -= by; }
  // Work on a copy, so this rectangle is unchanged.
  CRect operator&(const RECT& rect) const { return CRect(*this) &= rect; }
  CRect operator|(const RECT& rect) const { return CRect(*this) |= rect; }
};
