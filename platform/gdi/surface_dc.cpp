// DCs over window and screen surfaces for the window system, and the device
// capabilities; maps to DeviceContext objects drawing straight into the surfaces.
#include "platform/gdi/surface_dc.h"

#include <mutex>

#include "platform/gdi/device_context.h"

namespace platform::gdi {
namespace {

// The mutex guards replacing and reading the shared pointer; callers receive their own reference.
struct Screen {
  std::mutex mutex;
  std::shared_ptr<Surface> surface;
};

Screen& TheScreen() {
  // Never freed, so the holder outlives static destruction.
  static Screen* screen = new Screen;
  return *screen;
}

// A null handle gives nullopt, which means the whole surface. A valid handle gives a copy of its
// region, so later changes to or deletion of that HRGN leave the DC unaffected.
std::optional<Region> RegionOf(HRGN visible) {
  if (!visible) return std::nullopt;
  auto region = LookupAs<RegionObject>(visible);
  if (!region) return Region();  // a stale region shows nothing rather than everything
  return region->m_region;
}

}  // namespace

HDC CreateSurfaceDC(const SurfaceDcParams& params) {
  if (!params.surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = MakeDc(false);
  dc->m_kind = params.kind;
  dc->m_window = params.window;
  dc->m_surface = params.surface;
  dc->m_origin = params.origin;
  dc->m_visible = RegionOf(params.visible);
  return static_cast<HDC>(RegisterObject(dc));
}

BOOL UpdateSurfaceDC(HDC hdc, POINT origin, HRGN visible) {
  auto dc = LookupDc(hdc);
  if (!dc || !dc->m_surface) return FALSE;
  dc->m_origin = origin;
  dc->m_visible = RegionOf(visible);
  // The clip is recomputed only after both the origin and the visible region are replaced.
  dc->ClipChanged();
  return TRUE;
}

BOOL ReleaseSurfaceDC(HDC hdc) { return DeleteDC(hdc); }

HWND WindowOfDC(HDC hdc) {
  auto dc = LookupDc(hdc);
  return dc ? dc->m_window : nullptr;
}

bool KindOfDC(HDC hdc, DcKind* kind) {
  auto dc = LookupDc(hdc);
  // Memory DCs fail even though their handle is valid.
  if (!dc || dc->m_memory) return false;
  if (kind) *kind = dc->m_kind;
  return true;
}

void SetScreenSurface(std::shared_ptr<Surface> screen) {
  std::lock_guard lock(TheScreen().mutex);
  TheScreen().surface = std::move(screen);
}

std::shared_ptr<Surface> ScreenSurface() {
  std::lock_guard lock(TheScreen().mutex);
  // The first request without a surface set creates a black 1024 x 768 surface. A later
  // SetScreenSurface replaces it for new DCs only, since existing DCs hold their own reference.
  if (!TheScreen().surface) TheScreen().surface = std::make_shared<Surface>(1024, 768);
  return TheScreen().surface;
}

HDC CreateScreenDC() {
  SurfaceDcParams params;
  params.surface = ScreenSurface();
  params.kind = DcKind::Screen;
  return CreateSurfaceDC(params);
}

}  // namespace platform::gdi

using namespace platform::gdi;

int GetDeviceCaps(HDC hdc, int index) {
  // Every valid DC, whatever it draws on, reports the screen's metrics.
  if (!LookupDc(hdc)) return 0;
  auto screen = ScreenSurface();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen->Width();
    case VERTRES: return screen->Height();
    // For example, a width of 1920 gives 1920 * 254 / 960 = 508 millimetres.
    case HORZSIZE: return screen->Width() * 254 / 960;   // millimetres at 96 DPI
    case VERTSIZE: return screen->Height() * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case ASPECTX:
    case ASPECTY: return 36;
    // 51 is about the diagonal of a 36 by 36 pixel step, since sqrt(36² + 36²) is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}
