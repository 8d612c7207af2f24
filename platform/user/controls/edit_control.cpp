// The edit control ("Edit"): single-line editing with caret, selection, keyboard and mouse
// editing, the clipboard keys, one-step undo, read-only, ES_NUMBER and case styles, the
// length limit; multi-line text with wrapping and vertical scrolling.
//
// Notifications to the parent: EN_SETFOCUS / EN_KILLFOCUS, EN_UPDATE then EN_CHANGE after
// every change of the text by the user, by EM_REPLACESEL, and by WM_SETTEXT for a
// single-line edit (a multi-line one stays silent there), EN_MAXTEXT when the limit cuts an
// insertion.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/edit_state.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Reads the live style each time, so EM_SETREADONLY takes effect at once.
bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void SyncText(HWND hwnd, const EditState& state) {
  // Mirrors the buffer into the window record's text after each change.
  if (WindowPtr w = Peek(hwnd)) w->text = state.buffer.Text();
}

// After the text changed: lay out, show, tell the parent.
void Changed(HWND hwnd, EditState& state, bool notify) {
  // The text is mirrored and the lines rebuilt before the caret is placed, because placement uses
  // the new layout. EN_UPDATE goes out before the invalidation and EN_CHANGE after it. The
  // IsWindow check keeps EN_CHANGE from reaching a control that the EN_UPDATE handler destroyed.
  SyncText(hwnd, state);
  Relayout(hwnd, state);
  ShowCaretPosition(hwnd, state);
  if (notify) NotifyParent(hwnd, EN_UPDATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify && IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

void SelectionMoved(HWND hwnd, EditState& state) {
  ShowCaretPosition(hwnd, state);
  // FALSE asks for no background erase when only the selection moves.
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Insert(HWND hwnd, EditState& state, std::string_view text, bool can_undo) {
  // changed and truncated can both be set. EN_MAXTEXT then follows EN_CHANGE, and it is also sent
  // alone when a full buffer took nothing.
  EditBuffer::Change change = state.buffer.Replace(text, can_undo);
  if (change.changed) Changed(hwnd, state, true);
  if (change.truncated && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
}

bool Copy(HWND hwnd, const EditState& state) {
  // False when nothing is selected, when a password character hides the text, or when the
  // clipboard will not open. WM_CUT relies on this to keep such text. The result is still true if
  // the allocation fails.
  if (!state.buffer.HasSelection() || state.password) return false;
  if (!OpenClipboard(hwnd)) return false;
  std::string text = state.buffer.Selected();
  EmptyClipboard();
  // One extra byte holds the terminating NUL copied from c_str().
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    auto* to = static_cast<char*>(GlobalLock(block));
    std::memcpy(to, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // The clipboard takes the block only on success; otherwise it is freed here.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
  return true;
}

void Paste(HWND hwnd, EditState& state) {
  if (ReadOnly(hwnd)) return;
  if (!OpenClipboard(hwnd)) {
    MessageBeep(0x30 /* MB_ICONEXCLAMATION */);
    return;
  }
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    SIZE_T size = GlobalSize(block);
    if (const auto* from = static_cast<const char*>(GlobalLock(block))) {
      // strnlen bounds the read by the block's size, so an unterminated block is not read past its
      // end.
      text.assign(from, strnlen(from, size));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  // A single-line edit keeps text only up to the first line break; with no break the whole text
  // stays.
  if (!IsMultiline(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
  if (!text.empty()) Insert(hwnd, state, text, true);
}

void Clear(HWND hwnd, EditState& state) {
  if (ReadOnly(hwnd) || !state.buffer.HasSelection()) return;
  Insert(hwnd, state, {}, true);
}

bool Fits(HWND hwnd, EditState& state, char c) {
  // Without ES_AUTOHSCROLL a single-line edit takes no more than it can show.
  if (IsMultiline(hwnd) || (StyleOf(hwnd) & ES_AUTOHSCROLL)) return true;
  RECT client;
  GetClientRect(hwnd, &client);
  const std::string& text = state.buffer.Text();
  // Measures the text as it would be with c in place of the selection. It must fit inside the
  // client width less 4 pixels.
  int width = state.view.Width(text, 0, state.buffer.SelStart()) + state.view.Advance(c) +
              state.view.Width(text, state.buffer.SelEnd(), text.size());
  return width <= client.right - client.left - 4;
}

void TypeChar(HWND hwnd, EditState& state, unsigned ch) {
  DWORD style = StyleOf(hwnd);
  switch (ch) {
    // Handled before the read-only check, so select-all and copy still work on a read-only edit.
    // Ctrl+V, Ctrl+X and Ctrl+Z are sent as messages and so take the same path as WM_PASTE, WM_CUT
    // and WM_UNDO from outside.
    case 1: state.buffer.SelectAll(); SelectionMoved(hwnd, state); return;  // Ctrl+A
    case 3: Copy(hwnd, state); return;
    case 22: SendMessageA(hwnd, WM_PASTE, 0, 0); return;
    case 24: SendMessageA(hwnd, WM_CUT, 0, 0); return;
    case 26: SendMessageA(hwnd, WM_UNDO, 0, 0); return;
    default: break;
  }
  if (ReadOnly(hwnd)) {
    // A read-only edit beeps only for printable keys and backspace; other control characters pass
    // silently.
    if (ch >= ' ' || ch == 8) MessageBeep(0);
    return;
  }
  if (ch == 8) {
    if (state.buffer.DeleteBackward().changed) Changed(hwnd, state, true);
    return;
  }
  if (ch == '\r') {
    // Enter inserts "\r\n" only in a multi-line edit with ES_WANTRETURN; otherwise it is dropped
    // here.
    if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) Insert(hwnd, state, "\r\n", true);
    return;
  }
  if (ch < ' ') return;
  char c = static_cast<char>(ch);
  // The digit check applies to each typed character.
  if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // With both case styles set, lowercase wins because it is applied last.
  if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!Fits(hwnd, state, c)) {
    // The text is left unchanged; the parent is only told that it would not fit.
    NotifyParent(hwnd, EN_MAXTEXT);
    return;
  }
  Insert(hwnd, state, std::string_view(&c, 1), true);
}

std::size_t LineEdge(const EditState& state, bool end) {
  // Takes the line that holds the caret from the view's current layout.
  const EditView::Line& line = state.view.Lines()[state.view.LineOf(state.buffer.Caret())];
  return end ? line.end : line.start;
}

std::size_t Vertical(EditState& state, long lines) {
  const std::string& text = state.buffer.Text();
  std::size_t caret = state.buffer.Caret();
  long line = static_cast<long>(state.view.LineOf(caret)) + lines;
  line = std::clamp(line, 0L, static_cast<long>(state.view.Lines().size()) - 1);
  return state.view.PosAt(text, static_cast<std::size_t>(line), state.view.XOf(text, caret));
}

LRESULT KeyDown(HWND hwnd, EditState& state, WPARAM vk) {
  // The high bit of GetKeyState is set while the key is down.
  bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  bool control = GetKeyState(VK_CONTROL) & 0x8000;
  EditBuffer& b = state.buffer;
  std::size_t caret = b.Caret();
  switch (vk) {
    case VK_LEFT:
      // Left without Shift on a selection collapses it to its start instead of stepping; Right
      // does the same to its end.
      if (!shift && b.HasSelection()) {
        caret = b.SelStart();
      } else {
        caret = control ? b.WordLeft(caret) : b.Prev(caret);
      }
      break;
    case VK_RIGHT:
      if (!shift && b.HasSelection()) {
        caret = b.SelEnd();
      } else {
        caret = control ? b.WordRight(caret) : b.Next(caret);
      }
      break;
    case VK_HOME: caret = control ? 0 : LineEdge(state, false); break;
    case VK_END: caret = control ? b.Text().size() : LineEdge(state, true); break;
    case VK_UP:
    case VK_DOWN:
      if (!IsMultiline(hwnd)) {
        caret = vk == VK_UP ? b.Prev(caret) : b.Next(caret);
      } else {
        caret = Vertical(state, vk == VK_UP ? -1 : 1);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      // Page keys do nothing in a single-line edit.
      if (!IsMultiline(hwnd)) return 0;
      caret = Vertical(state, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(hwnd, state));
      break;
    case VK_DELETE:
      // Shift+Delete cuts. A plain Delete honours read-only and notifies only when something was
      // removed.
      if (shift) {
        SendMessageA(hwnd, WM_CUT, 0, 0);
      } else if (!ReadOnly(hwnd) && b.DeleteForward().changed) {
        Changed(hwnd, state, true);
      }
      return 0;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes; holding both does both, in that order.
      if (control) Copy(hwnd, state);
      if (shift) SendMessageA(hwnd, WM_PASTE, 0, 0);
      return 0;
    default: return 0;
  }
  // Shift keeps the anchor so the selection grows; otherwise the selection collapses to the new
  // caret.
  b.MoveCaret(caret, shift);
  SelectionMoved(hwnd, state);
  return 0;
}

LRESULT DialogCode(HWND hwnd, LPARAM lparam) {
  // A single-line edit takes characters, arrows and selection handling but leaves Tab, Enter and
  // Esc to the dialog.
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!IsMultiline(hwnd)) return code;
  // A multi-line edit keeps Enter only with ES_WANTRETURN, and never takes Esc or Tab
  // from the dialog.
  const MSG* msg = reinterpret_cast<const MSG*>(lparam);
  // lParam is the message being checked and may be null, which falls through to wanting all keys.
  if (msg && msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_RETURN) return (StyleOf(hwnd) & ES_WANTRETURN) ? code | DLGC_WANTALLKEYS : code;
    if (msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB) return code;
  }
  return code | DLGC_WANTALLKEYS;
}

void Focus(HWND hwnd, EditState& state, bool focused) {
  state.focused = focused;
  if (focused) {
    // The caret is one pixel wide and one line high. It is created on each focus gain and
    // destroyed on loss.
    CreateCaret(hwnd, nullptr, 1, state.line_height);
    ShowCaretPosition(hwnd, state);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  // The parent hears of the focus change only after the caret and repaint are handled.
  NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT Mouse(HWND hwnd, EditState& state, UINT message, LPARAM lparam) {
  std::size_t pos = PositionAt(hwnd, state, PointOf(lparam));
  switch (message) {
    case WM_LBUTTONDOWN:
      // SetFocus runs the focus handlers and their notifications, which may destroy the window;
      // the IsWindow check stops at that point.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      state.buffer.MoveCaret(pos, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      state.tracking = true;
      // Capture keeps mouse moves coming while dragging outside the control, until WM_LBUTTONUP or
      // WM_CAPTURECHANGED ends tracking.
      SetCapture(hwnd);
      break;
    // A double-click selects the word under the pointer without starting a drag.
    case WM_LBUTTONDBLCLK: state.buffer.SelectWordAt(pos); break;
    case WM_MOUSEMOVE:
      if (!state.tracking) return 0;
      state.buffer.MoveCaret(pos, true);
      break;
    case WM_LBUTTONUP:
      if (!state.tracking) return 0;
      state.tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      // Returns before SelectionMoved because releasing the button does not move the caret.
      return 0;
    default: return 0;
  }
  SelectionMoved(hwnd, state);
  return 0;
}

LRESULT Scroll(HWND hwnd, EditState& state, WPARAM request) {
  long first = static_cast<long>(state.view.first_line);
  long page = VisibleLines(hwnd, state);
  switch (LOWORD(request)) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= page; break;
    case SB_PAGEDOWN: first += page; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = static_cast<long>(state.view.Lines().size()); break;
    case SB_THUMBTRACK:
    // The thumb position comes from the high word, so it is limited to 16 bits.
    case SB_THUMBPOSITION: first = HIWORD(request); break;
    default: return 0;
  }
  ScrollToLine(hwnd, state, first);
  PlaceCaret(hwnd, state);
  return 0;
}

LRESULT GetSelection(const EditState& state, WPARAM start, LPARAM end) {
  // The pointers receive the full offsets, while the return value packs both clamped to 0xFFFF.
  // Example: selection 70000 to 70010 returns 0xFFFF in both words.
  auto s = static_cast<DWORD>(state.buffer.SelStart());
  auto e = static_cast<DWORD>(state.buffer.SelEnd());
  if (start) *reinterpret_cast<DWORD*>(start) = s;
  if (end) *reinterpret_cast<DWORD*>(end) = e;
  return MAKELONG(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(e, 0xFFFF)));
}

LRESULT CopyLine(const EditState& state, WPARAM index, LPARAM buffer) {
  const auto& lines = state.view.Lines();
  // Returns 0 for a line past the end or a null buffer.
  if (index >= lines.size() || !buffer) return 0;
  // The first WORD of the buffer holds its size in characters; the line is not terminated.
  WORD size = 0;
  std::memcpy(&size, reinterpret_cast<const void*>(buffer), sizeof size);
  // Copies the shorter of the line and the caller's size, overwriting the size word. Example: a
  // 50-character line into a buffer sized 20 copies 20.
  std::size_t length = std::min<std::size_t>(lines[index].end - lines[index].start, size);
  std::memcpy(reinterpret_cast<char*>(buffer), state.buffer.Text().data() + lines[index].start, length);
  return static_cast<LRESULT>(length);
}

LRESULT EditMessage(HWND hwnd, EditState& state, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  EditState& state = StateOf<EditState>(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
      // Integer-resource names are skipped and leave the text empty.
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) state.buffer.SetText(create->lpszName);
      // ES_PASSWORD turns on masking with '*'; EM_SETPASSWORDCHAR can change it later.
      if (StyleOf(hwnd) & ES_PASSWORD) state.password = '*';
      SyncText(hwnd, state);
      // TRUE lets window creation continue.
      return TRUE;
    }
    case WM_GETDLGCODE: return DialogCode(hwnd, lparam);
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      // The layout depends on the font, so the lines are rebuilt before any redraw.
      Relayout(hwnd, state);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_SIZE: Relayout(hwnd, state); return 0;
    case WM_SETTEXT:
      // A null lParam empties the text. Scrolling returns to the top, and only a single-line edit
      // notifies the parent.
      state.buffer.SetText(lparam ? reinterpret_cast<const char*>(lparam) : "");
      state.view.x_offset = 0;
      state.view.first_line = 0;
      Changed(hwnd, state, !IsMultiline(hwnd));
      return TRUE;
    case WM_GETTEXT: return CopyText(state.buffer.Text(), wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.buffer.Text().size());
    // Only the low byte of the character code is used.
    case WM_CHAR: TypeChar(hwnd, state, static_cast<unsigned>(wparam & 0xFF)); return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, state, wparam);
    case WM_SETFOCUS: Focus(hwnd, state, true); return 0;
    case WM_KILLFOCUS: Focus(hwnd, state, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(hwnd, state, message, lparam);
    // Losing capture for any reason ends a drag.
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
        return TRUE;
      }
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_VSCROLL: return Scroll(hwnd, state, wparam);
    case WM_MOUSEWHEEL:
      if (!IsMultiline(hwnd)) return 0;
      // Each 120 units of wheel delta scroll 3 lines, and a positive delta moves toward the top.
      // Example: delta 240 subtracts 6 lines, while 60 subtracts 1 after integer division.
      ScrollToLine(hwnd, state, static_cast<long>(state.view.first_line) - 3 * static_cast<short>(HIWORD(wparam)) / 120);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Reporting the background as erased skips the default erase; PaintEdit draws the whole client
    // area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintEdit(hwnd, state); return 0;
    case WM_COPY: Copy(hwnd, state); return 0;
    case WM_CUT:
      // Cut clears only after a successful copy, so text that could not reach the clipboard is
      // kept.
      if (!ReadOnly(hwnd) && Copy(hwnd, state)) Clear(hwnd, state);
      return 0;
    case WM_PASTE: Paste(hwnd, state); return 0;
    case WM_CLEAR: Clear(hwnd, state); return 0;
    case WM_UNDO:
    case EM_UNDO:
      // FALSE when there is nothing to undo; otherwise the parent is notified as for a user edit.
      if (!state.buffer.Undo()) return FALSE;
      Changed(hwnd, state, true);
      return TRUE;
    default: return EditMessage(hwnd, state, message, wparam, lparam);
  }
}

namespace {

LRESULT EditMessage(HWND hwnd, EditState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case EM_GETSEL: return GetSelection(state, wparam, lparam);
    case EM_SETSEL:
      // Going through int keeps a -1 passed in WPARAM or LPARAM negative.
      state.buffer.Select(static_cast<long>(static_cast<int>(wparam)), static_cast<long>(static_cast<int>(lparam)));
      SelectionMoved(hwnd, state);
      return 0;
    case EM_REPLACESEL:
      // wParam decides whether the replacement can be undone.
      Insert(hwnd, state, lparam ? reinterpret_cast<const char*>(lparam) : "", wparam != 0);
      return 0;
    // A limit of 0 selects kLargestLimit, as SetLimit shows.
    case EM_LIMITTEXT: state.buffer.SetLimit(static_cast<std::size_t>(wparam)); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.buffer.Limit());
    case EM_GETMODIFY: return state.buffer.Modified() ? TRUE : FALSE;
    case EM_SETMODIFY: state.buffer.SetModified(wparam != 0); return 0;
    case EM_CANUNDO: return state.buffer.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: state.buffer.EmptyUndo(); return 0;
    case EM_SETREADONLY: {
      WindowPtr w = Peek(hwnd);
      // Flips the style bit directly on the window record, which ReadOnly reads on the next key.
      if (w) w->style = wparam ? (w->style | ES_READONLY) : (w->style & ~static_cast<DWORD>(ES_READONLY));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      state.password = static_cast<char>(wparam);
      Relayout(hwnd, state);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // The unsigned char cast keeps characters above 127 from coming back negative.
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(state.password);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(state.view.Lines().size());
    case EM_GETFIRSTVISIBLELINE: return IsMultiline(hwnd) ? static_cast<LRESULT>(state.view.first_line) : 0;
    case EM_LINEINDEX: {
      // -1 means the caret's line, and a line past the end yields -1.
      std::size_t line = static_cast<int>(wparam) == -1 ? state.view.LineOf(state.buffer.Caret()) : wparam;
      if (line >= state.view.Lines().size()) return -1;
      return static_cast<LRESULT>(state.view.Lines()[line].start);
    }
    case EM_LINELENGTH: {
      std::size_t pos = static_cast<int>(wparam) == -1 ? state.buffer.Caret() : wparam;
      // Uses the line LineOf reports for pos; the result is that line's length, excluding its
      // start offset.
      const EditView::Line& line = state.view.Lines()[state.view.LineOf(pos)];
      return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_LINEFROMCHAR: {
      std::size_t pos = static_cast<int>(wparam) == -1 ? state.buffer.Caret() : wparam;
      return static_cast<LRESULT>(state.view.LineOf(pos));
    }
    case EM_GETLINE: return CopyLine(state, wparam, lparam);
    case EM_LINESCROLL:
      // lParam scrolls relative to the first visible line, and wParam is not used.
      ScrollToLine(hwnd, state, static_cast<long>(state.view.first_line) + static_cast<long>(lparam));
      return TRUE;
    case EM_SCROLL: return Scroll(hwnd, state, wparam);
    case EM_SCROLLCARET: ShowCaretPosition(hwnd, state); return TRUE;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace
}  // namespace platform::user
