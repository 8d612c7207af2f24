/*
 * Implements the DeviceContext methods and the helpers declared with it. Target picks the pixels,
 * a window surface first and otherwise the selected bitmap. Clip builds the drawable region from
 * that target and caches it until ClipChanged. The To* functions map logical points to device and
 * target space. MakeDc builds new DCs with stock objects selected, and PenColor and BrushColor
 * read the selected pen and brush.
 */
#include "platform/gdi/device_context.h"

#include "platform/gdi/gdi.h"

namespace platform::gdi {

// A surface view points its format at the member m_surface_format, so the returned buffer is
// usable only while this DC lives.
PixelBuffer DeviceContext::Target() const {
  if (m_surface) {
    PixelBuffer b;
    b.top = const_cast<Surface&>(*m_surface).Bits();
    b.stride = m_surface->Stride();
    b.width = m_surface->Width();
    b.height = m_surface->Height();
    b.format = &m_surface_format;
    return b;
  }
  if (m_state.bitmap) return m_state.bitmap->Buffer();
  return PixelBuffer{};
}

// Starts from the whole target, narrows it to the visible region and then to the user clip, moved
// from device to target by m_origin. For example, a 100x50 target with a user clip of
// (0,0)-(30,30) and origin (10,10) gives (10,10)-(40,40).
const Region& DeviceContext::Clip() {
  if (m_clip_valid) return m_clip_cache;
  PixelBuffer target = Target();
  Region region(RECT{0, 0, target.width, target.height});
  if (m_visible) region = Region::Intersect(region, *m_visible);
  if (m_state.clip) {
    Region user = *m_state.clip;
    user.Offset(m_origin.x, m_origin.y);
    region = Region::Intersect(region, user);
  }
  m_clip_cache = std::move(region);
  m_clip_valid = true;
  return m_clip_cache;
}

POINT DeviceContext::ToDevice(int x, int y) const {
  return POINT{x - m_state.window_origin.x + m_state.viewport_origin.x,
               y - m_state.window_origin.y + m_state.viewport_origin.y};
}

POINT DeviceContext::ToTarget(int x, int y) const {
  POINT p = ToDevice(x, y);
  return POINT{p.x + m_origin.x, p.y + m_origin.y};
}

RECT DeviceContext::ToTarget(const RECT& logical) const {
  POINT a = ToTarget(logical.left, logical.top);
  POINT b = ToTarget(logical.right, logical.bottom);
  return RECT{a.x, a.y, b.x, b.y};
}

std::shared_ptr<DeviceContext> LookupDc(HDC hdc) { return LookupAs<DeviceContext>(hdc); }

void SelectDefaults(DcState& state) {
  state.pen_handle = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  state.pen = LookupAs<PenObject>(state.pen_handle);
  state.brush_handle = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  state.brush = LookupAs<BrushObject>(state.brush_handle);
  state.font_handle = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  state.font = LookupAs<FontObject>(state.font_handle);
  state.palette_handle = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

std::shared_ptr<DeviceContext> MakeDc(bool memory) {
  auto dc = std::make_shared<DeviceContext>();
  dc->m_memory = memory;
  SelectDefaults(dc->m_state);
  if (memory) {
    dc->m_state.bitmap_handle = DefaultBitmap();
    dc->m_state.bitmap = LookupAs<BitmapObject>(dc->m_state.bitmap_handle);
  }
  return dc;
}

// Drops the COLORREF's top byte before converting. Without a target format the result is 0.
std::uint32_t NativeColor(const DeviceContext& dc, COLORREF color) {
  PixelBuffer target = dc.Target();
  if (!target.format) return 0;
  return target.format->FromRgb(ColorToRgb(color & 0xFFFFFFu));
}

// A pen with m_dc_colour set takes the DC pen colour instead of its own. With no pen the result is
// black (0); with no brush it is white.
COLORREF PenColor(const DeviceContext& dc) {
  if (!dc.m_state.pen) return 0;
  return dc.m_state.pen->m_dc_colour ? dc.m_state.dc_pen_color : dc.m_state.pen->m_log.lopnColor;
}

COLORREF BrushColor(const DeviceContext& dc) {
  if (!dc.m_state.brush) return 0xFFFFFF;
  return dc.m_state.brush->m_dc_colour ? dc.m_state.dc_brush_color : dc.m_state.brush->m_log.lbColor;
}

}  // namespace platform::gdi
