// CDateTimeEditCtrlButton: the date-time edit control's drop button. It shows the down
// arrow of the "Marlett" font, or under visual styles the themed combo-box drop button,
// optionally with a bitmap; a click or F4 opens the calendar.
#pragma once

#include "platform/afx/afxwin.h"

class CDateTimeEditCtrlButton : public CButton {
  DECLARE_DYNAMIC(CDateTimeEditCtrlButton)

 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // Gives the button a new 10-point "Marlett" font, deleting the one it had.
  void SetMarlettFont(BOOL bRedraw);
  // Shows the bitmap (the button keeps it and deletes the one before); null removes it.
  void SetButtonBitmap(HBITMAP hBitmap);

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  // A dialog makes a focused push button its default one; the drop button never is.
  void KeepPlainPushButton();

  CFont m_font;
  CBitmap m_bitmap;
};
