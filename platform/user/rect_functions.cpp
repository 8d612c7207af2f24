// Rectangle helpers: plain arithmetic on RECT.
#include "platform/user/api_rect.h"

#include "platform/user/window.h"

using platform::user::Intersect;
using platform::user::RectEmpty;

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

// Positive amounts grow the rectangle on all sides and negative amounts shrink it. For example,
// {0,0,10,10} with dx 2 and dy 0 becomes {-2,0,12,10}.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = platform::user::Offset(*rect, dx, dy);
  return TRUE;
}

// A null pointer counts as empty.
BOOL IsRectEmpty(const RECT* rect) { return !rect || RectEmpty(*rect) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* rect, POINT point) { return rect && platform::user::Contains(*rect, point) ? TRUE : FALSE; }

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  *result = Intersect(*a, *b);
  // The intersection is stored even when it is empty. Only the return value reports emptiness.
  return RectEmpty(*result) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  *result = platform::user::Union(*a, *b);
  // An empty union is normalised to all zeros before FALSE is returned.
  if (RectEmpty(*result)) *result = RECT{};
  return RectEmpty(*result) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

// What is left of a after taking b away, when that is still a rectangle; a otherwise.
BOOL SubtractRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  RECT r = *a;
  RECT cut = Intersect(*a, *b);
  if (!RectEmpty(cut)) {
    // Only a cut spanning the whole width or height can shorten the rectangle, and then only from
    // the edge it touches. For a = {0,0,10,10}: b = {0,0,10,4} gives {0,4,10,10}, while b =
    // {2,2,5,5} leaves a unchanged.
    bool full_width = cut.left <= r.left && cut.right >= r.right;
    bool full_height = cut.top <= r.top && cut.bottom >= r.bottom;
    if (full_width && cut.top <= r.top) r.top = cut.bottom;
    else if (full_width && cut.bottom >= r.bottom) r.bottom = cut.top;
    else if (full_height && cut.left <= r.left) r.left = cut.right;
    else if (full_height && cut.right >= r.right) r.right = cut.left;
  }
  // A cut covering all of a leaves r empty (for example, top is moved to bottom), so the result is
  // zeroed and FALSE is returned.
  if (RectEmpty(r)) {
    *result = RECT{};
    return FALSE;
  }
  *result = r;
  return TRUE;
}
