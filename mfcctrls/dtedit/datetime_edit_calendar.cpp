/*
 * The calendar pop-up and the month calendar inside it. OnCreate makes the calendar, sizes the
 * pop-up to fit, shows it and gives it the mouse capture. While it holds the capture, a
 * button-down outside the calendar closes the drop-down by posting the close message to the owner
 * control. A zero wParam means an ordinary close, and 1 comes from cancel mode or from the program
 * losing activation. Selections are forwarded to the owner control as notifications.
 */
#include "mfcctrls/dtedit/datetime_edit_calendar.h"

#include "mfcctrls/dtedit/datetime_edit_ctrl.h"
#include "mfcctrls/dtedit/dtedit_messages.h"

#ifndef WM_MENUSELECT
#define WM_MENUSELECT 0x011F
#endif

namespace {

// The class the pop-up is made with when none is named: a plain window.
const char kPopupClass[] = "DateTimeEditCalendarPopup";

// Registered at most once per process. The outcome, success or failure, is kept for every later
// call.
bool RegisterPopupClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The system-colour brush convention: the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kPopupClass;
    return RegisterClassA(&wc) != 0;
  }();
  return registered;
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
}

bool IsButtonUp(UINT message) { return message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP; }

}  // namespace

IMPLEMENT_DYNAMIC(CDateTimeEditCtrlMonthCalCtrl, CMonthCalCtrl)

LRESULT CDateTimeEditCtrlMonthCalCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = m_hWnd;
  if (IsButtonDown(message)) {
    // The one button-down armed after a menu closed is let through without the outside test.
    if (m_nPassMsg == message) {
      m_nPassMsg = 0;
    } else {
      CRect client;
      GetClientRect(&client);
      // Under the capture, the mouse position is in the calendar's client coordinates, so a point
      // outside the client area is a click elsewhere.
      if (!client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
        ReleaseCapture();
        if (m_hOwner) ::PostMessageA(m_hOwner, WM_DTEDIT_CLOSECALENDAR, 0, 0);
        return 0;
      }
      // A click inside is handled with the capture kept on the calendar.
      SetCapture();
    }
    return CMonthCalCtrl::WindowProc(message, wParam, lParam);
  }
  if (message == WM_CANCELMODE) {
    // The desktop moved or minimised the control's window: the calendar closes, cancelled,
    // as when another program takes the keys.
    ReleaseCapture();
    if (m_hOwner) ::PostMessageA(m_hOwner, WM_DTEDIT_CLOSECALENDAR, 1, 0);
    return 0;
  }
  // A child window of the calendar being destroyed ends with the capture taken back.
  if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_DESTROY) {
    SetCapture();
  } else if (message == WM_MENUSELECT && HIWORD(wParam) == 0xFFFF && lParam == 0) {
    SetCapture();
    if (GetKeyState(VK_LBUTTON) < 0) {
      m_nPassMsg = WM_LBUTTONDOWN;
    } else if (GetKeyState(VK_MBUTTON) < 0) {
      m_nPassMsg = WM_MBUTTONDOWN;
    } else if (GetKeyState(VK_RBUTTON) < 0) {
      m_nPassMsg = WM_RBUTTONDOWN;
    }
  }
  LRESULT result = CMonthCalCtrl::WindowProc(message, wParam, lParam);
  // What the button-up did may have closed the drop-down: only the saved handle is used.
  if (IsButtonUp(message) && ::IsWindow(hwnd)) ::SetCapture(hwnd);
  return result;
}

IMPLEMENT_DYNAMIC(CDateTimeEditCtrlCalendarWnd, CWnd)

BEGIN_MESSAGE_MAP(CDateTimeEditCtrlCalendarWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CDateTimeEditCtrlCalendarWnd::CDateTimeEditCtrlCalendarWnd(CDateTimeEditCtrl* pOwnerCtrl, DWORD dwMcStyle)
    : m_pOwnerCtrl(pOwnerCtrl), m_dwMcStyle(dwMcStyle) {}

// Called from the destructor, this resolves to this class's DestroyWindow, so the calendar goes
// first.
CDateTimeEditCtrlCalendarWnd::~CDateTimeEditCtrlCalendarWnd() { DestroyWindow(); }

BOOL CDateTimeEditCtrlCalendarWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeEditCtrlCalendarWnd::DestroyWindow() {
  if (m_pMonthCal && m_pMonthCal->m_hWnd) {
    if (::GetCapture() == m_pMonthCal->m_hWnd) ReleaseCapture();
    m_pMonthCal->DestroyWindow();
  }
  // With no window of its own, nothing more is destroyed and FALSE is returned.
  return m_hWnd ? CWnd::DestroyWindow() : FALSE;
}

BOOL CDateTimeEditCtrlCalendarWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    if (!RegisterPopupClass()) return FALSE;
    cs.lpszClass = kPopupClass;
  }
  return CWnd::PreCreateWindow(cs);
}

BOOL CDateTimeEditCtrlCalendarWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Only selection notifications go to the owner control, which receives the same header. All
  // others take the default path.
  if (header && m_pOwnerCtrl && (header->code == MCN_SELECT || header->code == MCN_SELCHANGE)) {
    LRESULT result = m_pOwnerCtrl->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult) *pResult = result;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

int CDateTimeEditCtrlCalendarWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // A window that is not a pop-up is made a tool window.
  if (!(GetStyle() & WS_POPUP)) ModifyStyleEx(0, WS_EX_TOOLWINDOW);

  m_pMonthCal = std::make_unique<CDateTimeEditCtrlMonthCalCtrl>();
  // WS_VISIBLE is taken off, so the calendar shows only after the pop-up has been sized to it.
  const BOOL created = m_pMonthCal->Create((m_dwMcStyle & ~static_cast<DWORD>(WS_VISIBLE)) | WS_CHILD, CPoint(0, 0), this,
                                           IDC_DTEDIT_MONTHCAL);
  ASSERT(created);
  if (!created) return -1;
  m_pMonthCal->SizeMinReq();
  m_pMonthCal->SetOwner(m_pOwnerCtrl);

  CRect rect;
  m_pMonthCal->GetWindowRect(&rect);
  // The calendar's rectangle is moved to the origin and grown by the pop-up's frame, so the
  // pop-up's outer size just fits it. The position stays where Create put it.
  rect.OffsetRect(-rect.left, -rect.top);
  ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOACTIVATE);
  m_pMonthCal->ShowWindow(SW_SHOW);
  m_pMonthCal->SetCapture();
  return 0;
}

void CDateTimeEditCtrlCalendarWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  CWnd::OnActivateApp(bActive, dwThreadID);
  // Losing activation to another program closes the calendar as cancelled.
  if (!bActive && m_pOwnerCtrl) m_pOwnerCtrl->PostMessage(WM_DTEDIT_CLOSECALENDAR, 1);
}
