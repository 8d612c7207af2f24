// CXListCtrl: painting. Every cell is drawn by the list in the sub-item stage of custom
// draw, by the painter of its kind; the whole list is painted through an off-screen DC,
// with a text of its own when it has no items.
#include "common/log/log.h"
#include "mfcctrls/xlistctrl/memdc.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"

namespace {

// Window class name of the combo cells' drop-down popup.
constexpr const char* kComboClassName = "XListComboPopup";
// Pixels between the header (or client top) and the empty-list text.
constexpr int kEmptyTextGap = 10;
#ifndef CS_CLASSDC
// Used where the headers lack CS_CLASSDC, with the value the Windows headers give it.
constexpr UINT kClassDc = 0x0040;
#else
constexpr UINT kClassDc = CS_CLASSDC;
#endif

// The drop-down's window class, registered once: saved bits, the arrow cursor, no brush.
LPCTSTR ComboWindowClass() {
  // The lambda runs once per process; a failed registration shows up as a failed CreateEx in
  // OpenComboList, which then drops the popup.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS | kClassDc;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kComboClassName;
    return ::RegisterClassA(&wc) != 0;
  }();
  static_cast<void>(registered);
  return kComboClassName;
}

}  // namespace

// Aggregate initialisation, so the order here must match XListColors's field order.
xlist::XListColors CXListCtrl::Colors() const {
  return xlist::XListColors{m_crShadow,  m_crBtnFace, m_crBtnShadow,  m_crGrayText,
                            m_crHighLight, m_crWindow, m_crWindowText};
}

void CXListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  DWORD stage = draw->nmcd.dwDrawStage;
  // Asking for sub-item notifications at both earlier stages makes the list get one call per cell.
  if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
    *pResult = CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) return;
  int item = static_cast<int>(draw->nmcd.dwItemSpec);
  int column = draw->iSubItem;
  // A column hidden through the header is skipped, so the platform draws nothing there either.
  if (m_bHeaderSubclassed && !m_HeaderCtrl.GetVisible(column)) {
    *pResult = CDRF_SKIPDEFAULT;
    return;
  }
  XListItemRecords* records = GetRecords(item);
  XLISTCTRLDATA* cell = records ? records->Cell(column) : nullptr;
  if (!cell) return;  // not one of the list's items: the platform draws it
  COLORREF crText = cell->crText;
  COLORREF crBkgnd = cell->crBackground;
  // Record 0 carries the item-wide enabled flag; a disabled item or window turns the text gray.
  if (!records->cells[0].bEnabled || !IsWindowEnabled()) crText = m_crGrayText;
  draw->clrText = crText;
  draw->clrTextBk = crBkgnd;
  CDC* pDC = CDC::FromHandle(draw->nmcd.hdc);
  CRect rect;
  GetSubItemRect(item, column, LVIR_BOUNDS, rect);
  // Kinds are tried in this order, so a cell that is both a check box and a bar is drawn as a
  // check box.
  if (cell->bProgress) {
    DrawProgress(item, column, pDC, crText, crBkgnd, rect, cell);
  } else if (cell->bCombo) {
    // The combo frame appears only on selected rows; other rows show the plain text.
    if (IsItemSelected(item)) {
      DrawComboBox(item, column, pDC, crText, crBkgnd, rect, cell);
    } else {
      DrawCellText(item, column, pDC, crText, crBkgnd, rect, cell);
    }
  } else if (cell->nCheckState != -1) {
    DrawCheckbox(item, column, pDC, crText, crBkgnd, rect, cell);
  } else if (cell->bBar) {
    DrawBar(item, column, pDC, crText, crBkgnd, rect, cell);
  } else {
    // The image's width plus header spacing shifts the text right: a 16-pixel image with spacing 6
    // starts the text 22 pixels in.
    rect.left += DrawCellImage(item, column, pDC, crText, crBkgnd, rect, cell);
    DrawCellText(item, column, pDC, crText, crBkgnd, rect, cell);
  }
  *pResult = CDRF_SKIPDEFAULT;
}

void CXListCtrl::GetDrawColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBkgnd) {
  // Without full-row select only column 0 shows the selection; with focus it uses the highlight
  // colours, without focus the button face only under LVS_SHOWSELALWAYS, else the colours stay.
  if (!IsItemSelected(nItem)) return;
  if (!(GetExtendedStyle() & LVS_EX_FULLROWSELECT) && nSubItem != 0) return;
  if (CWnd::GetFocus() == this) {
    crText = m_crHighLightText;
    crBkgnd = m_crHighLight;
  } else if (GetStyle() & LVS_SHOWSELALWAYS) {
    crText = m_crWindowText;
    crBkgnd = m_crBtnFace;
  }
}

void CXListCtrl::DrawCellText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              XLISTCTRLDATA* pXLCD) {
  // An empty rectangle, such as a zero-width column, draws nothing.
  if (rect.IsRectEmpty()) return;
  GetDrawColors(nItem, nSubItem, crText, crBkgnd);
  UINT justify = 0;
  if (m_bHeaderSubclassed) {
    HDITEM header{};
    header.mask = HDI_FORMAT;
    if (m_HeaderCtrl.GetItem(nSubItem, &header)) {
      // Any header format other than centre or left is drawn right-aligned; without a subclassed
      // header the text is left-aligned.
      int format = header.fmt & HDF_JUSTIFYMASK;
      if (format == HDF_CENTER) {
        justify = DT_CENTER;
      } else if (format != HDF_LEFT) {
        justify = DT_RIGHT;
      }
    }
  }
  xlist::PaintCellText(pDC, rect, PlatformItemText(nItem, nSubItem), crText, crBkgnd, justify, pXLCD->bBold,
                       m_bUseEllipsis);
}

int CXListCtrl::DrawCellImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              XLISTCTRLDATA* pXLCD) {
  // Returns the pixels the image takes, 0 when nothing is drawn.
  if (rect.IsRectEmpty()) return 0;
  GetDrawColors(nItem, nSubItem, crText, crBkgnd);
  // The background is filled even when no image follows.
  pDC->FillSolidRect(&rect, crBkgnd);
  int spacing = m_bHeaderSubclassed ? m_HeaderCtrl.GetSpacing() : 0;
  CRect area = rect;
  area.left += spacing;
  if (pXLCD->nImageList < 0 || pXLCD->nImageList >= static_cast<int>(m_ImageLists.size()) || pXLCD->nImage == -1)
    return 0;
  CImageList* images = m_ImageLists[static_cast<size_t>(pXLCD->nImageList)].get();
  IMAGEINFO info{};
  if (!images->GetImageInfo(pXLCD->nImage, &info)) return 0;
  CRect image(info.rcImage);
  int width = image.Width();
  int height = image.Height();
  UINT style = ILD_NORMAL;
  COLORREF blend = CLR_NONE;
  // A disabled window blends the image 50% with gray text colour; a selected item blends it with
  // white.
  if (!IsWindowEnabled()) {
    style = ILD_BLEND50;
    blend = m_crGrayText;
  } else if (IsItemSelected(nItem)) {
    style = ILD_BLEND50;
    blend = RGB(255, 255, 255);
  }
  // The image list's background colour is changed only for this draw and put back after.
  COLORREF old_background = images->SetBkColor(crBkgnd);
  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof(params);
  params.himl = images->GetSafeHandle();
  params.i = pXLCD->nImage;
  params.hdcDst = pDC->GetSafeHdc();
  params.x = area.left;
  // Centred vertically: a 16-pixel image in a 20-pixel cell starts 2 pixels below the top.
  params.y = area.top + area.Height() / 2 - height / 2;
  // Clipped to the cell, so a small cell shows part of the image.
  params.cx = std::min(area.Width(), width);
  params.cy = std::min(area.Height(), height);
  params.rgbBk = CLR_NONE;
  params.rgbFg = blend;
  params.fStyle = style;
  params.dwRop = SRCCOPY;
  images->DrawIndirect(&params);
  images->SetBkColor(old_background);
  return width + spacing;
}

void CXListCtrl::DrawProgress(int, int, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              XLISTCTRLDATA* pXLCD) {
  // Selection colours from GetDrawColors are not applied to progress cells.
  xlist::PaintProgress(pDC, rect, *pXLCD, crText, crBkgnd, Colors());
}

void CXListCtrl::DrawBar(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                         XLISTCTRLDATA* pXLCD) {
  GetDrawColors(nItem, nSubItem, crText, crBkgnd);
  XLISTCTRLDATA* first = Cell(nItem, 0);
  // A disabled item's bar is drawn in the gray text colour.
  COLORREF bar = first && !first->bEnabled ? m_crGrayText : pXLCD->crBar;
  xlist::PaintBar(pDC, rect, *pXLCD, PlatformItemText(nItem, nSubItem), crText, crBkgnd, bar);
}

void CXListCtrl::DrawCheckbox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              XLISTCTRLDATA* pXLCD) {
  GetDrawColors(nItem, nSubItem, crText, crBkgnd);
  XLISTCTRLDATA* first = Cell(nItem, 0);
  BOOL disabled = first && !first->bEnabled;
  xlist::PaintCheckbox(pDC, rect, pXLCD->nCheckState, PlatformItemText(nItem, nSubItem), crText, crBkgnd, disabled,
                       m_bUseEllipsis, Colors());
}

void CXListCtrl::DrawComboBox(int nItem, int nSubItem, CDC* pDC, COLORREF, COLORREF, CRect& rect,
                              XLISTCTRLDATA* pXLCD) {
  CString text = PlatformItemText(nItem, nSubItem);
  CStringArray* choices = pXLCD->psaChoices;
  // An empty cell takes its initial choice as text.
  if (text.IsEmpty() && choices && pXLCD->nComboInitialSel >= 0 && pXLCD->nComboInitialSel < choices->GetSize()) {
    text = choices->GetAt(pXLCD->nComboInitialSel);
    // Stored without a repaint: this runs inside the list's own painting.
    PlatformSetItemText(nItem, nSubItem, text);
  }
  XLISTCTRLDATA* first = Cell(nItem, 0);
  BOOL disabled = first && !first->bEnabled;
  CRect button = xlist::PaintComboBox(pDC, rect, text, pXLCD->bComboOpen, disabled, Colors());
  // A closed box only paints; an open one records the button rectangle and creates the drop-down
  // once.
  if (!pXLCD->bComboOpen) return;
  m_rectComboButton = button;
  if (!m_pComboList) OpenComboList(nItem, nSubItem, pDC, rect, pXLCD);
}

void CXListCtrl::OpenComboList(int nItem, int nSubItem, CDC* pDC, const CRect& rect, XLISTCTRLDATA* pXLCD) {
  m_pComboList = std::make_unique<CXComboList>(this);
  m_nComboItem = nItem;
  m_nComboSubItem = nSubItem;
  CRect cell = xlist::ComboRect(rect);
  m_rectComboList = cell;
  m_rectComboList.right -= 1;
  m_rectComboList.top = cell.bottom - 1;
  // The list overlaps the cell's bottom border by a pixel and gives each row the cell height less
  // 2: a 20-pixel cell with 10 rows is 180 pixels high.
  m_rectComboList.bottom = m_rectComboList.top + (cell.Height() - 2) * pXLCD->nComboRows;
  // The popup is a top-level window, so its rectangle must be in screen coordinates.
  ClientToScreen(&m_rectComboList);
  if (!m_pComboList->CreateEx(0, ComboWindowClass(), "", WS_POPUP | WS_VISIBLE | WS_BORDER, m_rectComboList, this, 0)) {
    m_pComboList.reset();
    return;
  }
  m_strInitialString = "";
  // The font is copied once from the DC's current font and reused for every later drop-down.
  if (!m_bFontCreated) {
    LOGFONT lf{};
    CFont* current = pDC->GetCurrentFont();
    if (current && current->GetLogFont(&lf) && m_ListFont.CreateFontIndirect(&lf)) m_bFontCreated = TRUE;
  }
  if (m_bFontCreated) m_pComboList->SetFont(&m_ListFont, FALSE);
  if (CStringArray* choices = pXLCD->psaChoices) {
    for (int i = 0; i < choices->GetSize(); ++i) {
      // Empty choices are skipped, so list positions can differ from psaChoices positions.
      if (!choices->GetAt(i).IsEmpty()) m_pComboList->AddString(choices->GetAt(i));
    }
  }
  CString text = PlatformItemText(nItem, nSubItem);
  int index = 0;
  // An empty cell takes the first list entry as its text.
  if (text.IsEmpty()) {
    if (m_pComboList->GetCount() > 0) {
      m_pComboList->GetLBText(0, text);
      PlatformSetItemText(nItem, nSubItem, text);
    }
  } else {
    // A text not in the list (LB_ERR) selects the first entry.
    index = std::max(0, m_pComboList->FindStringExact(-1, text));
  }
  m_pComboList->SetCurSel(index);
  // m_strInitialString is the text EscapeCombo restores when Esc closes the drop-down.
  if (index < m_pComboList->GetCount()) m_pComboList->GetLBText(index, m_strInitialString);
  m_pComboList->SetActive(kComboScrollBarWidth);
}

void CXListCtrl::OnPaint() {
  CRect update;
  if (::GetUpdateRect(m_hWnd, &update, FALSE)) {
    CPaintDC dc(this);
    // The header is clipped out so the off-screen copy does not paint over it.
    if (m_bHeaderSubclassed) {
      CRect header;
      m_HeaderCtrl.GetWindowRect(&header);
      ScreenToClient(&header);
      dc.ExcludeClipRect(&header);
    }
    CMemDC memory(&dc, &update);
    CRect clip;
    memory.GetClipBox(&clip);
    memory.FillSolidRect(&clip, m_crWindow);
    // The default list painting draws into the memory DC, passed as the WM_PAINT wParam, after the
    // clip box is filled with the window colour.
    CListCtrl::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), 0);
  }
  // The empty-list text is drawn after the buffered paint, whether or not there was an update
  // region.
  if (PlatformItemCount() == 0) DrawEmptyText();
  if (m_bRepost) {
    // The flag is cleared first so the selection is posted once; posting delivers it after this
    // paint returns.
    m_bRepost = FALSE;
    LOG_D("Reposting\n");
    int selected = GetCurSel();
    CWnd* target = NotifyTarget();
    if (selected >= 0 && target)
      target->PostMessage(RWM_ITEM_SELECTED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(selected));
  }
}

// On a client DC, so the text sits in the client area below the header.
void CXListCtrl::DrawEmptyText() {
  CClientDC dc(this);
  // SaveDC and RestoreDC undo the font and colour changes on the shared client DC.
  int saved = dc.SaveDC();
  CRect rect;
  GetClientRect(&rect);
  // Starts below the first header item's bottom so the text is not hidden by the header.
  if (m_bHeaderSubclassed && m_HeaderCtrl.GetItemCount() > 0) {
    CRect header_item;
    m_HeaderCtrl.GetItemRect(0, &header_item);
    rect.top += header_item.bottom;
  }
  rect.top += kEmptyTextGap;
  dc.FillSolidRect(&rect, m_crWindow);
  dc.SetTextColor(m_crWindowText);
  dc.SetBkColor(m_crWindow);
  dc.SelectStockObject(ANSI_VAR_FONT);
  // Long texts wrap, and & is shown as written rather than as an accelerator.
  dc.DrawText(m_strEmptyText, &rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
  dc.RestoreDC(saved);
}
