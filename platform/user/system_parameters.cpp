#include "platform/user/system_parameters.h"

#include <atomic>

#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"
#include "platform/user/api_paint.h"
#include "platform/user/winuser_styles.h"

namespace {
std::atomic<BOOL> g_drag_full_windows{TRUE};
}  // namespace

// The work area is the screen size of the display backend; full-window dragging is a flag
// of this process (no desktop setting is read).
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT) {
  if (uiAction == SPI_SETDRAGFULLWINDOWS) {
    g_drag_full_windows = uiParam ? TRUE : FALSE;
    return TRUE;
  }
  if ((uiAction != SPI_GETWORKAREA && uiAction != SPI_GETDRAGFULLWINDOWS) || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (uiAction == SPI_GETDRAGFULLWINDOWS) {
    *static_cast<BOOL*>(pvParam) = g_drag_full_windows.load();
    return TRUE;
  }
  *static_cast<RECT*>(pvParam) = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}
