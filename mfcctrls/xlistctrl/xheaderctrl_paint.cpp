// The extended header's own painting: face, item contents, sort arrows, dividers and the
// outer frame, all through an off-screen DC.
#include <algorithm>
#include <cstring>

#include "mfcctrls/xlistctrl/memdc.h"
#include "mfcctrls/xlistctrl/xheaderctrl.h"
#include "mfcctrls/xlistctrl/xheaderctrl_geometry.h"

namespace {

constexpr int kTextBuffer = 80;

void DrawRun(CDC* pDC, const std::vector<POINT>& points) {
  if (points.empty()) return;
  pDC->MoveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) pDC->LineTo(points[i]);
}

}  // namespace

// All drawing goes into memDC rather than straight into the paint DC.
void CXHeaderCtrl::OnPaint() {
  CPaintDC dc(this);
  CMemDC memDC(&dc);
  DrawCtrl(&memDC);
}

// Items are walked by display position, while GetItem and GetItemRect take the column index that
// OrderToIndex maps each position to. The widths are summed so that the outer frame covers only
// the item area.
void CXHeaderCtrl::DrawCtrl(CDC* pDC) {
  CRect rectClip;
  // With no clip box, nothing is drawn and no pen or font is selected.
  if (pDC->GetClipBox(&rectClip) == ERROR) return;
  pDC->FillSolidRect(&rectClip, m_cr3DFace);

  CPen penHighLight(PS_SOLID, 1, m_cr3DHighLight);
  CPen penShadow(PS_SOLID, 1, m_cr3DShadow);
  // The pen found here is put back at the end, so neither local pen is still selected in the DC
  // when it is destroyed.
  CPen* pOldPen = pDC->GetCurrentPen();
  // A header without a font of its own shows its list's, as the cells below it do (not the
  // DC's bold system font).
  CFont* pFont = GetFont();
  if (!pFont && GetParent()) pFont = GetParent()->GetFont();
  // A font is selected only when the header or its parent has one, and only then is it restored at
  // the end.
  CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
  pDC->SetBkColor(m_cr3DFace);
  pDC->SetTextColor(m_crBtnText);

  // The sort arrows come from the owning list, when the parent is one.
  const std::vector<t_HeaderSortInfo>* pSortStack = nullptr;
  if (auto* pSource = dynamic_cast<CXHeaderSortSource*>(GetParent())) pSortStack = &pSource->GetHeaderSortStack();

  const int nItems = GetItemCount();
  int nTotalWidth = 0;
  for (int i = 0; i < nItems; ++i) {
    const int nItem = OrderToIndex(i);
    // The buffer is zero-filled and one longer than cchTextMax, so the fetched caption always ends
    // in a null even when the header fills all kTextBuffer characters.
    char szText[kTextBuffer + 1] = {};
    HDITEM hditem{};
    hditem.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    hditem.pszText = szText;
    hditem.cchTextMax = kTextBuffer;
    GetItem(nItem, &hditem);
    CRect rectItem;
    GetItemRect(nItem, &rectItem);
    nTotalWidth += hditem.cxy;

    // Framed with whichever pen is selected: the DC's own for the first position, the
    // highlight pen left by the previous divider for the others.
    CBrush brush(m_cr3DFace);
    // The brush is selected only for the rectangle and deselected at once, before the local brush
    // goes out of scope.
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(&rectItem);
    pDC->SelectObject(pOldBrush);

    if (pSortStack) {
      const xheader::SortArrow arrow = xheader::FindSortArrow(*pSortStack, nItem);
      // Only positive entries draw an arrow: entry 1 draws its first run in black, higher entries
      // draw it in the button highlight colour.
      if (arrow.nEntry > 0) {
        CPen pen1(PS_SOLID, 1, arrow.nEntry == 1 ? RGB(0, 0, 0) : ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen pen2(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        const xheader::ArrowLines lines = xheader::SortArrowLines(rectItem, arrow.bUp);
        // The pen that was selected before the arrow is put back, so the next item's rectangle is
        // framed with the same pen as it would be without an arrow.
        CPen* pPenBefore = pDC->SelectObject(&pen1);
        DrawRun(pDC, lines.pen1);
        pDC->SelectObject(&pen2);
        DrawRun(pDC, lines.pen2);
        pDC->SelectObject(pPenBefore);
      }
    }

    // Owner-drawn items get the full item rectangle with zero state and zero item data. Other
    // items are drawn inside the rectangle narrowed by m_iSpacing on each side, which is widened
    // again before the divider.
    if (hditem.fmt & HDF_OWNERDRAW) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_HEADER;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
      dis.itemID = static_cast<UINT>(nItem);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = 0;
      dis.hwndItem = m_hWnd;
      dis.hDC = pDC->m_hDC;
      dis.rcItem = rectItem;
      dis.itemData = 0;
      DrawItem(&dis);
    } else {
      rectItem.DeflateRect(m_iSpacing, 0);
      DrawItem(pDC, rectItem, &hditem);
      rectItem.InflateRect(m_iSpacing, 0);
    }

    // The last position gets no divider; the outer frame draws that edge.
    if (i < nItems - 1) {
      pDC->SelectObject(&penShadow);
      // The shadow line sits one pixel inside the right edge and the highlight line on the edge
      // itself, both kept two pixels clear of the top and bottom.
      pDC->MoveTo(rectItem.right - 1, rectItem.top + 2);
      pDC->LineTo(rectItem.right - 1, rectItem.bottom - 2);
      pDC->SelectObject(&penHighLight);
      pDC->MoveTo(rectItem.right, rectItem.top + 2);
      pDC->LineTo(rectItem.right, rectItem.bottom - 2);
    }
  }

  // The frame runs from the client's left edge over the summed widths, not the whole client width:
  // items 100 and 50 wide give a frame 150 wide.
  if (nTotalWidth > 0) {
    CRect rectClient;
    GetClientRect(&rectClient);
    rectClient.right = rectClient.left + nTotalWidth;
    pDC->Draw3dRect(&rectClient, m_cr3DHighLight, m_cr3DShadow);
  }

  if (pOldFont) pDC->SelectObject(pOldFont);
  if (pOldPen) pDC->SelectObject(pOldPen);
}

// HDI_FORMAT must be in the mask, otherwise nothing is drawn and 0 is returned. The image takes
// space from the left and the bitmap from the right, and the text is centred in what remains. The
// result is the text's width.
int CXHeaderCtrl::DrawItem(CDC* pDC, CRect rect, LPHDITEM lphdi) {
  if (!pDC || !lphdi || !(lphdi->mask & HDI_FORMAT)) return 0;
  CBitmap* pBitmap = nullptr;
  BITMAP bitmapInfo{};
  if ((lphdi->fmt & HDF_BITMAP) && (lphdi->mask & HDI_BITMAP) && lphdi->hbm) {
    pBitmap = CBitmap::FromHandle(lphdi->hbm);
    if (!pBitmap || !pBitmap->GetBitmap(&bitmapInfo)) pBitmap = nullptr;
  }

  int nWidth = DrawItemImage(pDC, rect, lphdi, FALSE);
  // For example, an image 16 wide with m_iSpacing 6 moves the text's left edge by 22.
  if (nWidth > 0) rect.left += nWidth + m_iSpacing;

  nWidth = DrawItemBitmap(pDC, rect, lphdi, pBitmap, &bitmapInfo, TRUE);
  if (nWidth > 0) rect.right -= nWidth + m_iSpacing;

  return DrawItemText(pDC, rect, lphdi);
}

int CXHeaderCtrl::DrawItemImage(CDC* pDC, CRect& rect, LPHDITEM lphdi, BOOL bRight) {
  // Image index 0 means no image.
  if (!(lphdi->mask & HDI_IMAGE) || lphdi->iImage == 0 || rect.Width() <= 0) return 0;
  CImageList* pImageList = GetImageList();
  if (!pImageList || !pImageList->GetSafeHandle()) return 0;

  const int y = rect.CenterPoint().y - m_sizeImage.cy / 2;
  const int x = bRight ? rect.right - m_sizeImage.cx : rect.left;
  // The drawn width is cut to the space left: a rectangle 10 wide shows only the first 10 columns
  // of a 16-wide image. The full image width is still returned.
  const CSize size(std::min(rect.Width(), static_cast<int>(m_sizeImage.cx)), m_sizeImage.cy);
  // The image list draws on the DC's background colour, and its own background colour is restored
  // straight after.
  const COLORREF crOldBk = pImageList->SetBkColor(pDC->GetBkColor());
  const BOOL bDrawn = pImageList->DrawIndirect(pDC, lphdi->iImage, CPoint(x, y), size, CPoint(0, 0), ILD_NORMAL, SRCCOPY);
  pImageList->SetBkColor(crOldBk);
  return bDrawn ? m_sizeImage.cx : 0;
}

int CXHeaderCtrl::DrawItemBitmap(CDC* pDC, CRect& rect, LPHDITEM, CBitmap* pBitmap, BITMAP* pBitmapInfo, BOOL bRight) {
  // A bitmap wider than the space left is left out, and the text keeps the space.
  if (!pBitmap || !pBitmapInfo || pBitmapInfo->bmWidth > rect.Width() || rect.Width() <= 0) return 0;
  const int y = rect.CenterPoint().y - pBitmapInfo->bmHeight / 2;
  const int x = bRight ? rect.right - pBitmapInfo->bmWidth : rect.left;
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return 0;
  // The header's bitmap is deselected again before memDC is destroyed.
  CBitmap* pOldBitmap = memDC.SelectObject(pBitmap);
  const BOOL bCopied = pDC->BitBlt(x, y, pBitmapInfo->bmWidth, pBitmapInfo->bmHeight, &memDC, 0, 0, SRCCOPY);
  memDC.SelectObject(pOldBitmap);
  return bCopied ? pBitmapInfo->bmWidth : 0;
}

int CXHeaderCtrl::DrawItemText(CDC* pDC, CRect rect, LPHDITEM lphdi) {
  CWnd* pParent = GetParent();
  // The colour is set before the early return, so it is set even when no text is drawn. It is grey
  // when the parent is disabled or missing.
  pDC->SetTextColor(pParent && pParent->IsWindowEnabled() ? m_crBtnText : m_crGrayText);
  if (rect.Width() <= 0 || !(lphdi->mask & HDI_TEXT) || !(lphdi->fmt & HDF_STRING) || !lphdi->pszText) return 0;
  pDC->SetBkMode(TRANSPARENT);
  // Always centred, whatever the item's own alignment says.
  pDC->DrawText(lphdi->pszText, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  // The result is capped at the rectangle's width, so a caption cut short by the ellipsis reports
  // the full width it was given.
  return std::min(static_cast<int>(pDC->GetTextExtent(lphdi->pszText, static_cast<int>(strlen(lphdi->pszText))).cx),
                  rect.Width());
}
