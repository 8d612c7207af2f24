// The caret: one per thread, drawn by inverting its rectangle on the owner's surface and
// blinking on a system timer; hidden around painting so that painting never leaves it
// half drawn.
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_paint.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"

namespace platform::user {
namespace {

// Id of the system timer on the caret's owner that drives blinking; CreateCaret starts it and
// DestroyCaret kills it.
constexpr UINT_PTR kBlinkTimer = 0xCA;

// Inverting the same rectangle twice restores the pixels, so `drawn` must match exactly whether an
// inversion is on screen.
void Invert(const CaretState& caret) {
  WindowPtr w = Peek(caret.owner);
  if (!w) return;
  HDC dc = GetDC(caret.owner);
  if (!dc) return;
  RECT r{caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height};
  InvertRect(dc, &r);
  ReleaseDC(caret.owner, dc);
}

bool ShouldShow(const CaretState& caret) {
  WindowPtr w = Peek(caret.owner);
  return w && caret.hide_count == 0 && caret.blink_on && ReallyVisible(*w) && !w->in_paint;
}

// Inverts only when the wanted state differs from `drawn`. For example, with drawn true and
// hide_count going from 0 to 1, show is false, so it inverts once and sets drawn false.
void Sync(CaretState& caret) {
  bool show = ShouldShow(caret);
  if (show == caret.drawn) return;
  caret.drawn = show;
  Invert(caret);
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
  CaretState& caret = Input().caret;
  if (!caret.owner) return;
  caret.blink_on = !caret.blink_on;
  Sync(caret);
}

// Takes the caret off screen whatever ShouldShow says, so the rectangle at the current pos is
// restored before pos or the owner changes.
void Undraw(CaretState& caret) {
  if (!caret.drawn) return;
  caret.drawn = false;
  Invert(caret);
}

}  // namespace

// Window DCs draw on the top-level window's pixels, so painting any window under the caret's
// top-level must first remove the inversion.
void CaretBeforePaint(const Window& w) {
  CaretState& caret = Input().caret;
  if (caret.drawn && TopLevelOf(caret.owner) == TopLevelOf(w.hwnd)) Undraw(caret);
}

void CaretAfterPaint(const Window&) { Sync(Input().caret); }

// The pixels are already gone, so only the flag is cleared; inverting here would leave a stray
// rectangle on the new surface.
void CaretSurfaceLost(const Window& top) {
  CaretState& caret = Input().caret;
  if (caret.owner && TopLevelOf(caret.owner) == top.hwnd) caret.drawn = false;
}

}  // namespace platform::user

using namespace platform::user;

// Replaces any existing caret. The new caret starts hidden (hide_count 1) until ShowCaret is
// called, and sizes below 1 are raised to 1.
BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!Find(hwnd)) return FALSE;
  DestroyCaret();
  CaretState& caret = Input().caret;
  caret.owner = hwnd;
  caret.width = width > 0 ? width : 1;
  caret.height = height > 0 ? height : 1;
  caret.pos = POINT{0, 0};
  caret.hide_count = 1;
  caret.blink_on = true;
  caret.drawn = false;
  SetSystemTimer(hwnd, kBlinkTimer, kCaretBlinkMs, Blink);
  return TRUE;
}

BOOL DestroyCaret() {
  CaretState& caret = Input().caret;
  if (!caret.owner) return FALSE;
  Undraw(caret);
  KillSystemTimer(caret.owner, kBlinkTimer);
  caret = CaretState{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  CaretState& caret = Input().caret;
  if (!caret.owner || (hwnd && hwnd != caret.owner)) return FALSE;
  if (caret.hide_count > 0) --caret.hide_count;
  caret.blink_on = true;
  Sync(caret);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  CaretState& caret = Input().caret;
  if (!caret.owner || (hwnd && hwnd != caret.owner)) return FALSE;
  ++caret.hide_count;
  Sync(caret);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  CaretState& caret = Input().caret;
  if (!caret.owner) return FALSE;
  // An unchanged position returns early and keeps the blink phase.
  if (caret.pos.x == x && caret.pos.y == y) return TRUE;
  Undraw(caret);
  caret.pos = POINT{x, y};
  // Restarting the phase shows the caret at once at its new position.
  caret.blink_on = true;
  Sync(caret);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Input().caret.pos;
  // The point is filled even with no caret, but the result is FALSE.
  return Input().caret.owner ? TRUE : FALSE;
}

UINT GetCaretBlinkTime() { return kCaretBlinkMs; }
UINT GetDoubleClickTime() { return kDoubleClickMs; }
