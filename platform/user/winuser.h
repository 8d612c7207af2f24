// The window system's Windows-style interface in one include: types, messages, styles,
// controls, and the functions of windows, messages, input, painting and dialogs, with the
// drawing helpers (system colours, DrawText, frames) of platform/gdi that go with them.
// The program is ANSI: the names without A/W are the A functions.
#pragma once

#include "platform/gdi/user_draw.h"
#include "platform/user/api_icons.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"
#include "platform/user/winuser_types.h"

using WNDCLASS = WNDCLASSA;
using WNDCLASSEX = WNDCLASSEXA;
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCTA*;
using LPCDLGTEMPLATE = LPCDLGTEMPLATEA;

// Each unsuffixed name is a macro for the A function, so a call written as GetWindowText(hwnd,
// buf, n) compiles as GetWindowTextA and takes the ANSI structures aliased above; any other header
// that defines one of these names clashes with it.
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define CreateWindowEx CreateWindowExA
// Extended style 0 is the only argument added, and each other argument appears once in the
// expansion, so an argument with side effects runs once; CreateWindow below expands through this
// macro.
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
#define CreateWindow CreateWindowA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetWindowText SetWindowTextA
#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define CallWindowProc CallWindowProcA
#define DefWindowProc DefWindowProcA
#define RegisterWindowMessage RegisterWindowMessageA
#define LoadCursor LoadCursorA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define CreateDialogParam CreateDialogParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DialogBoxParam DialogBoxParamA
#define DefDlgProc DefDlgProcA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA
#define IsDialogMessage IsDialogMessageA
#define MessageBox MessageBoxA
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define WC_BUTTON WC_BUTTONA
#define WC_STATIC WC_STATICA
#define WC_EDIT WC_EDITA
#define WC_LISTBOX WC_LISTBOXA
#define WC_COMBOBOX WC_COMBOBOXA
#define WC_SCROLLBAR WC_SCROLLBARA
#define UPDOWN_CLASS UPDOWN_CLASSA

// MAKELONG puts l in the low 16 bits and h in the high 16; going through DWORD first means that
// where these types are wider than 32 bits MAKELPARAM(1, 0xFFFF) widens to the positive 0xFFFF0001
// rather than sign-extending.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The short cast sign-extends the 16-bit coordinate, so x = -5 packed as 0xFFFB reads back as -5
// where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// The high word is read signed, so a turn packed as 0xFF88 gives -120, which is one notch of
// WHEEL_DELTA toward the user.
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(HIWORD(wp)))
#define WHEEL_DELTA 120
