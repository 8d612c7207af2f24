// The date-time edit control's calendar drop-down: a pop-up window under the control that
// holds a month calendar. While open the month calendar keeps the mouse capture, so that
// a click anywhere else closes the drop-down.
#pragma once

#include <memory>

#include "platform/afx/afxwin.h"
#include "platform/afx/controls/afx_monthcal.h"

class CDateTimeEditCtrl;

class CDateTimeEditCtrlMonthCalCtrl : public CMonthCalCtrl {
  DECLARE_DYNAMIC(CDateTimeEditCtrlMonthCalCtrl)

 public:
  // The control the calendar reports a click outside to.
  void SetOwner(CWnd* pOwner) { m_hOwner = pOwner ? pOwner->m_hWnd : nullptr; }

  UINT m_nPassMsg = 0;  // a button-down message let through once without the outside test

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND m_hOwner = nullptr;
};

class CDateTimeEditCtrlCalendarWnd : public CWnd {
  DECLARE_DYNAMIC(CDateTimeEditCtrlCalendarWnd)

 public:
  CDateTimeEditCtrlCalendarWnd(CDateTimeEditCtrl* pOwnerCtrl, DWORD dwMcStyle);
  ~CDateTimeEditCtrlCalendarWnd() override;

  // Plain creation with no window class and no name.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Releases the capture and destroys the month calendar first.
  BOOL DestroyWindow() override;

  CDateTimeEditCtrlMonthCalCtrl* GetMonthCalCtrl() const { return m_pMonthCal.get(); }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CDateTimeEditCtrlMonthCalCtrl> m_pMonthCal;
  CDateTimeEditCtrl* m_pOwnerCtrl;
  DWORD m_dwMcStyle;
};
