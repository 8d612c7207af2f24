// Dialogs from templates: CreateDialog*/DialogBox* build the dialog and its controls in
// our window tree from the C++ template description, in dialog units of the template's
// font; modal dialogs run the window system's modal loop.
#include <map>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/dialogs/dialog_data.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

namespace platform::user {
namespace {

struct Templates {
  std::mutex mutex;
  std::map<WORD, std::shared_ptr<const DialogTemplate>> by_id;
};

Templates& TheTemplates() {
  static auto* templates = new Templates;
  return *templates;
}

bool IsClass(const DialogItem& item, const char* name) { return SameName(item.class_name, name); }

// Controls in dialogs get the 3-D look: a plain border on edits and lists becomes a sunken
// client edge.
void AdjustItemStyle(const DialogItem& item, DWORD& style, DWORD& ex_style) {
  style |= WS_CHILD;
  bool edged = IsClass(item, WC_EDITA) || IsClass(item, WC_LISTBOXA);
  if (edged && (style & WS_BORDER)) {
    style &= ~static_cast<DWORD>(WS_BORDER);
    ex_style |= WS_EX_CLIENTEDGE;
  }
}

// The window rectangle for a dialog of that client size and template style.
RECT DialogWindowRect(const DialogTemplate& t, SIZE base, HWND parent, bool child) {
  RECT client = DialogUnitsToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, base);
  RECT window{0, 0, client.right - client.left, client.bottom - client.top};
  AdjustWindowRectEx(&window, t.style, FALSE, t.ex_style);
  LONG width = window.right - window.left;
  LONG height = window.bottom - window.top;
  POINT at{client.left, client.top};
  if (!child && (t.style & DS_CENTER)) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = TopLevelOf(parent)) GetWindowRect(owner, &area);
    at = POINT{area.left + ((area.right - area.left) - width) / 2, area.top + ((area.bottom - area.top) - height) / 2};
  } else if (!child && parent && !(t.style & DS_ABSALIGN)) {
    // A top-level dialog's position counts from its owner's client area.
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    at = POINT{at.x + origin.x, at.y + origin.y};
  }
  return RECT{at.x, at.y, at.x + width, at.y + height};
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

int DefaultButtonOf(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return GetDlgCtrlID(child);
  }
  return 0;
}

bool CreateItems(HWND dialog, const DialogTemplate& t, const DialogData& data, HINSTANCE instance) {
  for (const DialogItem& item : t.items) {
    DWORD style = item.style;
    DWORD ex_style = item.ex_style;
    AdjustItemStyle(item, style, ex_style);
    RECT r = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, data.base);
    HWND control = CreateWindowExA(ex_style, item.class_name.c_str(), item.text.c_str(), style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), instance, nullptr);
    if (!control) {
      if (!(t.style & DS_NOFAILCREATE)) return false;
      continue;
    }
    if (data.font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);
  }
  return true;
}

}  // namespace

DialogData* DialogOf(HWND dialog) {
  WindowPtr w = Peek(dialog);
  return w ? static_cast<DialogData*>(w->dialog.get()) : nullptr;
}

bool IsDialogWindow(const Window& w) { return w.dialog != nullptr; }

bool DialogEnded(HWND dialog) {
  DialogData* data = DialogOf(dialog);
  return data && data->ended;
}

void RegisterDialogTemplate(WORD id, DialogTemplate dialog_template) {
  Templates& templates = TheTemplates();
  std::lock_guard<std::mutex> hold(templates.mutex);
  templates.by_id[id] = std::make_shared<const DialogTemplate>(std::move(dialog_template));
}

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  Templates& templates = TheTemplates();
  std::lock_guard<std::mutex> hold(templates.mutex);
  auto it = templates.by_id.find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
  return it == templates.by_id.end() ? nullptr : it->second.get();
}

}  // namespace platform::user

using namespace platform::user;

// Builds a dialog from a template description: hidden, controls in template order, then
// WM_INITDIALOG, then shown when the template has WS_VISIBLE.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA t, HWND parent, DLGPROC proc, LPARAM init) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool child = IsChildStyle(t->style);
  if (child && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  DialogFont font = FontForTemplate(*t);
  DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD ex_style = t->ex_style;
  if (t->style & DS_CONTROL) ex_style |= WS_EX_CONTROLPARENT;
  if (t->style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
  RECT r = DialogWindowRect(*t, font.base, parent, child);
  const char* cls = t->class_name.empty() ? WC_DIALOGA : t->class_name.c_str();
  HWND dialog = CreateWindowExA(ex_style, cls, t->title.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                parent, nullptr, instance, nullptr);
  if (!dialog) {
    if (font.owned) DeleteObject(font.font);
    return nullptr;
  }
  WindowPtr w = Peek(dialog);
  auto data = std::make_unique<DialogData>();
  data->font = font.font;
  data->own_font = font.owned;
  data->base = font.base;
  DialogData& state = *data;
  w->dialog = std::move(data);
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (t->style & DS_SETFONT) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  if (!CreateItems(dialog, *t, state, instance)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  state.def_id = DefaultButtonOf(dialog);
  HWND first = FirstTabStop(dialog);
  LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
  if (!IsWindow(dialog)) return nullptr;
  // A child dialog made hidden (a page shown later) takes no focus: keys would go to a
  // window the operator cannot see. Without the focus its buttons show no default frame.
  bool hidden_child = child && !(t->style & WS_VISIBLE);
  if (focus && !hidden_child && first && IsWindow(first)) DialogSetFocus(first);
  if (hidden_child && IsWindow(dialog) && !IsChild(dialog, GetFocus())) FrameOnly(dialog, nullptr);
  if ((t->style & WS_VISIBLE) && !DialogEnded(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  const DialogTemplate* t = FindDialogTemplate(name);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateDialogIndirectParamA(instance, t, parent, proc, init);
}

// Runs a dialog modally: its owner's top-level window is disabled meanwhile. Returns the
// EndDialog result, 0 when the loop ended by WM_QUIT, -1 when it could not be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA t, HWND owner, DLGPROC proc, LPARAM init) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  HWND top_owner = owner ? TopLevelOf(owner) : nullptr;
  if (owner && !top_owner) return -1;
  DialogTemplate modal = *t;
  modal.style &= ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE);
  modal.style |= WS_POPUP;
  bool disabled = top_owner && IsWindowEnabled(top_owner);
  if (disabled) EnableWindow(top_owner, FALSE);
  HWND dialog = CreateDialogIndirectParamA(instance, &modal, top_owner, proc, init);
  if (!dialog) {
    if (disabled) EnableWindow(top_owner, TRUE);
    return -1;
  }
  DialogData* data = DialogOf(dialog);
  data->disabled_owner = disabled ? top_owner : nullptr;
  if (!data->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  ModalLoop loop;
  loop.dialog = dialog;
  ModalEnd end = RunModalLoop(loop);
  INT_PTR result = 0;
  if ((data = DialogOf(dialog))) {
    result = end == ModalEnd::Ended ? data->result : 0;
    if (data->disabled_owner) {
      EnableWindow(data->disabled_owner, TRUE);
      data->disabled_owner = nullptr;
    }
  } else if (disabled && IsWindow(top_owner)) {
    EnableWindow(top_owner, TRUE);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (top_owner && IsWindow(top_owner) && IsWindowVisible(top_owner)) SetActiveWindow(top_owner);
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  const DialogTemplate* t = FindDialogTemplate(name);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParamA(instance, t, owner, proc, init);
}

// Marks the dialog ended; a modal one gives its owner back the input and hides at once.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* data = DialogOf(dialog);
  if (!data) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  data->ended = true;
  data->result = result;
  if (data->disabled_owner) {
    EnableWindow(data->disabled_owner, TRUE);
    data->disabled_owner = nullptr;
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  PostMessageA(dialog, WM_NULL, 0, 0);  // wakes a loop waiting for messages
  return TRUE;
}
