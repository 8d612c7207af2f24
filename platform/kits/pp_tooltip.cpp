/*
 * Shows a popup tip with HTML-subset text for registered tools, where a tool is a window or a
 * rectangle in its client area. The program passes its mouse and key messages to RelayEvent. A
 * mouse move goes to OnMouseAt, which finds the tool under the cursor and starts the show and
 * watch timers; when the show timer fires, the tip is sized from the HTML layout and placed by the
 * cursor. Clicks, keys, the autopop timer and leaving the tool all end in Hide. m_state and
 * m_tool, an index into m_tools, travel together: Hide clears both and kills every timer, so each
 * change to m_tools hides the tip first and the index never goes stale.
 */
#include "platform/kits/pp_tooltip.h"

#include <algorithm>

#include "platform/kits/html_render.h"

IMPLEMENT_DYNAMIC(CPPToolTip, CWnd)

using platform::kits::HtmlFonts;
using platform::kits::HtmlLayout;

namespace {

constexpr char kClassName[] = "PPToolTip";
// kShowTimer ends the initial delay, kWatchTimer checks every kWatchMs that the cursor is still on
// the tool, and kAutopopTimer hides a tip that has been shown.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
constexpr UINT_PTR kAutopopTimer = 3;
constexpr UINT kWatchMs = 100;
constexpr int kPadding = 6;
constexpr int kMaxTextWidth = 400;
constexpr int kCursorGap = 20;  // the tip opens this far below the cursor
constexpr int kCorner = 3;      // cut off the corners of the balloon form

// Registers the class once, on first use. If that registration fails, every later Create fails
// too, because the result is kept.
const char* TipClass() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  return registered ? kClassName : nullptr;
}

// Two tools match when neither has a rectangle (both cover the whole window) or when their
// rectangles are equal.
bool SameRect(const std::optional<RECT>& a, LPCRECT b) {
  if (!a || !b) return !a && !b;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // namespace

CPPToolTip::~CPPToolTip() {
  if (m_hWnd) DestroyWindow();
}

BOOL CPPToolTip::Create(CWnd* pParentWnd, BOOL bBalloon) {
  if (m_hWnd || !TipClass()) return FALSE;
  m_balloon = bBalloon;
  HWND owner = pParentWnd && pParentWnd->m_hWnd ? ::GetAncestor(pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP, 0, 0, 0, 0, owner,
                  nullptr);
}

void CPPToolTip::SetDelayTime(DWORD dwDuration, UINT nTime) {
  if (dwDuration == TTDT_INITIAL) m_initial_ms = nTime;
  if (dwDuration == TTDT_AUTOPOP) m_autopop_ms = nTime;
}

UINT CPPToolTip::GetDelayTime(DWORD dwDuration) const {
  if (dwDuration == TTDT_INITIAL) return m_initial_ms;
  if (dwDuration == TTDT_AUTOPOP) return m_autopop_ms;
  return 0;
}

// A tool is keyed by window and rectangle. Adding one that is already present replaces its text,
// runs and id in place, and hides the tip first if it is showing that tool.
void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return;
  std::string text = lpszText ? lpszText : "";
  for (Tool& tool : m_tools) {
    if (tool.window != pWnd->m_hWnd || !SameRect(tool.rect, lpRectTool)) continue;
    if (m_tool && &m_tools[*m_tool] == &tool) Hide();
    tool.text = text;
    tool.runs = platform::kits::ParseHtml(text);
    tool.id = nIDTool;
    return;
  }
  Tool tool;
  tool.window = pWnd->m_hWnd;
  if (lpRectTool) tool.rect = *lpRectTool;
  tool.id = nIDTool;
  tool.text = text;
  tool.runs = platform::kits::ParseHtml(text);
  m_tools.push_back(std::move(tool));
}

// Without a rectangle, every tool of that window is removed. Hiding first clears m_tool, whose
// index the erase may shift.
void CPPToolTip::RemoveTool(CWnd* pWnd, LPCRECT lpRectTool) {
  if (!pWnd) return;
  Hide();  // tool positions change
  std::erase_if(m_tools, [&](const Tool& tool) {
    return tool.window == pWnd->m_hWnd && (!lpRectTool || SameRect(tool.rect, lpRectTool));
  });
}

void CPPToolTip::RemoveAllTools() {
  Hide();
  m_tools.clear();
}

void CPPToolTip::RelayEvent(MSG* pMsg) {
  if (!pMsg || !m_hWnd) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE: {
      POINT at{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
      // Mouse coordinates are relative to the message window's client area, so they are mapped to
      // the screen before the tools are hit-tested.
      if (!pMsg->hwnd || !::ClientToScreen(pMsg->hwnd, &at)) return;
      OnMouseAt(at);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Hide();
      return;
    default:
      return;
  }
}

BOOL CPPToolTip::IsTipShown() const { return m_state == State::Shown && m_hWnd && ::IsWindowVisible(m_hWnd); }

std::string CPPToolTip::GetShownText() const { return IsTipShown() && m_tool ? m_tools[*m_tool].text : std::string(); }

// The first registered tool whose area holds the point wins where areas overlap. Tools whose
// windows are destroyed or hidden are skipped.
std::optional<size_t> CPPToolTip::ToolAt(POINT screen) const {
  for (size_t i = 0; i < m_tools.size(); ++i) {
    const Tool& tool = m_tools[i];
    if (!::IsWindow(tool.window) || !::IsWindowVisible(tool.window)) continue;
    RECT area;
    if (tool.rect) {
      area = *tool.rect;
      ::MapWindowPoints(tool.window, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
    } else {
      ::GetWindowRect(tool.window, &area);
    }
    if (::PtInRect(&area, screen)) return i;
  }
  return std::nullopt;
}

void CPPToolTip::OnMouseAt(POINT screen) {
  std::optional<size_t> tool = ToolAt(screen);
  // Moving within the tool that is waiting does not restart the delay. Once the tip is shown, a
  // move hides it and starts waiting again, unless PPTOOLTIP_STAY_WHILE_HOVERED is set.
  if (m_state != State::Idle && tool == m_tool) {
    bool moved = screen.x != m_rest.x || screen.y != m_rest.y;
    if (m_state == State::Shown && moved && !(m_behaviour & PPTOOLTIP_STAY_WHILE_HOVERED)) {
      Hide();
      StartWaiting(*tool, screen);
    }
    return;
  }
  Hide();
  if (tool) StartWaiting(*tool, screen);
}

void CPPToolTip::StartWaiting(size_t tool, POINT screen) {
  if (m_tools[tool].runs.empty()) return;  // nothing to show for this tool
  m_state = State::Waiting;
  m_tool = tool;
  m_rest = screen;
  SetTimer(kShowTimer, m_initial_ms);
  // The watch timer keeps running after the tip shows, so leaving the tool hides the tip within
  // about kWatchMs.
  SetTimer(kWatchTimer, kWatchMs);
}

void CPPToolTip::Show() {
  HDC dc = ::GetDC(m_hWnd);
  SIZE size = TipSize(dc);
  ::ReleaseDC(m_hWnd, dc);
  // An empty layout gives a size of zero, which is not more than twice the padding, so nothing is
  // shown.
  if (size.cx <= 2 * kPadding) {
    Hide();
    return;
  }
  int x = m_rest.x;
  int y = m_rest.y + kCursorGap;
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int screen_height = GetSystemMetrics(SM_CYSCREEN);
  // Keeps the tip on screen. On a 1920-pixel screen, a 300-pixel tip at cursor x 1800 moves left
  // to 1620. A tip that would pass the bottom edge goes above the cursor instead.
  x = std::max(0, std::min<int>(x, screen_width - size.cx));
  if (y + size.cy > screen_height) y = std::max<int>(0, m_rest.y - size.cy - 2);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  m_state = State::Shown;
  if (!(m_behaviour & PPTOOLTIP_NO_AUTOPOP)) SetTimer(kAutopopTimer, m_autopop_ms);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPPToolTip::Hide() {
  if (!m_hWnd) return;
  KillTimer(kShowTimer);
  KillTimer(kWatchTimer);
  KillTimer(kAutopopTimer);
  if (::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
  m_state = State::Idle;
  m_tool.reset();
}

void CPPToolTip::OnTimer(UINT_PTR id) {
  if (id == kAutopopTimer) {
    Hide();
    return;
  }
  POINT cursor;
  // The show and watch timers both hide the tip once the cursor has left the tool.
  bool still_over = ::GetCursorPos(&cursor) && m_tool && ToolAt(cursor) == m_tool;
  if (!still_over) {
    Hide();
    return;
  }
  // The delay has passed with the cursor still on the tool, so the tip opens at the cursor's
  // current position rather than where waiting began.
  if (id == kShowTimer) {
    KillTimer(kShowTimer);
    if (m_state != State::Waiting) return;
    m_rest = cursor;
    Show();
  }
}

// Uses the same width limit and fonts as Paint, so the window matches what is drawn, with padding
// added on each side.
SIZE CPPToolTip::TipSize(HDC dc) {
  if (!m_tool) return SIZE{};
  HtmlFonts fonts(nullptr);
  HtmlLayout layout = platform::kits::LayoutHtml(dc, fonts, m_tools[*m_tool].runs, kMaxTextWidth);
  if (layout.pieces.empty()) return SIZE{};
  return SIZE{layout.size.cx + 2 * kPadding, layout.size.cy + 2 * kPadding};
}

void CPPToolTip::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HBRUSH background = GetSysColorBrush(COLOR_INFOBK);
  HGDIOBJ old_brush = SelectObject(dc, background);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The outline is an octagon with its corners cut by c pixels; when c is zero, the points meet in
  // pairs and form a plain rectangle. Its fill covers the whole client area, which is why
  // WM_ERASEBKGND does nothing.
  int c = m_balloon ? kCorner : 0;
  int r = client.right - 1, b = client.bottom - 1;
  POINT outline[] = {{c, 0}, {r - c, 0}, {r, c}, {r, b - c}, {r - c, b}, {c, b}, {0, b - c}, {0, c}};
  Polygon(dc, outline, 8);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  if (m_tool) {
    HtmlFonts fonts(nullptr);
    HtmlLayout layout = platform::kits::LayoutHtml(dc, fonts, m_tools[*m_tool].runs, kMaxTextWidth);
    platform::kits::DrawHtml(dc, fonts, layout, POINT{kPadding, kPadding}, GetSysColor(COLOR_INFOTEXT));
  }
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CPPToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    // MA_NOACTIVATE keeps activation where it is, and HTTRANSPARENT passes the mouse to the window
    // below, so the tip never takes input.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
