/*
 * Wraps an image list handle. Create and Attach take a handle only when none is held, Detach gives
 * the handle up without destroying it, and DeleteImageList destroys it through Detach. The
 * bitmap-resource Create builds an empty list sized from the bitmap, then adds the whole bitmap as
 * one strip of images. FromHandle hands out per-handle wrappers marked temporary, and the
 * destructor leaves their handles alone.
 */
#include "platform/afx/controls/afx_imagelist.h"

#include <map>
#include <memory>

#include "platform/afx/afx_app.h"
#include "platform/user/winuser.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList() {
  // A temporary wrapper never destroys its handle. A wrapper with no handle gets FALSE from
  // DeleteImageList and nothing happens.
  if (!m_bTemporary) DeleteImageList();
}

// Wrappers stay for the life of the process: handles are never reused, so a wrapper can
// never stand for another list later.
CImageList* CImageList::FromHandle(HIMAGELIST hImageList) {
  if (!hImageList) return nullptr;
  static std::map<HIMAGELIST, std::unique_ptr<CImageList>> temporaries;
  // operator[] inserts an empty slot for a handle not seen before, so the first call for a handle
  // builds its wrapper and later calls return that same wrapper.
  std::unique_ptr<CImageList>& slot = temporaries[hImageList];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = hImageList;
    slot->m_bTemporary = true;
  }
  return slot.get();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  if (m_hImageList) return FALSE;
  CBitmap bitmap;
  BITMAP bm{};
  if (!bitmap.Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszBitmapID)) || !bitmap.GetObject(sizeof bm, &bm)) return FALSE;
  // With cx 0 or less the images are square. For example, a 64x16 bitmap gives cx 16 and, below,
  // room for 64 / 16 = 4 initial images.
  if (cx <= 0) cx = bm.bmHeight;
  // CLR_NONE means no mask, so the list gets no mask bits and the bitmap is added without one.
  UINT flags = ILC_COLOR32 | (crMask == CLR_NONE ? 0 : ILC_MASK);
  if (!Create(cx, bm.bmHeight, flags, cx > 0 ? bm.bmWidth / cx : 0, nGrow)) return FALSE;
  int added = crMask == CLR_NONE ? Add(&bitmap, static_cast<CBitmap*>(nullptr)) : Add(&bitmap, crMask);
  if (added < 0) {
    // A failed add leaves no half-built list: the handle is destroyed so a later Create can
    // succeed.
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}

BOOL CImageList::Create(CImageList* pImageList) {
  return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(Detach());
  return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // Refuses a null handle and never overwrites a handle already held, so a held list is not lost.
  if (!hImageList || m_hImageList) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST handle = m_hImageList;
  m_hImageList = nullptr;
  return handle;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  if (!pbmImage) return -1;
  return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject),
                       pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return pbmImage ? ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject), crMask) : -1;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle) : FALSE;
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) {
  if (!pimldp) return FALSE;
  // The target list is always this wrapper's, whatever himl the caller put in.
  pimldp->himl = m_hImageList;
  return ImageList_DrawIndirect(pimldp);
}

BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle, DWORD dwRop,
                              COLORREF rgbBack, COLORREF rgbFore) {
  if (!pDC) return FALSE;
  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof params;
  params.i = nImage;
  params.hdcDst = pDC->GetSafeHdc();
  params.x = pt.x;
  params.y = pt.y;
  params.cx = sz.cx;
  params.cy = sz.cy;
  params.xBitmap = ptOrigin.x;
  params.yBitmap = ptOrigin.y;
  params.rgbBk = rgbBack;
  params.rgbFg = rgbFore;
  params.fStyle = fStyle;
  params.dwRop = dwRop;
  return DrawIndirect(&params);
}
