// CPPToolTip: a tooltip whose tip texts are in the HTML subset of html_text.h. Its owner
// registers tools (a window, optionally a rectangle of it) and relays every message it
// pre-translates; a tip appears once the cursor has rested over a tool for the initial
// delay (500 ms), and goes on a button or key press, when the cursor leaves the tool, or
// after the auto-pop delay unless the behaviour turns that off. A tool with an empty text
// shows nothing. Its timers run on the project clock.
//
// Because a child dialog may consume the mouse messages over its own controls before its
// parent relays them, the tooltip also watches the cursor on a timer of its own while a
// tip is pending or shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/afx/afx_wnd.h"
#include "platform/kits/html_text.h"

// Behaviour flags (SetBehaviour).
// The tip stays while the cursor moves over its tool; without it a move hides the tip
// until the cursor rests again.
#define PPTOOLTIP_STAY_WHILE_HOVERED 0x08u
// No auto-pop: the tip stays until the cursor leaves the tool or a button or key is pressed.
#define PPTOOLTIP_NO_AUTOPOP 0x10u

// Delay kinds (SetDelayTime / GetDelayTime).
#ifndef TTDT_AUTOPOP
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#endif

class CPPToolTip : public CWnd {
  DECLARE_DYNAMIC(CPPToolTip)

 public:
  CPPToolTip() = default;
  ~CPPToolTip() override;

  // Makes the tip window, owned by the parent's top-level window; bBalloon gives it
  // rounded corners.
  BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
  void SetBehaviour(DWORD dwBehaviour) { m_behaviour = dwBehaviour; }
  DWORD GetBehaviour() const { return m_behaviour; }
  void SetDelayTime(DWORD dwDuration, UINT nTime);
  UINT GetDelayTime(DWORD dwDuration) const;

  // Adds a tool, or gives an existing one (same window and rectangle) a new text. The
  // rectangle is in the window's client coordinates; none means the whole window.
  void AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT nIDTool = 0);
  // Removes the window's tool with that rectangle; with none, every tool of the window.
  void RemoveTool(CWnd* pWnd, LPCRECT lpRectTool = nullptr);
  void RemoveAllTools();
  int GetToolCount() const { return static_cast<int>(m_tools.size()); }
  void RelayEvent(MSG* pMsg);

  // The tip now shown: whether there is one and the markup of its tool.
  BOOL IsTipShown() const;
  std::string GetShownText() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    HWND window = nullptr;
    std::optional<RECT> rect;
    UINT id = 0;
    std::string text;
    std::vector<platform::kits::HtmlRun> runs;
  };
  enum class State { Idle, Waiting, Shown };

  std::optional<size_t> ToolAt(POINT screen) const;
  void OnMouseAt(POINT screen);
  void StartWaiting(size_t tool, POINT screen);
  void Show();
  void Hide();
  void OnTimer(UINT_PTR id);
  void Paint();
  SIZE TipSize(HDC dc);

  std::vector<Tool> m_tools;
  DWORD m_behaviour = 0;
  BOOL m_balloon = TRUE;
  UINT m_initial_ms = 500;
  UINT m_autopop_ms = 5000;
  State m_state = State::Idle;
  std::optional<size_t> m_tool;  // the tool waited for or shown
  POINT m_rest{};                // where the cursor was when the tip was asked for
};
