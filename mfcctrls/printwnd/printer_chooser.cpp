/*
 * Shows a modal list of printers, built from an in-memory dialog template, and returns the name
 * the operator confirms. ChoosePrinter keeps a Choice on its stack and passes it as the dialog
 * parameter. WM_INITDIALOG stores the Choice in the window's user data, fills the list and
 * preselects the default printer. OK or a double-click then copies the selected name into the
 * Choice and ends the dialog.
 */
#include "mfcctrls/printwnd/printer_chooser.h"

#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/winuser.h"

namespace printwnd {
namespace {

struct Choice {
  const std::vector<Printer>* printers = nullptr;
  std::string chosen;
};

platform::user::DialogTemplate ChooserTemplate() {
  using platform::user::DialogItem;
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 200;
  t.cy = 120;
  t.title = "Print";
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  t.items = {
      DialogItem{WC_STATICA, "Printer:", -1, SS_LEFT | WS_VISIBLE, 0, 7, 7, 186, 10},
      DialogItem{WC_LISTBOXA, "", kPrinterList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 7, 19,
                 186, 74},
      DialogItem{WC_BUTTONA, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 89, 99, 50, 14},
      DialogItem{WC_BUTTONA, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 143, 99, 50, 14},
  };
  return t;
}

void Fill(HWND dialog, const std::vector<Printer>& printers) {
  HWND list = GetDlgItem(dialog, kPrinterList);
  // Selection starts at the first printer and moves to each default met, so the last default wins.
  // An empty list gets -1, meaning no selection, and a disabled OK button.
  int selected = printers.empty() ? -1 : 0;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    // The list box has no sort style, so its indices match the vector's, which Accept relies on.
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printers[i].name.c_str()));
    if (printers[i].is_default) selected = static_cast<int>(i);
  }
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  EnableWindow(GetDlgItem(dialog, IDOK), !printers.empty());
}

// OK: the selected printer ends the dialog; with none selected nothing happens.
void Accept(HWND dialog, Choice& choice) {
  auto selected = static_cast<int>(SendDlgItemMessageA(dialog, kPrinterList, LB_GETCURSEL, 0, 0));
  if (selected < 0 || selected >= static_cast<int>(choice.printers->size())) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  choice.chosen = (*choice.printers)[static_cast<std::size_t>(selected)].name;
  EndDialog(dialog, IDOK);
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // This is zero until WM_INITDIALOG stores the Choice, so commands arriving before it are
  // ignored.
  auto* choice = reinterpret_cast<Choice*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      Fill(dialog, *reinterpret_cast<Choice*>(lparam)->printers);
      return TRUE;
    case WM_COMMAND:
      if (!choice) return FALSE;
      if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == kPrinterList && HIWORD(wparam) == LBN_DBLCLK)) {
        Accept(dialog, *choice);
      } else if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::optional<std::string> ChoosePrinter(HWND owner, const std::vector<Printer>& printers) {
  Choice choice;
  choice.printers = &printers;
  platform::user::DialogTemplate t = ChooserTemplate();
  INT_PTR result = DialogBoxIndirectParamA(nullptr, &t, owner, ChooserProc, reinterpret_cast<LPARAM>(&choice));
  // Anything but IDOK means no printer, including Cancel, closing the dialog, or a dialog that
  // could not be created.
  if (result != IDOK) return std::nullopt;
  return choice.chosen;
}

}  // namespace printwnd
