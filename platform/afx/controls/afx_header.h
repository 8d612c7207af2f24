// CHeaderCtrl: the header control's wrapper; each member sends the control's message.
// Owner-drawn items (HDF_OWNERDRAW) come back from the parent as a reflected WM_DRAWITEM
// and reach DrawItem, which derived headers override.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/afx/controls/afx_imagelist.h"
#include "platform/comctl/header_control.h"

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  int InsertItem(int nPos, HDITEM* phdi);
  BOOL DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
  BOOL SetItem(int nPos, HDITEM* pHeaderItem);
  BOOL Layout(HDLAYOUT* pHeaderLayout);
  int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo);
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
  int OrderToIndex(int nOrder) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder))); }
  // iCount -1: as many as the header has items.
  BOOL GetOrderArray(int* piArray, int iCount = -1) const;
  BOOL SetOrderArray(int iCount, int* piArray);
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
