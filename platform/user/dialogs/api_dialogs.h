// Windows-style functions of the dialog manager and the message box.
//
// A dialog is created hidden from its template, its controls in template order, then gets
// WM_INITDIALOG; a template with WS_VISIBLE is shown after that (WM_SHOWWINDOW). Modal
// dialogs disable their owner's top-level window and run a loop of their own until
// EndDialog; a WM_QUIT taken by that loop ends it and is posted again for the outer loop.
#pragma once

#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/winuser_types.h"

using LPCDLGTEMPLATEA = const platform::user::DialogTemplate*;

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Keyboard navigation for a dialog: Tab / Shift+Tab, arrows within a group, Enter (the
// default button, else IDOK), Esc (IDCANCEL) and mnemonics. Every other message for the
// dialog or one of its descendants is translated and dispatched here. TRUE: the message
// was for the dialog and has been handled.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);

BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

// A real modal dialog with the text, an icon for MB_ICON* and the buttons of the type.
// A backend without a person in front of it (headless) answers from its script.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
