/*
 * Keeps the parsed runs in step with the window text and draws them itself. The text is parsed
 * when the control is subclassed and on each WM_SETTEXT. WM_PAINT lays the runs out to the client
 * width in the control's font and draws them, and GetLineCount repeats that same layout only to
 * count lines.
 */
#include "platform/kits/xhtml_static.h"

#include "platform/kits/html_render.h"

IMPLEMENT_DYNAMIC(CXHTMLStatic, CStatic)

using platform::kits::HtmlFonts;
using platform::kits::HtmlLayout;

// A control made from a dialog template already has its text before subclassing, so it is parsed
// here.
void CXHTMLStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  CString text;
  GetWindowText(text);
  Parse(text);
}

int CXHTMLStatic::GetLineCount() {
  // Gives 0 before the control has a window.
  if (!m_hWnd) return 0;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HDC dc = ::GetDC(m_hWnd);
  // This uses the same font and width as Paint, so the count matches what is drawn.
  HtmlFonts fonts(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  int lines = platform::kits::LayoutHtml(dc, fonts, m_runs, client.right).lines;
  ::ReleaseDC(m_hWnd, dc);
  return lines;
}

void CXHTMLStatic::Parse(LPCTSTR text) { m_runs = platform::kits::ParseHtml(text ? text : ""); }

void CXHTMLStatic::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // The parent chooses the background and the text colour, as for any static.
  ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  HWND parent = ::GetParent(m_hWnd);
  auto brush = parent ? reinterpret_cast<HBRUSH>(::SendMessageA(parent, WM_CTLCOLORSTATIC,
                                                                reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(m_hWnd)))
                      : nullptr;
  // Without a brush from the parent, the button-face colour is used.
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  HtmlFonts fonts(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  HtmlLayout layout = platform::kits::LayoutHtml(dc, fonts, m_runs, client.right);
  // The colour is read back from the DC, so a text colour the parent set while handling
  // WM_CTLCOLORSTATIC is used.
  platform::kits::DrawHtml(dc, fonts, layout, POINT{0, 0}, ::GetTextColor(dc));
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CXHTMLStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // The base handler stores the text first, so GetWindowText agrees with the runs parsed from
      // the same lParam.
      LRESULT result = CStatic::WindowProc(message, wParam, lParam);
      Parse(reinterpret_cast<LPCTSTR>(lParam));
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return result;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the text
    default:
      return CStatic::WindowProc(message, wParam, lParam);
  }
}
