// The control's window procedure: the picker's DTM_ messages, the texts and the font that
// belong to the edit field, and the commands and notifications it passes to its parent.
#include "mfcctrls/dtedit/datetime_edit_calendar.h"
#include "mfcctrls/dtedit/datetime_edit_ctrl.h"
#include "mfcctrls/dtedit/dtedit_messages.h"
#include "mfcctrls/dtedit/xp_style.h"

#ifndef WM_THEMECHANGED
#define WM_THEMECHANGED 0x031A
#endif

namespace {

const char* DtmName(UINT message) {
  static const char* const kNames[] = {"DTM_GETSYSTEMTIME", "DTM_SETSYSTEMTIME", "DTM_GETRANGE",   "DTM_SETRANGE",
                                       "DTM_SETFORMAT",     "DTM_SETMCCOLOR",    "DTM_GETMCCOLOR", "DTM_GETMONTHCAL",
                                       "DTM_SETMCFONT",     "DTM_GETMCFONT"};
  return message >= DTM_GETSYSTEMTIME && message <= DTM_GETMCFONT ? kNames[message - DTM_GETSYSTEMTIME] : "<unknown>";
}

// A copy of a valid date, or none.
std::unique_ptr<COleDateTime> LimitFrom(const SYSTEMTIME& st) {
  auto date = std::make_unique<COleDateTime>(st);
  if (date->GetStatus() != COleDateTime::valid) return nullptr;
  return date;
}

}  // namespace

LRESULT CDateTimeEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_bCreated && message != WM_DTEDIT_RECREATE && message != WM_DESTROY && message != WM_NCDESTROY) RunPendingRecreate();

  LRESULT result = 0;
  if (HandleDateTimeMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (m_pEdit && m_pEdit->m_hWnd) return m_pEdit->SendMessage(message, wParam, lParam);
      break;
    case WM_SETFONT:
      if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SendMessage(WM_SETFONT, wParam, lParam);
      if (m_pButton && m_pButton->m_hWnd) m_pButton->SetMarlettFont(LOWORD(lParam));
      break;
    case WM_THEMECHANGED:
      s_xpstyle.ResetXPStyled();
      SetButtonBitmaps(m_nBitmap, m_nBitmapDisabled);
      if (m_pButton && m_pButton->m_hWnd) {
        const UINT type = IsStyled() ? BS_OWNERDRAW : BS_PUSHBUTTON;
        m_pButton->SetButtonStyle((m_pButton->GetButtonStyle() & ~static_cast<UINT>(BS_TYPEMASK)) | type);
      }
      break;
    case WM_DESTROY:
      // Owned pop-ups go with their owner; the calendar is forgotten without notifications.
      m_pCalendar.reset();
      break;
    default: break;
  }
  return CDateTimeCtrl::WindowProc(message, wParam, lParam);
}

bool CDateTimeEditCtrl::HandleDateTimeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CDateTimeEditCtrlMonthCalCtrl* monthCal = m_pCalendar ? m_pCalendar->GetMonthCalCtrl() : nullptr;
  switch (message) {
    case DTM_GETSYSTEMTIME: *pResult = GetSystemTime(reinterpret_cast<SYSTEMTIME*>(lParam)); return true;
    case DTM_SETSYSTEMTIME: *pResult = SetSystemTime(wParam, reinterpret_cast<const SYSTEMTIME*>(lParam)); return true;
    case DTM_GETRANGE: *pResult = GetRange(reinterpret_cast<SYSTEMTIME*>(lParam)); return true;
    case DTM_SETRANGE: *pResult = SetRange(wParam, reinterpret_cast<const SYSTEMTIME*>(lParam)); return true;
    case DTM_SETFORMAT:
      // Not offered: the text always has the locale's short date form. The caller hears
      // so through the picker's own failure answer, 0; an exception thrown here would
      // have to cross the window system's dispatch, which is not built for one, and would
      // end the program over a date format.
      TRACE("Got DTM: %s\n", DtmName(message));
      ASSERT(message != DTM_SETFORMAT);
      *pResult = 0;
      return true;
    case DTM_SETMCCOLOR: {
      ASSERT(wParam < m_crMc.size());
      if (wParam >= m_crMc.size()) {
        *pResult = static_cast<LRESULT>(CLR_INVALID);
        return true;
      }
      const COLORREF previous = m_crMc[wParam];
      m_crMc[wParam] = static_cast<COLORREF>(lParam);
      *pResult = static_cast<LRESULT>(monthCal ? monthCal->SetColor(static_cast<int>(wParam), static_cast<COLORREF>(lParam)) : previous);
      return true;
    }
    case DTM_GETMCCOLOR:
      ASSERT(wParam < m_crMc.size());
      if (wParam >= m_crMc.size()) {
        *pResult = static_cast<LRESULT>(CLR_INVALID);
      } else {
        *pResult = static_cast<LRESULT>(monthCal ? monthCal->GetColor(static_cast<int>(wParam)) : m_crMc[wParam]);
      }
      return true;
    case DTM_GETMONTHCAL: *pResult = reinterpret_cast<LRESULT>(monthCal ? monthCal->m_hWnd : nullptr); return true;
    case DTM_SETMCFONT:
      m_hMcFont = reinterpret_cast<HFONT>(wParam);
      if (!monthCal) {
        *pResult = 0;
        return true;
      }
      monthCal->SendMessage(WM_SETFONT, wParam, LOWORD(lParam));
      return false;  // then the platform's own handling
    case DTM_GETMCFONT:
      *pResult = monthCal ? monthCal->SendMessage(WM_GETFONT) : reinterpret_cast<LRESULT>(m_hMcFont);
      return true;
    default: return false;
  }
}

// A text that does not read as a date has no date (GDT_NONE with a zeroed time), as the
// change notification reports it, rather than an unfilled one reported as valid.
LRESULT CDateTimeEditCtrl::GetSystemTime(SYSTEMTIME* pst) const {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return GDT_NONE;
  if (!pst) return GDT_ERROR;
  COleDateTime date;
  if (date.ParseDateTime(text, 0, LANG_USER_DEFAULT) && date.GetAsSystemTime(*pst)) return GDT_VALID;
  *pst = SYSTEMTIME{};
  return GDT_NONE;
}

LRESULT CDateTimeEditCtrl::SetSystemTime(WPARAM flag, const SYSTEMTIME* pst) {
  if (flag == GDT_NONE) {
    SetWindowText("");
    return 1;
  }
  if (flag != GDT_VALID || !pst) return 0;
  COleDateTime date(*pst);
  if (date.GetStatus() != COleDateTime::valid) return 0;
  SetWindowText(date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
  return 1;
}

LRESULT CDateTimeEditCtrl::GetRange(SYSTEMTIME* pst) const {
  if (!pst) return 0;
  LRESULT flags = 0;
  if (m_pMinDate && m_pMinDate->GetAsSystemTime(pst[0])) flags |= GDTR_MIN;
  if (m_pMaxDate && m_pMaxDate->GetAsSystemTime(pst[1])) flags |= GDTR_MAX;
  return flags;
}

// A flagged date that is not valid leaves that side open.
LRESULT CDateTimeEditCtrl::SetRange(WPARAM flags, const SYSTEMTIME* pst) {
  m_pMinDate = (flags & GDTR_MIN) && pst ? LimitFrom(pst[0]) : nullptr;
  m_pMaxDate = (flags & GDTR_MAX) && pst ? LimitFrom(pst[1]) : nullptr;
  if (m_pCalendar && m_pCalendar->GetMonthCalCtrl()) m_pCalendar->GetMonthCalCtrl()->SetRange(m_pMinDate.get(), m_pMaxDate.get());
  return TRUE;
}

BOOL CDateTimeEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == IDC_DTEDIT_EDIT && m_pEdit && reinterpret_cast<HWND>(lParam) == m_pEdit->m_hWnd) {
    if (CWnd* parent = GetParent()) {
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
    }
    return TRUE;
  }
  if (id == IDC_DTEDIT_BUTTON && code == BN_CLICKED) {
    if (m_pCalendar) {
      CloseCalendar(FALSE);
    } else {
      DropDown();
    }
    return TRUE;
  }
  return CDateTimeCtrl::OnCommand(wParam, lParam);
}

// Other notifications go on to the parent as the control's own; the sender's header is
// given back unchanged.
BOOL CDateTimeEditCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (m_pCalendar && header->idFrom == IDC_DTEDIT_MONTHCAL && HandleCalendarNotify(header, pResult)) return TRUE;
  CWnd* parent = GetParent();
  if (!parent) return CDateTimeCtrl::OnNotify(wParam, lParam, pResult);
  const NMHDR original = *header;
  header->hwndFrom = m_hWnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  LRESULT result = parent->SendMessage(WM_NOTIFY, header->idFrom, lParam);
  *header = original;
  if (pResult) *pResult = result;
  return TRUE;
}
