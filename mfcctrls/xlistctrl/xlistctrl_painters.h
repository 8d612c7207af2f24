// The cell painters of the extended list as plain functions of a DC, a cell rectangle,
// the cell's values and the colours to use; the list chooses the colours (selection,
// disabled items) and the painter, these only draw. Pens are solid and 1 pixel wide.
#pragma once

#include "mfcctrls/xlistctrl/xlistctrl_data.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/geometry.h"

namespace xlist {

// The list's system colours a painter reads.
struct XListColors {
  COLORREF crShadow;
  COLORREF crBtnFace;
  COLORREF crBtnShadow;
  COLORREF crGrayText;
  COLORREF crHighLight;
  COLORREF crWindow;
  COLORREF crWindowText;
};

// The progress text: the format filled in with the percentage. The format may hold one
// integer conversion (%d, %i or %u with flags and a width) and any "%%"; anything else
// gives "%d%%", so a caller's format can never read a missing argument.
CString FormatProgressText(const CString& format, int nPercent);

// Fills the rectangle and draws the text (nothing for an empty rectangle). nJustify is 0,
// DT_CENTER or DT_RIGHT; bold draws with a weight-700 copy of the DC's current font.
void PaintCellText(CDC* pDC, const CRect& rect, const char* text, COLORREF crText, COLORREF crBkgnd, UINT nJustify,
                   BOOL bBold, BOOL bEllipsis);

// A sunken frame with the bar filled to nProgress percent and, when shown, the centred
// text: in crBkgnd over the filled part and in crText over the rest.
void PaintProgress(CDC* pDC, CRect rect, const XLISTCTRLDATA& cell, COLORREF crText, COLORREF crBkgnd,
                   const XListColors& colors);

// A bar from nBarStart to nBarStop percent of the cell in crBar, with the text over it.
void PaintBar(CDC* pDC, const CRect& rect, const XLISTCTRLDATA& cell, const char* text, COLORREF crText,
              COLORREF crBkgnd, COLORREF crBar);

// The box 9 pixels in from the left (centred when there is no text), its mark when
// nCheckState is 1, and the text after it. A disabled item's mark is gray.
void PaintCheckbox(CDC* pDC, const CRect& rect, int nCheckState, const char* text, COLORREF crText, COLORREF crBkgnd,
                   BOOL bDisabled, BOOL bEllipsis, const XListColors& colors);

// The frame, the text and the arrow button of a combo cell on a selected item; bOpen
// draws the pressed button. Returns the button's rectangle.
CRect PaintComboBox(CDC* pDC, CRect rect, const char* text, BOOL bOpen, BOOL bDisabled, const XListColors& colors);

// The rectangle the combo painter works in, from the cell's bounds.
CRect ComboRect(const CRect& cell);

}  // namespace xlist
