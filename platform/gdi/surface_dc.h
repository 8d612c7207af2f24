// The seam between the drawing layer and the window system.
//
// The window system owns one Surface per top-level window and makes its window, client
// and paint DCs with CreateSurfaceDC: device coordinates (0, 0) of the DC fall on `origin`
// of the surface (the window's or the client area's top-left corner in surface
// coordinates), and nothing outside `visible` (a region in surface coordinates: the part
// of the window not covered by other windows, intersected with the update region for a
// paint DC) is ever drawn. The DC takes its own copy of the region and keeps the surface
// alive; `DeleteDC` (or ReleaseSurfaceDC) ends it. SelectClipRgn and the other clip
// functions then work inside `visible`, as on the platform.
//
// Screen DCs (GetDC(NULL), CreateDCA("DISPLAY")) draw on the screen surface, which the
// display backend sets; until it does, the screen is a black 1024 x 768 surface.
// All functions are for the user-interface thread, like the DCs themselves.
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

enum class DcKind { Window, Client, Paint, Screen };

struct SurfaceDcParams {
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};
  HRGN visible = nullptr;  // surface coordinates; null = the whole surface
  DcKind kind = DcKind::Client;
  HWND window = nullptr;   // reported by WindowOfDC
};

// A new DC over a window's surface, or null (ERROR_INVALID_PARAMETER) without a surface.
HDC CreateSurfaceDC(const SurfaceDcParams& params);
// Moves an existing surface DC (a window that moved, or a class DC reused for another
// paint) and replaces its visible region; the DC's own clip region and state stay.
BOOL UpdateSurfaceDC(HDC hdc, POINT origin, HRGN visible);
// Ends a DC made by CreateSurfaceDC or CreateScreenDC; the same as DeleteDC.
BOOL ReleaseSurfaceDC(HDC hdc);
// The window given at creation, or null for other DCs.
HWND WindowOfDC(HDC hdc);
// The kind given at creation; false for memory DCs and invalid handles.
bool KindOfDC(HDC hdc, DcKind* kind);

// The screen: its surface, a DC on it, and its size for GetDeviceCaps(HORZRES/VERTRES).
void SetScreenSurface(std::shared_ptr<Surface> screen);
std::shared_ptr<Surface> ScreenSurface();
HDC CreateScreenDC();

}  // namespace platform::gdi
