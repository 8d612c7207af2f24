// CMemDC: an off-screen DC over an area of a target DC. Drawing goes to a compatible
// bitmap whose window origin is the area's top-left corner; the destructor copies it back
// to the same place, so the target sees one blit and no flicker. On a printing target it
// draws straight into the target instead.
#pragma once

#include "platform/afx/afxwin.h"

class CMemDC : public CDC {
 public:
  // pDC is required; pRect: the area covered, the target's clip box when null.
  explicit CMemDC(CDC* pDC, const CRect* pRect = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
};
