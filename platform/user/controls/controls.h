// The standard controls' window procedures and what they share: registration, the
// per-control state stored with the window, the font and colour protocol (WM_SETFONT,
// WM_CTLCOLOR* to the parent) and notifications to the parent.
#pragma once

#include <memory>
#include <string>

#include "platform/user/window.h"
#include "platform/user/winuser_types.h"

namespace platform::user {

void RegisterControlClasses();

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The state of a control of type T, made on first use.
template <class T>
T& StateOf(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  static T orphan;  // only for a window destroyed under a handler; never read as real state
  if (!w) return orphan;
  if (!w->control) w->control = std::make_unique<T>();
  return static_cast<T&>(*w->control);
}

// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyParent(HWND control, WORD code);
// The control's brush from its parent (WM_CTLCOLOR*), which also sets the DC's colours.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);
// The font a control was given with WM_SETFONT, or the system's dialog font.
HFONT ControlFont(HFONT given);
DWORD StyleOf(HWND hwnd);
// Height in pixels of a control's font (or the system's dialog font).
int FontHeight(HFONT font);
// WM_SETFONT, WM_GETFONT, WM_SETTEXT and WM_ENABLE as the button and static controls
// handle them: the font kept in `font`, a repaint on a change. False for other messages.
bool FontAndTextMessage(HWND hwnd, HFONT& font, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

// A closed drop-down field (combo box, date-time picker): the sunken edge drawn over the
// client area, and the parts inside it, the text field and the arrow button on the right.
struct DropDownParts {
  RECT field;
  RECT button;
};
DropDownParts DrawDropDownFrame(HWND hwnd, HDC dc);
// The arrow button, pushed while the drop-down is open, grey when disabled.
void DrawDropDownButton(HDC dc, const RECT& button, bool open, bool enabled);

// BeginPaint / EndPaint around a control's drawing; Ready() when there is a DC and the
// window still exists.
class ControlPaint {
 public:
  explicit ControlPaint(HWND hwnd);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  bool Ready() const { return dc && window; }
  HDC dc = nullptr;
  WindowPtr window;

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_paint{};
};

}  // namespace platform::user
