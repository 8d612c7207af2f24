// The tooltip control ("tooltips_class32"): a small bordered pop-up that shows a tool's
// text while the cursor rests on the tool. A tool is a rectangle in a window's client
// area, named by that window and an id. The owner relays its mouse messages to the control
// (TTM_RELAYEVENT); when the cursor has stayed on one tool for the initial delay (measured
// on the project clock through the control's timer), the text is shown near the cursor.
// A tool whose text is LPSTR_TEXTCALLBACKA asks for it each time with TTN_NEEDTEXTA, sent
// as WM_NOTIFY to the tool's window (hdr.idFrom = the tool's id). Leaving the tool, a
// button press, deleting the tool or TTM_POP hides the pop-up. Its class is registered by
// InitCommonControlsEx with ICC_BAR_CLASSES.
#pragma once

#include "platform/comctl/common_controls.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_types.h"

#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA

// The text of a tool whose window supplies it on demand.
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(-1))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA

struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;      // the window holding the tool; TTN_NEEDTEXTA goes to it
  UINT_PTR uId;   // the tool's id within that window
  RECT rect;      // the tool's area in the window's client coordinates
  HINSTANCE hinst;
  LPSTR lpszText;  // the text, LPSTR_TEXTCALLBACKA, or null for none
  LPARAM lParam;
};
using TOOLINFO = TOOLINFOA;
using LPTOOLINFOA = TOOLINFOA*;
using LPTOOLINFO = TOOLINFOA*;

// Messages. The control keeps one tool per (hwnd, uId); adding it again replaces it.
#define TTM_ACTIVATE (WM_USER + 1)      // wParam: FALSE hides the pop-up and shows no more
#define TTM_ADDTOOLA (WM_USER + 4)      // lParam TOOLINFOA*; returns TRUE/FALSE
#define TTM_DELTOOLA (WM_USER + 5)      // lParam TOOLINFOA* (hwnd and uId used)
#define TTM_RELAYEVENT (WM_USER + 7)    // lParam MSG* of a mouse message
#define TTM_POP (WM_USER + 28)          // hides the pop-up
#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOL TTM_DELTOOLA

// Notifications. The W forms exist only as numbers: a caller's message map may name them.
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_NEEDTEXTW TTN_GETDISPINFOW
#define TTN_NEEDTEXT TTN_NEEDTEXTA
#define TTN_GETDISPINFO TTN_GETDISPINFOA

// With TTN_NEEDTEXTA: the receiver points lpszText at its text or fills szText.
struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
struct NMTTDISPINFOW {
  NMHDR hdr;
  WCHAR* lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using NMTTDISPINFO = NMTTDISPINFOA;
using TOOLTIPTEXTA = NMTTDISPINFOA;
using TOOLTIPTEXTW = NMTTDISPINFOW;
using TOOLTIPTEXT = TOOLTIPTEXTA;

namespace platform::user {

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// How long the cursor rests on a tool before its text shows, in milliseconds.
constexpr UINT kToolTipInitialDelayMs = 500;

}  // namespace platform::user
