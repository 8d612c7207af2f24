// CReportCtrl: the header's captions, icons, image lists and whether a click on it sorts.
#include "mfcctrls/reportctrl/report_ctrl.h"

namespace {

// The old images stay in use (and alive) unless the new ones could be made.
bool ReplaceImages(CImageList& images, UINT nBitmapID, int cx, COLORREF crMask) {
  CImageList fresh;
  if (!fresh.Create(nBitmapID, cx, 4, crMask)) return false;
  images.DeleteImageList();
  // Handing the handle over with Detach keeps the destructor of fresh from deleting it.
  images.Attach(fresh.Detach());
  return true;
}

}  // namespace

CHeaderCtrl* CReportCtrl::GetHeaderCtrl() const {
  // Null until the window exists.
  return GetSafeHwnd() ? CListCtrl::GetHeaderCtrl() : nullptr;
}

// FALSE before the window exists or when the list has no column header.
BOOL CReportCtrl::HasHeader() const { return GetSafeHwnd() && (GetStyle() & LVS_NOCOLUMNHEADER) == 0; }

BOOL CReportCtrl::AllowHeaderSort(BOOL bAllow) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return FALSE;
  if (bAllow) {
    // HDS_BUTTONS makes the header items clickable. Taking it away also forgets the current sort.
    header->ModifyStyle(0, HDS_BUTTONS);
  } else {
    header->ModifyStyle(HDS_BUTTONS, 0);
    ForgetSort();
  }
  header->RedrawWindow();
  return TRUE;
}

BOOL CReportCtrl::HeaderSortAllowed() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  return HasHeader() && header && (header->GetStyle() & HDS_BUTTONS) != 0;
}

CString CReportCtrl::HeaderCaption(int nColumn) const {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return CString();
  // Captions longer than 255 characters come back cut short.
  char text[256] = {};
  HDITEM item{};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = 255;
  if (!header->GetItem(nColumn, &item)) return CString();
  return CString(text);
}

BOOL CReportCtrl::SetHeaderCaption(int nColumn, LPCTSTR lpszCaption) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return FALSE;
  HDITEM item{};
  item.mask = HDI_TEXT;
  // A null caption clears the header text.
  item.pszText = const_cast<LPSTR>(lpszCaption ? lpszCaption : "");
  return header->SetItem(nColumn, &item);
}

BOOL CReportCtrl::SetHeaderIcon(int nColumn, int nImage, BOOL bLeft) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return FALSE;
  // A header with no image list borrows the row images, so nImage then counts into those.
  if (!header->GetImageList() && m_imgList.GetSafeHandle()) header->SetImageList(&m_imgList);
  HDITEM item{};
  item.mask = HDI_FORMAT;
  // The current format is read first, so the justification survives and only the image flags
  // change.
  if (!header->GetItem(nColumn, &item)) return FALSE;
  item.mask = HDI_FORMAT | HDI_IMAGE;
  item.fmt |= HDF_IMAGE;
  if (bLeft) {
    item.fmt &= ~HDF_BITMAP_ON_RIGHT;
  } else {
    item.fmt |= HDF_BITMAP_ON_RIGHT;
  }
  item.iImage = nImage;
  return header->SetItem(nColumn, &item);
}

int CReportCtrl::HeaderIcon(int nColumn) const {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return -1;
  HDITEM item{};
  item.mask = HDI_IMAGE;
  if (!header->GetItem(nColumn, &item)) return -1;
  return item.iImage;
}

BOOL CReportCtrl::UseHeaderImages(CImageList* pImageList) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!HasHeader() || !header) return FALSE;
  // The header keeps only the handle, so pImageList must stay alive while the header uses it.
  header->SetImageList(pImageList);
  return TRUE;
}

BOOL CReportCtrl::LoadHeaderImages(UINT nBitmapID, COLORREF crMask) {
  // Header images are always taken as 16 pixels wide.
  if (!ReplaceImages(m_headerImgList, nBitmapID, 16, crMask)) return FALSE;
  return UseHeaderImages(&m_headerImgList);
}

BOOL CReportCtrl::LoadRowImages(UINT nBitmapID, COLORREF crMask) {
  // A loaded bitmap records no image width, so its images are taken as square.
  if (!ReplaceImages(m_imgList, nBitmapID, 0, crMask)) return FALSE;
  // The loaded images serve as the small images of the rows and cells.
  SetImageList(&m_imgList, LVSIL_SMALL);
  return TRUE;
}

CImageList* CReportCtrl::RowImages() const { return GetImageList(LVSIL_SMALL); }
