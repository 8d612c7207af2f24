// A device context: where drawing goes (a window or screen surface, or the bitmap
// selected into a memory DC), the selected objects, colours and modes, the coordinate
// origins and the clip. Coordinates pass through three spaces: logical (what callers
// give), device (logical - window origin + viewport origin; clip regions live here) and
// target (device + the surface origin of a window DC; pixels live here).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/draw_objects.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/surface_dc.h"

namespace platform::gdi {

struct DcState {
  HPEN pen_handle = nullptr;
  std::shared_ptr<PenObject> pen;
  HBRUSH brush_handle = nullptr;
  std::shared_ptr<BrushObject> brush;
  HFONT font_handle = nullptr;
  std::shared_ptr<FontObject> font;
  HPALETTE palette_handle = nullptr;
  HBITMAP bitmap_handle = nullptr;
  std::shared_ptr<BitmapObject> bitmap;
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  COLORREF dc_brush_color = 0xFFFFFF;
  COLORREF dc_pen_color = 0x000000;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  int poly_fill_mode = ALTERNATE;
  UINT text_align = TA_LEFT | TA_TOP;
  int char_extra = 0;
  POINT brush_origin{0, 0};
  POINT position{0, 0};
  POINT viewport_origin{0, 0};
  POINT window_origin{0, 0};
  std::optional<Region> clip;  // device coordinates; none = no clip region
};

class DeviceContext : public GdiObject {
 public:
  DWORD Type() const override { return m_memory ? OBJ_MEMDC : OBJ_DC; }

  // The pixels drawn on; invalid for a memory DC without a usable bitmap.
  PixelBuffer Target() const;
  // Where drawing may go, in target coordinates.
  const Region& Clip();
  void ClipChanged() { m_clip_valid = false; }

  POINT ToDevice(int x, int y) const;
  POINT ToTarget(int x, int y) const;
  RECT ToTarget(const RECT& logical) const;
  POINT DeviceToTarget() const { return m_origin; }

  bool m_memory = false;
  DcKind m_kind = DcKind::Client;
  HWND m_window = nullptr;
  std::shared_ptr<Surface> m_surface;
  PixelFormat m_surface_format = PixelFormat::Device32();
  POINT m_origin{0, 0};
  std::optional<Region> m_visible;  // target coordinates; none = whole target
  DcState m_state;
  std::vector<DcState> m_saved;

 private:
  Region m_clip_cache;
  bool m_clip_valid = false;
};

// The DC behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> LookupDc(HDC hdc);
// A DC with the stock objects selected.
std::shared_ptr<DeviceContext> MakeDc(bool memory);
// Selects the stock defaults into a new DC's state.
void SelectDefaults(DcState& state);

// The colours a DC draws with, as native values of its target.
std::uint32_t NativeColor(const DeviceContext& dc, COLORREF color);
COLORREF PenColor(const DeviceContext& dc);
COLORREF BrushColor(const DeviceContext& dc);

}  // namespace platform::gdi
