/*
 * Draws the list's special cells (plain text, progress bar, range bar, checkbox and combo box)
 * straight onto a device context with GDI calls. It works from the rectangle, cell data and
 * colours the caller passes in. Every temporary pen, brush or font is selected through
 * SelectScope, whose destructor puts back the object it replaced, so the painters leave the DC's
 * selections as they found them. They do change its text colour and background mode.
 * FormatProgressText checks a caller's format before it reaches CString::Format, so the format
 * never asks for more than the one integer it is given.
 */
#include "mfcctrls/xlistctrl/xlistctrl_painters.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "common/log/log.h"
#include "platform/gdi/user_draw.h"

namespace xlist {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kProgressWell = RGB(224, 224, 224);

void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

// A GDI object selected for the lifetime of the scope; by handle, so no temporary
// wrapper of the object it replaces is made.
class SelectScope {
 public:
  SelectScope(CDC* pDC, HGDIOBJ object) : m_dc(pDC), m_old(pDC->SelectObject(object)) {}
  ~SelectScope() { m_dc->SelectObject(m_old); }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  CDC* m_dc;
  HGDIOBJ m_old;
};

// A solid 1-pixel pen selected for the lifetime of the object.
class PenScope {
 public:
  // m_pen is declared before m_select, so the pen exists before it is selected. Members are
  // destroyed in reverse order, so it is deselected before it is deleted.
  PenScope(CDC* pDC, COLORREF color) : m_pen(PS_SOLID, 1, color), m_select(pDC, m_pen.GetSafeHandle()) {}

 private:
  CPen m_pen;
  SelectScope m_select;
};

// SaveDC/RestoreDC undo both the narrower clip region and the text colour, so each progress-text
// pass clips to its own part without affecting later drawing.
void DrawClippedText(CDC* pDC, const CString& text, CRect rect, const CRect& clip, COLORREF color, UINT format) {
  int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&clip);
  pDC->SetTextColor(color);
  pDC->DrawText(text, &rect, format);
  pDC->RestoreDC(saved);
}

// Parses one "%[flags][width](d|i|u)" at format[i] (just after the '%'); the index after it or npos.
size_t IntegerConversionEnd(const std::string& format, size_t i) {
  while (i < format.size() && std::string("-+ 0#").find(format[i]) != std::string::npos) ++i;
  // At most three width digits are taken. In "%05d" the '0' is a flag, '5' the width and 'd' ends
  // it. "%1234d" stops at '4' and is refused, as is a length modifier such as "%ld".
  size_t digits = 0;
  while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) && digits < 3) ++i, ++digits;
  if (i < format.size() && (format[i] == 'd' || format[i] == 'i' || format[i] == 'u')) return i + 1;
  return std::string::npos;
}

bool IsSafeProgressFormat(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // "%%" is a literal percent sign that takes no argument, so both characters are skipped.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t end = IntegerConversionEnd(format, i + 1);
    // A second conversion fails the whole format: "%d of %d" is refused, while "Done %d%%" passes.
    if (end == std::string::npos || ++conversions > 1) return false;
    // i lands on the conversion letter and the loop's ++i moves past it.
    i = end - 1;
  }
  // A format with no conversion also passes: "Busy" prints as it is, and printf-style formatting
  // ignores the unused integer.
  return conversions <= 1;
}

}  // namespace

CString FormatProgressText(const CString& format, int nPercent) {
  // An empty or refused format falls back to "%d%%", so 42 gives "42%".
  std::string fmt = format.IsEmpty() || !IsSafeProgressFormat(static_cast<LPCTSTR>(format)) ? "%d%%"
                                                                                            : static_cast<LPCTSTR>(format);
  CString text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  text.Format(fmt.c_str(), nPercent);
#pragma GCC diagnostic pop
  return text;
}

void PaintCellText(CDC* pDC, const CRect& rect, const char* text, COLORREF crText, COLORREF crBkgnd, UINT nJustify,
                   BOOL bBold, BOOL bEllipsis) {
  // An empty rectangle is not even filled.
  if (rect.IsRectEmpty()) return;
  pDC->FillSolidRect(&rect, crBkgnd);
  // With no text the cell is only filled with crBkgnd.
  if (!text || !*text) return;
  UINT format = DT_VCENTER | DT_SINGLELINE | nJustify;
  if (bEllipsis) format |= DT_END_ELLIPSIS;
  CFont bold;
  if (bBold) {
    LOGFONT lf{};
    // The bold font copies every attribute of the DC's current font except the weight. If that
    // font cannot be read, the text is drawn in the current font, not bold.
    HGDIOBJ current = ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT);
    if (current && ::GetObjectA(current, sizeof(lf), &lf) == sizeof(lf)) {
      lf.lfWeight = 700;
      bold.CreateFontIndirect(&lf);
    }
  }
  // Declared after bold so it is destroyed first: the previous font is reselected before the CFont
  // deletes the bold one.
  std::optional<SelectScope> bold_font;
  if (bold.GetSafeHandle()) bold_font.emplace(pDC, bold.GetSafeHandle());
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBkgnd);
  // DrawText takes a writable rectangle, so a copy of the const one is passed.
  CRect area = rect;
  pDC->DrawText(text, -1, &area, format);
}

void PaintProgress(CDC* pDC, CRect rect, const XLISTCTRLDATA& cell, COLORREF crText, COLORREF crBkgnd,
                   const XListColors& colors) {
  // Insets the frame by one pixel at the bottom and left and two at the right.
  rect.bottom -= 1;
  rect.left += 1;
  rect.right -= 2;
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  {
    PenScope pen(pDC, colors.crBtnShadow);
    // LineTo stops one pixel short of its end point. The bottom edge therefore runs to R+1 to
    // cover the corner pixel (R, B), which the right-hand line leaves out.
    Line(pDC, L, B, R + 1, B);
    Line(pDC, L, T, R, T);
    Line(pDC, L, T, L, B);
    Line(pDC, R, T, R, B);
  }
  CRect well(L + 1, T + 1, R, B);
  pDC->FillSolidRect(&well, kProgressWell);
  {
    // Black top and left lines inside the shadow frame give the well its sunken look.
    PenScope pen(pDC, kBlack);
    Line(pDC, L + 1, T + 1, R, T + 1);
    Line(pDC, L + 1, T + 1, L + 1, B);
  }
  // Zero or negative progress shows only the empty well, without text.
  if (cell.nProgress <= 0) return;
  CRect bar(L + 2, T + 2, R, B);
  // The width is an integer percentage of the bar: a 100-pixel bar at 37 percent fills 37 pixels,
  // and a 150-pixel bar at 33 percent fills 49.
  int filled_width = bar.Width() * cell.nProgress / 100;
  CRect filled(bar.left, bar.top, bar.left + filled_width, bar.bottom);
  // empty is used only to clip the second text pass.
  CRect empty(filled.right + 1, bar.top, bar.right, bar.bottom);
  pDC->FillSolidRect(&filled, colors.crHighLight);
  if (!cell.bProgressText) return;
  CString text = FormatProgressText(cell.strProgressFormat, cell.nProgress);
  CRect text_rect = rect;
  text_rect.DeflateRect(1, 1);
  text_rect.top += 1;
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  pDC->SetBkMode(TRANSPARENT);
  // The text is drawn twice over the same rectangle, each time clipped to one part. Characters
  // crossing the fill edge therefore change colour there: crBkgnd over the filled part, crText
  // over the rest.
  DrawClippedText(pDC, text, text_rect, filled, crBkgnd, format);
  DrawClippedText(pDC, text, text_rect, empty, crText, format);
}

void PaintBar(CDC* pDC, const CRect& rect, const XLISTCTRLDATA& cell, const char* text, COLORREF crText,
              COLORREF crBkgnd, COLORREF crBar) {
  pDC->FillSolidRect(&rect, crBkgnd);
  // Both ends are clamped to 0..100. start > stop is only logged, and the rectangle is built as
  // given.
  int start = std::clamp(cell.nBarStart, 0, 100);
  int stop = std::clamp(cell.nBarStop, 0, 100);
  if (start > stop) LOG_T("start > stop");
  // Example: a 102-pixel cell with start 25 and stop 75 gives W 100 and a bar from left+27 to
  // left+77, one pixel inside the top and bottom.
  int W = rect.Width() - 2;
  CRect bar(rect.left + start * W / 100 + 2, rect.top + 1, rect.left + stop * W / 100 + 2, rect.bottom - 1);
  {
    CBrush brush(crBar);
    SelectScope fill(pDC, brush.GetSafeHandle());
    // The pen and brush share crBar, so Rectangle draws the outline and the interior in one
    // colour.
    PenScope pen(pDC, crBar);
    pDC->Rectangle(&bar);
  }
  if (!text || !*text) return;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBkgnd);
  CRect area = rect;
  // The text starts at the cell's left edge and is drawn over the bar in crText, with no
  // background.
  pDC->DrawText(text, -1, &area, DT_VCENTER | DT_SINGLELINE);
}

void PaintCheckbox(CDC* pDC, const CRect& rect, int nCheckState, const char* text, COLORREF crText, COLORREF crBkgnd,
                   BOOL bDisabled, BOOL bEllipsis, const XListColors& colors) {
  pDC->FillSolidRect(&rect, crBkgnd);
  bool has_text = text && *text;
  CRect box;
  box.top = rect.top + 1;
  box.bottom = rect.bottom - 1;
  // The box takes the cell's height less two pixels and is made square.
  int size = box.Height();
  // Without text the box is centred: a 40-wide, 18-high cell gives size 16 and box.left = left +
  // 20 - 8 - 1 = left + 11.
  box.left = has_text ? rect.left + 9 : rect.left + rect.Width() / 2 - size / 2 - 1;
  box.right = box.left + size;
  pDC->FillSolidRect(&box, colors.crWindow);
  // The white fill covers the full square, and the sunken edge is drawn one pixel further in from
  // the left.
  box.left += 1;
  pDC->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
  // Only state 1 draws a mark; any other value leaves the box empty.
  if (nCheckState == 1) {
    PenScope pen(pDC, bDisabled ? colors.crGrayText : kBlack);
    // The tick is seven 3-pixel vertical strokes, each one column further left. The first four
    // start at box.left+9 and step down; the last three step back up.
    int x = box.left + 9, y = box.top + 3;
    for (int i = 0; i < 4; ++i, --x, ++y) Line(pDC, x, y, x, y + 3);
    for (int i = 0; i < 3; ++i, --x, --y) Line(pDC, x, y, x, y + 3);
  }
  if (!has_text) return;
  // The text starts four pixels right of the box and runs to the cell's right edge.
  CRect area(box.right + 4, rect.top, rect.right, rect.bottom);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBkgnd);
  pDC->DrawText(text, -1, &area, DT_VCENTER | DT_SINGLELINE | (bEllipsis ? DT_END_ELLIPSIS : 0u));
}

CRect ComboRect(const CRect& cell) {
  CRect rect = cell;
  rect.bottom += 1;
  rect.left += 1;
  rect.right -= 2;
  return rect;
}

namespace {

// Rows 5, 3 and 1 pixels wide, each one pixel right and down of the last.
void DrawComboArrow(CDC* pDC, int x, int y) {
  PenScope pen(pDC, kBlack);
  for (int width = 5; width > 0; width -= 2, ++x, ++y) Line(pDC, x, y, x + width, y);
}

}  // namespace

CRect PaintComboBox(CDC* pDC, CRect cell, const char* text, BOOL bOpen, BOOL bDisabled, const XListColors& colors) {
  CRect rect = ComboRect(cell);
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  {
    PenScope pen(pDC, colors.crBtnShadow);
    // The bottom border sits at B-2. The right line ends at B-1, which LineTo leaves out, so the
    // two meet.
    Line(pDC, L, B - 2, R, B - 2);
    Line(pDC, L, T, R, T);
    Line(pDC, L, T, L, B - 2);
    Line(pDC, R, T, R, B - 1);
  }
  CRect inside = rect;
  inside.DeflateRect(2, 2);
  pDC->FillSolidRect(&inside, kWhite);
  // The button is a square of the rectangle's height flush with its right edge, inset by two
  // pixels. This inset rectangle is what the function returns.
  CRect button(rect.right + 1 - rect.Height(), rect.top, rect.right + 1, rect.bottom);
  button.DeflateRect(2, 2);
  if (text && *text) {
    // The text runs from just inside the frame to one pixel short of the button, starting a pixel
    // above the frame's top.
    CRect area(rect.left + 2, rect.top - 1, button.left - 1, rect.bottom);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(bDisabled ? colors.crGrayText : colors.crWindowText);
    pDC->SetBkColor(colors.crWindow);
    pDC->DrawText(text, -1, &area, DT_VCENTER | DT_SINGLELINE);
  }
  int cx = (button.left + button.right) / 2;
  int cy = (button.top + button.bottom) / 2;
  CRect face = button;
  // Closed, the button has a raised 2-pixel edge and the arrow at (cx-3, cy-2). Open, it has a
  // 1-pixel crShadow frame, a larger face and the arrow one pixel right and down, so it looks
  // pressed.
  if (!bOpen) {
    pDC->DrawEdge(&face, EDGE_RAISED, BF_RECT);
    face.DeflateRect(2, 2);
    pDC->FillSolidRect(&face, colors.crBtnFace);
    DrawComboArrow(pDC, cx - 3, cy - 2);
  } else {
    CBrush frame(colors.crShadow);
    pDC->FrameRect(&face, &frame);
    face.DeflateRect(1, 1);
    pDC->FillSolidRect(&face, colors.crBtnFace);
    DrawComboArrow(pDC, cx - 2, cy - 1);
  }
  return button;
}

}  // namespace xlist
