// The edit control's layout, scrolling, caret and drawing. Colours come from the parent:
// WM_CTLCOLOREDIT for an enabled, writable edit, WM_CTLCOLORSTATIC for a read-only or
// disabled one; the brush fills the control and the text takes the DC's colours.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/edit_state.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Pixels kept clear at the left and the right of the text; TextArea narrows the client rectangle
// by this on both sides.
constexpr int kMargin = 2;

// A multi-line edit starts one pixel below the top; a single-line edit is centred vertically, so a
// 24-pixel client with 16-pixel lines starts 4 pixels down, and a line taller than the client
// starts at the top.
RECT TextArea(HWND hwnd, const EditState& state) {
  RECT client;
  GetClientRect(hwnd, &client);
  RECT area{client.left + kMargin, client.top, client.right - kMargin, client.bottom};
  if (IsMultiline(hwnd)) {
    area.top += 1;
  } else {
    area.top += std::max(0, ((client.bottom - client.top) - state.line_height) / 2);
  }
  return area;
}

// Measures each of the 256 byte values singly in the control's font and takes the line height from
// the text metrics, falling back to 16; the result is kept until state.font changes, and without a
// DC the old values stay.
void Measure(HWND hwnd, EditState& state) {
  if (state.measured && state.measured_font == state.font) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  std::array<int, 256> advances{};
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    SIZE size{};
    GetTextExtentPoint32A(dc, &ch, 1, &size);
    advances[static_cast<std::size_t>(c)] = size.cx;
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  state.view.SetAdvances(advances);
  state.line_height = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  state.measured = true;
  state.measured_font = state.font;
}

// The text as drawn: in password mode every byte becomes the password character, so layout, caret
// and hit-testing all use that character's width.
std::string Shown(const EditState& state) {
  const std::string& text = state.buffer.Text();
  if (!state.password) return text;
  return std::string(text.size(), state.password);
}

// With a 100-pixel area and a 60-pixel line, ES_CENTER shifts the line by 20 and ES_RIGHT by 40; a
// line as wide as the area or wider is not shifted.
int AlignOffset(HWND hwnd, const EditState& state, const std::string& text, const EditView::Line& line, int width) {
  DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  int room = width - state.view.Width(text, line.start, line.end);
  if (room <= 0) return 0;
  return align == ES_CENTER ? room / 2 : room;
}

// The range runs from 0 to the last line index, the page is the visible line count and the
// position is the first line shown; SIF_DISABLENOSCROLL keeps the bar visible but disabled when
// everything fits.
void UpdateScrollBar(HWND hwnd, const EditState& state) {
  if (!(StyleOf(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  static_cast<int>(state.view.Lines().size()) - 1, static_cast<UINT>(VisibleLines(hwnd, state)),
                  static_cast<int>(state.view.first_line), 0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void DrawLine(HDC dc, const EditState& state, const std::string& text, const EditView::Line& line, int x, int y,
              bool show_selection) {
  // The selection is clipped to this line; when it does not reach the line, sel_start ends at or
  // past sel_end and the whole line is drawn as one plain run.
  std::size_t sel_start = std::max(state.buffer.SelStart(), line.start);
  std::size_t sel_end = std::min(state.buffer.SelEnd(), line.end);
  // Draws text[from, to) at its pixel position from the line start; a selected run swaps in the
  // highlight colours and restores the DC's own afterwards.
  auto run = [&](std::size_t from, std::size_t to, bool selected) {
    if (from >= to) return;
    int at = x + state.view.Width(text, line.start, from);
    COLORREF text_colour = 0;
    COLORREF back = 0;
    if (selected) {
      text_colour = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    TextOutA(dc, at, y, text.data() + from, static_cast<int>(to - from));
    if (selected) {
      SetTextColor(dc, text_colour);
      SetBkColor(dc, back);
    }
  };
  if (!show_selection || sel_start >= sel_end) {
    run(line.start, line.end, false);
    return;
  }
  run(line.start, sel_start, false);
  run(sel_start, sel_end, true);
  run(sel_end, line.end, false);
}

}  // namespace

bool IsMultiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

int VisibleLines(HWND hwnd, const EditState& state) {
  RECT area = TextArea(hwnd, state);
  return std::max(1, static_cast<int>((area.bottom - area.top) / std::max(state.line_height, 1)));
}

void Relayout(HWND hwnd, EditState& state) {
  Measure(hwnd, state);
  RECT area = TextArea(hwnd, state);
  bool multiline = IsMultiline(hwnd);
  bool wrap = multiline && !(StyleOf(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL));
  state.view.Layout(Shown(state), area.right - area.left, multiline, wrap);
  // The line count may have shrunk, so the first line is pulled back to the last full page: with
  // 10 lines and 4 visible it is at most 6.
  if (multiline) {
    std::size_t count = state.view.Lines().size();
    std::size_t visible = static_cast<std::size_t>(VisibleLines(hwnd, state));
    std::size_t last_first = count > visible ? count - visible : 0;
    state.view.first_line = std::min(state.view.first_line, last_first);
    UpdateScrollBar(hwnd, state);
  }
}

void ScrollToLine(HWND hwnd, EditState& state, long line) {
  long count = static_cast<long>(state.view.Lines().size());
  long last_first = std::max(0L, count - VisibleLines(hwnd, state));
  std::size_t first = static_cast<std::size_t>(std::clamp(line, 0L, last_first));
  if (first == state.view.first_line) return;
  state.view.first_line = first;
  UpdateScrollBar(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, state);
}

void ShowCaretPosition(HWND hwnd, EditState& state) {
  std::string text = Shown(state);
  RECT area = TextArea(hwnd, state);
  int width = area.right - area.left;
  std::size_t caret = state.buffer.Caret();
  std::size_t line = state.view.LineOf(caret);
  int x = state.view.XOf(text, caret);
  if (IsMultiline(hwnd)) {
    long visible = VisibleLines(hwnd, state);
    long first = static_cast<long>(state.view.first_line);
    long target = static_cast<long>(line);
    if (target < first) ScrollToLine(hwnd, state, target);
    if (target >= first + visible) ScrollToLine(hwnd, state, target - visible + 1);
  } else if (StyleOf(hwnd) & ES_AUTOHSCROLL) {
    int offset = state.view.x_offset;
    // A caret left of the view is brought a third of the width in, one past the right edge lands
    // in the last column: width 90, offset 0 and caret at 120 give offset 31.
    if (x < offset) offset = std::max(0, x - width / 3);
    if (x > offset + width - 1) offset = x - width + 1;
    int total = state.view.Width(text, 0, text.size());
    offset = std::max(0, std::min(offset, std::max(0, total - width + 1)));
    if (offset != state.view.x_offset) {
      state.view.x_offset = offset;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  }
  PlaceCaret(hwnd, state);
}

void PlaceCaret(HWND hwnd, EditState& state) {
  if (!state.focused) return;
  std::string text = Shown(state);
  RECT area = TextArea(hwnd, state);
  std::size_t caret = state.buffer.Caret();
  std::size_t line = state.view.LineOf(caret);
  const EditView::Line& current = state.view.Lines()[line];
  // x adds the alignment shift and subtracts the horizontal scroll; y counts lines from
  // first_line, so a caret on a line scrolled out of view lands outside the text area.
  int cx = area.left + AlignOffset(hwnd, state, text, current, area.right - area.left) + state.view.XOf(text, caret) - state.view.x_offset;
  int cy = area.top + (static_cast<int>(line) - static_cast<int>(state.view.first_line)) * state.line_height;
  SetCaretPos(cx, cy);
}

std::size_t PositionAt(HWND hwnd, EditState& state, POINT client) {
  std::string text = Shown(state);
  RECT area = TextArea(hwnd, state);
  // A point above the text area maps to the line before the first one shown; the line is then
  // clamped into range and x turned into pixels from its start by undoing scroll and alignment.
  long row = client.y < area.top ? -1 : (client.y - area.top) / std::max(state.line_height, 1);
  long line = static_cast<long>(state.view.first_line) + row;
  line = std::clamp(line, 0L, static_cast<long>(state.view.Lines().size()) - 1);
  const EditView::Line& l = state.view.Lines()[static_cast<std::size_t>(line)];
  int x = client.x - area.left + state.view.x_offset - AlignOffset(hwnd, state, text, l, area.right - area.left);
  return state.view.PosAt(text, static_cast<std::size_t>(line), x);
}

void PaintEdit(HWND hwnd, EditState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  WindowPtr w = paint.window;
  bool writable = w->Enabled() && !(w->style & ES_READONLY);
  HBRUSH brush = ControlBrush(hwnd, dc, writable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(hwnd, &client);
  if (brush) FillRect(dc, &client, brush);
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  // A disabled edit overrides the parent's text colour; OPAQUE makes each run fill behind itself
  // with the DC's background colour, which DrawLine swaps for selected text.
  if (!w->Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, OPAQUE);
  RECT area = TextArea(hwnd, state);
  IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
  std::string text = Shown(state);
  bool show_selection = state.focused || (w->style & ES_NOHIDESEL);
  const auto& lines = state.view.Lines();
  int y = area.top;
  // Drawing stops after the last line or once a line would start below the client area.
  for (std::size_t i = state.view.first_line; i < lines.size() && y < client.bottom; ++i, y += state.line_height) {
    int x = area.left + AlignOffset(hwnd, state, text, lines[i], area.right - area.left) - state.view.x_offset;
    DrawLine(dc, state, text, lines[i], x, y, show_selection);
  }
  SelectObject(dc, old);
}

}  // namespace platform::user
