/*
 * Builds the message box's buttons, icon and text at run time on top of a dialog template, driven
 * by the MB_* style. The constructor makes sure a template exists. OnInitDialog sets the title and
 * calls Layout, which measures the message, places the statics, creates the buttons and sizes the
 * window; it then picks the default button. GetButtonIds is the only source of which buttons
 * exist: Layout creates buttons from it, and OnCommand, OnOK and OnCancel end the dialog only with
 * an id it lists.
 */
#include "platform/kits/message_box_dialog.h"

#include <algorithm>

#include "platform/afx/app_name.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"

IMPLEMENT_DYNAMIC(CMessageBoxDialog, CDialog)

namespace {

// kBuiltInStrings is indexed by id minus kFirstString, so its ten entries must keep the order of
// ids 9001 to 9010; for example, 9006 gives entry 5, "&Yes".
constexpr UINT kFirstString = 9001;
constexpr UINT kUntitledString = 9010;
constexpr const char* kBuiltInStrings[] = {
    "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No", "&Try Again", "&Continue", "Message",
};

// Sizes in dialog units, turned into pixels with the dialog's font.
constexpr int kMarginDu = 7;
constexpr int kGapDu = 4;
constexpr int kButtonWidthDu = 50;
constexpr int kButtonHeightDu = 14;
constexpr int kIconPixels = 32;
constexpr int kMaxTextWidth = 480;

struct ButtonSet {
  UINT ids[3];
  int count;
};

// By MB_TYPEMASK value.
constexpr ButtonSet kButtonSets[] = {
    {{IDOK}, 1},
    {{IDOK, IDCANCEL}, 2},
    {{IDABORT, IDRETRY, IDIGNORE}, 3},
    {{IDYES, IDNO, IDCANCEL}, 3},
    {{IDYES, IDNO}, 2},
    {{IDRETRY, IDCANCEL}, 2},
    {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 3},
};

// Follows the same order as kBuiltInStrings. An unknown id gives 0, which MessageBoxDialogString
// turns into an empty caption.
UINT CaptionString(UINT id) {
  switch (id) {
    case IDOK: return 9001;
    case IDCANCEL: return 9002;
    case IDABORT: return 9003;
    case IDRETRY: return 9004;
    case IDIGNORE: return 9005;
    case IDYES: return 9006;
    case IDNO: return 9007;
    case IDTRYAGAIN: return 9008;
    case IDCONTINUE: return 9009;
    default: return 0;
  }
}

// Null when the style has no icon bits; Layout then hides the icon static and gives it no room.
LPCSTR IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// The dialog's static with that id; a template of the program's own may lack it.
HWND StaticOf(HWND dialog, int id, DWORD style) {
  if (HWND found = ::GetDlgItem(dialog, id)) return found;
  // A static made here starts with zero size, since Layout moves it anyway. It takes the dialog's
  // font, so text measured in that font fits it.
  HWND made = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (made) ::SendMessageA(made, WM_SETFONT, static_cast<WPARAM>(::SendMessageA(dialog, WM_GETFONT, 0, 0)), FALSE);
  return made;
}

// Registers only when nothing is registered under IDD_MESSAGE_BOX_DIALOG, so a program's own
// template wins. Its sizes are only a start, because Layout resizes the window and moves both
// statics.
void RegisterDefaultTemplate() {
  if (platform::user::FindDialogTemplate(MAKEINTRESOURCEA(IDD_MESSAGE_BOX_DIALOG))) return;
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 180;
  t.cy = 60;
  t.font_face = "Verdana";
  t.point_size = 8;
  t.items.push_back({"Static", "", IDC_MESSAGE_BOX_ICON, SS_ICON | WS_VISIBLE, 0, 7, 7, 21, 20});
  t.items.push_back({"Static", "", IDC_MESSAGE_BOX_TEXT, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0, 35, 7, 138, 20});
  platform::user::RegisterDialogTemplate(IDD_MESSAGE_BOX_DIALOG, std::move(t));
}

}  // namespace

CString MessageBoxDialogString(UINT nID) {
  // Ids outside 9001 to 9010 give an empty string, including the 0 that CaptionString returns for
  // an unknown button.
  if (nID < kFirstString || nID > kUntitledString) return CString();
  CString text;
  if (text.LoadString(nID)) return text;
  return CString(kBuiltInStrings[nID - kFirstString]);
}

CMessageBoxDialog::CMessageBoxDialog(CWnd* pParent, CString strMessage, CString strTitle, UINT nStyle, UINT nHelp)
    : CDialog(IDD_MESSAGE_BOX_DIALOG, pParent),
      m_strMessage(std::move(strMessage)),
      m_strTitle(std::move(strTitle)),
      m_nStyle(nStyle),
      m_nHelp(nHelp) {
  RegisterDefaultTemplate();
}

CString CMessageBoxDialog::GetTitle() const {
  if (!m_strTitle.IsEmpty()) return m_strTitle;
  CString name(AfxGetAppName());
  return name.IsEmpty() ? MessageBoxDialogString(kUntitledString) : name;
}

std::vector<UINT> CMessageBoxDialog::GetButtonIds() const {
  // The type bits index kButtonSets directly, so MB_YESNO selects Yes, No. A type past the table's
  // seven entries falls back to the OK set, so the list is never empty; Layout and OnInitDialog
  // rely on that.
  UINT type = m_nStyle & MB_TYPEMASK;
  const ButtonSet& set = type < std::size(kButtonSets) ? kButtonSets[type] : kButtonSets[0];
  return std::vector<UINT>(set.ids, set.ids + set.count);
}

bool CMessageBoxDialog::HasButton(UINT id) const {
  std::vector<UINT> ids = GetButtonIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

BOOL CMessageBoxDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetTitle());
  Layout();
  std::vector<UINT> ids = GetButtonIds();
  // The MB_DEFMASK bits shifted down give a zero-based index, so MB_DEFBUTTON2 gives 1. An index
  // past the shown buttons, such as MB_DEFBUTTON3 on an OK/Cancel box, falls back to the first
  // button.
  size_t default_index = (m_nStyle & MB_DEFMASK) >> 8;
  UINT default_id = ids[default_index < ids.size() ? default_index : 0];
  SetDefID(default_id);
  GotoDlgCtrl(GetDlgItem(static_cast<int>(default_id)));
  return FALSE;  // the focus is on the default button
}

void CMessageBoxDialog::Layout() {
  HWND text = StaticOf(m_hWnd, IDC_MESSAGE_BOX_TEXT, SS_LEFT | SS_NOPREFIX);
  HWND icon = StaticOf(m_hWnd, IDC_MESSAGE_BOX_ICON, SS_ICON);
  // MapDialogRect converts all four dialog-unit sizes in one call by carrying them in a RECT; they
  // are unpacked by field below.
  RECT units{kMarginDu, kGapDu, kButtonWidthDu, kButtonHeightDu};
  MapDialogRect(&units);
  const int margin = units.left, gap = units.top, button_width = units.right, button_height = units.bottom;

  // The message's size in the dialog's font, wrapped at the widest a box may be.
  RECT text_rect{0, 0, kMaxTextWidth, 0};
  // With DT_CALCRECT, DrawTextA only measures. The rectangle comes back holding the wrapped text's
  // width, at most kMaxTextWidth pixels, and its height.
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  DrawTextA(dc, m_strMessage, m_strMessage.GetLength(), &text_rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);

  LPCSTR icon_name = IconOf(m_nStyle);
  int icon_space = icon_name ? kIconPixels + 2 * gap : 0;
  // The body is as tall as the taller of text and icon. The text is centred in it below, so a
  // 16-pixel line beside the 32-pixel icon starts 8 pixels lower.
  int body_height = std::max<int>(text_rect.bottom, icon_name ? kIconPixels : 0);
  std::vector<UINT> ids = GetButtonIds();
  // n buttons with n - 1 gaps between them; ids is never empty, so the subtraction cannot wrap.
  int buttons_width = static_cast<int>(ids.size()) * button_width + static_cast<int>(ids.size() - 1) * gap;
  // Wide enough for the title too: a short message must not cut "Congratulations".
  int client_width = std::max<int>(std::max<int>(icon_space + text_rect.right, buttons_width) + 2 * margin,
                                   platform::user::CaptionFitClientWidth(m_hWnd));
  int client_height = margin + body_height + 2 * gap + button_height + margin;

  if (icon) {
    ::ShowWindow(icon, icon_name ? SW_SHOW : SW_HIDE);
    if (icon_name) ::SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon_name)), 0);
    ::MoveWindow(icon, margin, margin, kIconPixels, kIconPixels, TRUE);
  }
  if (text) {
    ::MoveWindow(text, margin + icon_space, margin + (body_height - text_rect.bottom) / 2, text_rect.right,
                 text_rect.bottom, TRUE);
    ::SetWindowTextA(text, m_strMessage);
  }
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  int x = (client_width - buttons_width) / 2;
  int y = client_height - margin - button_height;
  for (size_t i = 0; i < ids.size(); ++i) {
    CString caption = MessageBoxDialogString(CaptionString(ids[i]));
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | BS_PUSHBUTTON;
    HWND button = ::CreateWindowExA(0, "Button", caption, style, x, y, button_width, button_height, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ids[i])), nullptr, nullptr);
    if (button) ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    x += button_width + gap;
  }

  RECT window{0, 0, client_width, client_height};
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
}

BOOL CMessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // Only a click on one of the box's own buttons ends it, and that button's id is the result.
  // Other commands go on to CDialog.
  if (HIWORD(wParam) == BN_CLICKED && HasButton(id)) {
    EndDialog(static_cast<int>(id));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CMessageBoxDialog::OnOK() {
  // An IDOK that OnCommand did not take ends the box only when an OK button is shown, so the
  // result is always an id the box displays.
  if (HasButton(IDOK)) EndDialog(IDOK);
}

// A Yes/No or Abort/Retry/Ignore box has neither Cancel nor a lone OK, so Esc and the close box
// leave it open.
void CMessageBoxDialog::OnCancel() {
  if (HasButton(IDCANCEL))
    EndDialog(IDCANCEL);
  else if (GetButtonIds() == std::vector<UINT>{IDOK})
    EndDialog(IDOK);
}
