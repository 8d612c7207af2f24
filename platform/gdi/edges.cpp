// 3-D edges and frame controls (push buttons, check boxes, radio buttons, scroll and
// combo arrows) in the classic look, scaled to the rectangle they are given; maps to
// rectangle fills in the system colours.
#include <algorithm>
#include <cmath>

#include "platform/gdi/raster.h"
#include "platform/gdi/user_draw.h"

using namespace platform::gdi;

namespace {

void Fill(DeviceContext& dc, int left, int top, int right, int bottom, int color_index) {
  // Empty or inverted rectangles draw nothing; the coordinates are logical and go through ToTarget
  // before the fill.
  if (right <= left || bottom <= top) return;
  RECT r = dc.ToTarget(RECT{left, top, right, bottom});
  FillTargetRect(dc, r, SolidPaint(dc, GetSysColor(color_index)), R2_COPYPEN);
}

// One ring of an edge: top and left in one colour, then bottom and right in the other,
// which owns the far corners.
void Ring(DeviceContext& dc, const RECT& r, UINT flags, int top_left, int bottom_right) {
  // For a 4 x 4 rectangle at the origin, the top row covers x 0 to 2 and the left column covers y
  // 0 to 2, while the right column and bottom row run the full length and so take the top-right
  // and bottom-left corners.
  if (flags & BF_TOP) Fill(dc, r.left, r.top, r.right - 1, r.top + 1, top_left);
  if (flags & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, top_left);
  if (flags & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottom_right);
  if (flags & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottom_right);
}

RECT Shrink(RECT r, UINT flags) {
  // Only the flagged sides move, each by one pixel, so an edge drawn on fewer sides keeps the full
  // interior on the others.
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
  return r;
}

bool DrawEdgeOn(DeviceContext& dc, RECT* rect, UINT edge, UINT flags) {
  RECT r = *rect;
  int outer_tl = 0, outer_br = 0, inner_tl = 0, inner_br = 0;
  // BF_MONO, then BF_FLAT, override the edge bits entirely. Otherwise, when both raised and sunken
  // bits are set, the sunken one wins because it is assigned later. A ring with no bit set keeps
  // colour index 0.
  if (flags & BF_MONO) {
    outer_tl = outer_br = COLOR_WINDOWFRAME;
    inner_tl = inner_br = COLOR_WINDOW;
  } else if (flags & BF_FLAT) {
    outer_tl = outer_br = COLOR_3DSHADOW;
    inner_tl = inner_br = COLOR_BTNFACE;
  } else {
    // BF_SOFT swaps which of the light colours the raised outer ring uses, and which of the dark
    // ones the sunken outer ring uses.
    if (edge & BDR_RAISEDOUTER) outer_tl = (flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT, outer_br = COLOR_3DDKSHADOW;
    if (edge & BDR_SUNKENOUTER) outer_tl = (flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, outer_br = COLOR_3DHILIGHT;
    if (edge & BDR_RAISEDINNER) inner_tl = (flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT, inner_br = COLOR_3DSHADOW;
    if (edge & BDR_SUNKENINNER) inner_tl = (flags & BF_SOFT) ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, inner_br = COLOR_3DLIGHT;
  }
  if (edge & BDR_OUTER) {
    Ring(dc, r, flags, outer_tl, outer_br);
    r = Shrink(r, flags);
  }
  if (edge & BDR_INNER) {
    Ring(dc, r, flags, inner_tl, inner_br);
    r = Shrink(r, flags);
  }
  // The interior left after the rings is filled with the window colour in mono mode and with the
  // button face otherwise.
  if (flags & BF_MIDDLE) Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  // Without BF_ADJUST the caller's rectangle is left untouched; the function always reports
  // success.
  if (flags & BF_ADJUST) *rect = r;
  return true;
}

// The largest square centred in the rectangle.
RECT CentredSquare(const RECT& r) {
  // A 20 x 12 rectangle gives a 12-pixel square shifted 4 pixels right, with no vertical offset.
  int size = std::min(r.right - r.left, r.bottom - r.top);
  int left = r.left + (r.right - r.left - size) / 2;
  int top = r.top + (r.bottom - r.top - size) / 2;
  return RECT{left, top, left + size, top + size};
}

void DrawCheckBox(DeviceContext& dc, const RECT& rect, UINT state) {
  RECT box = CentredSquare(rect);
  DrawEdgeOn(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
  // Inactive or pushed boxes get a button-face interior instead of the window colour.
  Fill(dc, box.left, box.top, box.right, box.bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  if (!(state & DFCS_CHECKED)) return;
  // The classic tick on a 9 x 9 interior, scaled to this one.
  static const int kTop[7] = {3, 4, 5, 4, 3, 2, 1};
  // For an 18-pixel interior s is 2, so column 0 spans x 2 to 4 and y 6 to 12.
  double s = (box.right - box.left) / 9.0;
  // Three-state boxes draw their tick grey, like inactive ones.
  int color = (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  for (int i = 0; i < 7; ++i) {
    auto at = [&](double v) { return static_cast<int>(std::lround(v * s)); };
    Fill(dc, box.left + at(1 + i), box.top + at(kTop[i]), box.left + at(2 + i), box.top + at(kTop[i] + 3), color);
  }
}

void DrawRadio(DeviceContext& dc, const RECT& rect, UINT state) {
  RECT box = CentredSquare(rect);
  int size = box.right - box.left;
  double r = size / 2.0;
  bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
  // Each pixel is classified by the distance of its centre from the square's centre. The outer
  // one-pixel ring and the next one are split by the diagonal dx + dy = 0 into shadow and light
  // halves, and a checked button gets a dot of radius r / 3.
  int dot = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - r;
      double dy = y + 0.5 - r;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      bool upper_left = dx + dy < 0;
      int color;
      if (d > r - 1) color = upper_left ? COLOR_3DSHADOW : COLOR_3DHILIGHT;
      else if (d > r - 2) color = upper_left ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
      else if ((state & DFCS_CHECKED) && d <= r / 3.0) color = dot;
      else color = grey ? COLOR_BTNFACE : COLOR_WINDOW;
      // The circle is drawn one Fill per pixel.
      Fill(dc, box.left + x, box.top + y, box.left + x + 1, box.top + y + 1, color);
    }
  }
}

void DrawPushFrame(DeviceContext& dc, RECT rect, UINT state) {
  if (state & DFCS_FLAT) {
    // BF_FLAT overrides the sunken colours; BDR_SUNKENOUTER still limits the drawing to a single
    // ring.
    DrawEdgeOn(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    DrawEdgeOn(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Fill(dc, rect.left, rect.top, rect.right, rect.bottom, COLOR_BTNFACE);
    if (!(state & DFCS_CHECKED)) return;
    // A checked face is dithered with the highlight colour.
    for (int y = rect.top; y < rect.bottom; ++y) {
      // Each row starts one column later than the one above, which gives a checkerboard of
      // highlight pixels.
      for (int x = rect.left + ((y - rect.top) & 1); x < rect.right; x += 2) Fill(dc, x, y, x + 1, y + 1, COLOR_3DHILIGHT);
    }
  } else {
    DrawEdgeOn(dc, &rect, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
  }
}

void DrawArrow(DeviceContext& dc, const RECT& rect, UINT state) {
  // The low four bits select which arrow to draw.
  UINT kind = state & 0xF;
  // Only the pushed and flat bits reach the frame, so a scroll arrow is never drawn with a checked
  // face.
  DrawPushFrame(dc, rect, state & (DFCS_PUSHED | DFCS_FLAT));
  int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
  // The triangle has a quarter of the shorter side in rows, at least 1; a 16-pixel button gives 4
  // rows.
  int n = std::max(1, size / 4);
  // Pushed arrows move one pixel right and down, along with the sunken frame.
  int shift = (state & DFCS_PUSHED) ? 1 : 0;
  int cx = (rect.left + rect.right) / 2 + shift;
  int cy = (rect.top + rect.bottom) / 2 + shift;
  // Row k of the triangle, from its tip: k spans on each side of the axis for up and left
  // arrows, n - 1 - k for down and right ones.
  auto draw = [&](int offset, int color) {
    for (int k = 0; k < n; ++k) {
      int half = (kind == DFCS_SCROLLUP || kind == DFCS_SCROLLLEFT) ? k : n - 1 - k;
      // Subtracting n / 2 centres the rows on the button centre; with n 4 they lie at offsets -2
      // to 1.
      int along = k - n / 2 + offset;
      if (kind == DFCS_SCROLLLEFT || kind == DFCS_SCROLLRIGHT) {
        Fill(dc, cx + along, cy - half + offset, cx + along + 1, cy + half + 1 + offset, color);
      } else {
        Fill(dc, cx - half + offset, cy + along, cx + half + 1 + offset, cy + along + 1, color);
      }
    }
  };
  if (state & DFCS_INACTIVE) {
    // An inactive arrow is a highlight copy shifted one pixel, overdrawn by the grey arrow, which
    // gives an embossed look.
    draw(1, COLOR_3DHILIGHT);
    draw(0, COLOR_GRAYTEXT);
  } else {
    draw(0, COLOR_BTNTEXT);
  }
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  auto dc = LookupDc(hdc);
  // Fails on an unknown DC or a null rectangle.
  if (!dc || !rect) return FALSE;
  return DrawEdgeOn(*dc, rect, edge, flags);
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  if (type == DFC_SCROLL) {
    DrawArrow(*dc, *rect, state);
    return TRUE;
  }
  // Scroll arrows are handled above; any type other than those and buttons sets
  // ERROR_INVALID_PARAMETER.
  if (type != DFC_BUTTON) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // Push is tested before radio, and any other button state draws a check box.
  if (state & DFCS_BUTTONPUSH) {
    DrawPushFrame(*dc, *rect, state);
  } else if (state & DFCS_BUTTONRADIO) {
    DrawRadio(*dc, *rect, state);
  } else {
    DrawCheckBox(*dc, *rect, state);
  }
  return TRUE;
}
