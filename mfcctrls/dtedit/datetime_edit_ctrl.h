// CDateTimeEditCtrl: a date-picking control in place of the platform's date-time picker.
// It is a "SysDateTimePick32" window covered by an edit field, where the date is typed or
// stepped field by field, and a drop button that opens a month calendar under it. It
// answers the picker's DTM_ messages and sends its DTN_ notifications, so a dialog uses it
// as it would use the picker.
#pragma once

#include <array>
#include <memory>

#include "mfcctrls/dtedit/datetime_edit_button.h"
#include "mfcctrls/dtedit/datetime_edit_edit.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/controls/afx_datetime.h"

class CDateTimeEditCtrlCalendarWnd;

class CDateTimeEditCtrl : public CDateTimeCtrl {
  DECLARE_DYNAMIC(CDateTimeEditCtrl)

 public:
  CDateTimeEditCtrl();
  ~CDateTimeEditCtrl() override;

  // Creates the "SysDateTimePick32" window with no name; its children are made with it.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The two input locks: read-only (nothing changes the date) and no typing (the arrow
  // keys and the calendar only).
  void SetReadOnly(BOOL bReadOnly = TRUE);
  void SetNoTyping(BOOL bNoTyping = TRUE);

  // Bitmap resources of the drop button, normal and disabled (0: none, or the normal one).
  BOOL SetButtonBitmaps(UINT nBitmap, UINT nBitmapDisabled = 0);
  UINT GetButtonBitmaps(UINT* pnBitmapDisabled) const;

  // Passed to the edit field (nothing without one).
  void SetEditBkColor(COLORREF crBk);
  void SetEditTextColor(COLORREF crText);
  void SetInputFilter(BOOL bFilter);
  BOOL GetInputFilter() const;
  void SetAllowedChars(const char* lpszAllowed);
  CString GetAllowedChars() const;
  void SetArrowStepping(BOOL bSpin);
  BOOL GetArrowStepping() const;

  void EnableButton(BOOL bEnable = TRUE);

  // Whether the text (null or empty: the text shown) reads as a date in the user's locale.
  virtual BOOL IsValidDate(const char* lpszText = nullptr) const;

  // The calendar drop-down: opening asserts that none is open; closing reports whether
  // one was.
  void DropDown();
  BOOL CloseCalendar(BOOL bCancel);

  // DTN_DATETIMECHANGE to the parent: GDT_VALID with the date, or GDT_NONE with a zeroed
  // one; and the same for a text, by whether it reads as a date.
  void NotifyDateTimeChange(DWORD dwFlags, const SYSTEMTIME* pst);
  void NotifyTextChange(const char* lpszText);

 protected:
  void PreSubclassWindow() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnEnable(BOOL bEnable);
  void OnSetFocus(CWnd* pOldWnd);
  void OnSize(UINT nType, int cx, int cy);
  void OnCancelMode();
  void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  void OnStyleChanging(int nStyleType, STYLESTRUCT* lpStyleStruct);
  LRESULT OnCloseCalendar(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecreate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CDateTimeEditCtrlEditCtrl;

  // The DTM_ messages; false for any other message.
  bool HandleDateTimeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  LRESULT GetSystemTime(SYSTEMTIME* pst) const;
  LRESULT SetSystemTime(WPARAM flag, const SYSTEMTIME* pst);
  LRESULT GetRange(SYSTEMTIME* pst) const;
  LRESULT SetRange(WPARAM flags, const SYSTEMTIME* pst);
  // The month-calendar notifications while the calendar is open.
  bool HandleCalendarNotify(NMHDR* pHeader, LRESULT* pResult);
  // Places the open calendar's pop-up under (or above) the control.
  void PlaceCalendar();
  // Takes a pending re-creation from the queue before the children exist.
  void RunPendingRecreate();
  BOOL IsStyled() const;

  std::unique_ptr<CDateTimeEditCtrlEditCtrl> m_pEdit;
  std::unique_ptr<CDateTimeEditCtrlButton> m_pButton;
  UINT m_nBitmap = 0;
  UINT m_nBitmapDisabled = 0;
  BOOL m_bNoTyping = FALSE;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bDisabled = FALSE;
  BOOL m_bRightAlign = FALSE;
  std::unique_ptr<CDateTimeEditCtrlCalendarWnd> m_pCalendar;
  CString m_strSaved;
  BOOL m_bCreated = FALSE;
  std::unique_ptr<COleDateTime> m_pMinDate;
  std::unique_ptr<COleDateTime> m_pMaxDate;
  HFONT m_hMcFont = nullptr;
  std::array<COLORREF, 6> m_crMc;
};
