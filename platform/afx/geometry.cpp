/*
 * Out-of-line arithmetic of CSize, CPoint and CRect. Every sum and difference of coordinates goes
 * through Add and Sub, which compute in long long and wrap the result to 32 bits. Intersection and
 * union treat empty rectangles specially and leave an all-zero rectangle when nothing remains.
 */
#include "platform/afx/geometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// a + b and a - b wrapped to 32 bits, as the platform's arithmetic behaves, without the
// undefined behaviour of signed overflow.
LONG Add(LONG a, long long b) { return static_cast<LONG>(static_cast<std::uint32_t>(a + b)); }
// Example: Add(2147483647, 1) gives -2147483648, and Sub(0, -2147483648) gives -2147483648 again.
LONG Sub(LONG a, long long b) { return static_cast<LONG>(static_cast<std::uint32_t>(a - b)); }

// The same test as CRect::IsRectEmpty, for a plain RECT.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

CSize& CSize::operator+=(SIZE other) {
  cx = Add(cx, other.cx), cy = Add(cy, other.cy);
  return *this;
}

CSize& CSize::operator-=(SIZE other) {
  cx = Sub(cx, other.cx), cy = Sub(cy, other.cy);
  return *this;
}

// Through Sub, so negating the smallest value returns it unchanged instead of overflowing.
CSize CSize::operator-() const { return CSize(Sub(0, cx), Sub(0, cy)); }
CPoint CSize::operator+(POINT point) const { return CPoint(point) += *this; }
// A size minus a point gives a point, subtracted coordinate by coordinate.
CPoint CSize::operator-(POINT point) const { return CPoint(Sub(cx, point.x), Sub(cy, point.y)); }

void CPoint::Offset(int dx, int dy) { x = Add(x, dx), y = Add(y, dy); }

CPoint& CPoint::operator+=(SIZE size) { return Offset(size.cx, size.cy), *this; }
CPoint& CPoint::operator-=(SIZE size) {
  x = Sub(x, size.cx), y = Sub(y, size.cy);
  return *this;
}
CPoint& CPoint::operator+=(POINT point) { return Offset(point.x, point.y), *this; }
CPoint& CPoint::operator-=(POINT point) {
  x = Sub(x, point.x), y = Sub(y, point.y);
  return *this;
}
CSize CPoint::operator-(POINT point) const { return CSize(Sub(x, point.x), Sub(y, point.y)); }
CPoint CPoint::operator-() const { return CPoint(Sub(0, x), Sub(0, y)); }
CRect CPoint::operator+(const RECT& rect) const { return CRect(rect) + *this; }
CRect CPoint::operator-(const RECT& rect) const { return CRect(rect) - *this; }

CRect::CRect(POINT top_left, SIZE size)
    : RECT{top_left.x, top_left.y, Add(top_left.x, size.cx), Add(top_left.y, size.cy)} {}

// Negative for an inverted rectangle; a span of the whole range wraps: left -2147483648 and right
// 2147483647 give -1.
int CRect::Width() const { return Sub(right, left); }
int CRect::Height() const { return Sub(bottom, top); }

CPoint CRect::CenterPoint() const {
  // The sums are taken in 64 bits so they cannot overflow, and the division truncates toward zero:
  // left -3, right 0 give -1.
  return CPoint(static_cast<LONG>((static_cast<long long>(left) + right) / 2),
                static_cast<LONG>((static_cast<long long>(top) + bottom) / 2));
}

BOOL CRect::PtInRect(POINT point) const {
  // Right and bottom edges are excluded, so (right, top) is outside.
  return point.x >= left && point.x < right && point.y >= top && point.y < bottom ? TRUE : FALSE;
}

BOOL CRect::EqualRect(LPCRECT rect) const {
  // A null pointer compares unequal.
  return rect && left == rect->left && top == rect->top && right == rect->right && bottom == rect->bottom ? TRUE
                                                                                                          : FALSE;
}

void CRect::InflateRect(LPCRECT by) {
  if (by) InflateRect(by->left, by->top, by->right, by->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) {
  // Positive values move each edge outward; negative ones move it inward.
  left = Sub(left, l), top = Sub(top, t), right = Add(right, r), bottom = Add(bottom, b);
}

void CRect::DeflateRect(LPCRECT by) {
  if (by) DeflateRect(by->left, by->top, by->right, by->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b) {
  // The result is not normalized and may come out empty or inverted.
  left = Add(left, l), top = Add(top, t), right = Sub(right, r), bottom = Sub(bottom, b);
}

void CRect::OffsetRect(int dx, int dy) {
  left = Add(left, dx), right = Add(right, dx), top = Add(top, dy), bottom = Add(bottom, dy);
}

// Both edges move by the same amount, so width and height are kept.
void CRect::MoveToXY(int x, int y) { OffsetRect(Sub(x, left), Sub(y, top)); }

void CRect::NormalizeRect() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) {
  // Null arguments leave this rectangle unchanged. Example: (0,0,10,10) and (5,5,20,20) give
  // (5,5,10,10) and TRUE; (10,0,20,10) only touches, gives an empty overlap, then all zero and
  // FALSE.
  if (!a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // An empty or inverted input gives all zero even when the max and min of its edges would not be
  // empty.
  if (Empty(*a) || Empty(*b) || Empty(r)) r = RECT{0, 0, 0, 0};
  *this = CRect(r);
  return IsRectEmpty() ? FALSE : TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) {
  // Null arguments leave this rectangle unchanged. Example: (0,0,0,10) is empty, so with (2,2,4,4)
  // the result is (2,2,4,4).
  if (!a || !b) return FALSE;
  RECT r{0, 0, 0, 0};
  if (Empty(*a)) r = Empty(*b) ? RECT{0, 0, 0, 0} : *b;
  else if (Empty(*b)) r = *a;
  else r = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  *this = CRect(r);
  return IsRectEmpty() ? FALSE : TRUE;
}

CRect& CRect::operator&=(const RECT& rect) {
  // The copy serves as the first operand; the result, empty or not, replaces this rectangle.
  CRect self(*this);
  IntersectRect(&self, &rect);
  return *this;
}

CRect& CRect::operator|=(const RECT& rect) {
  // As operator&=, with the union in place of the intersection.
  CRect self(*this);
  UnionRect(&self, &rect);
  return *this;
}
