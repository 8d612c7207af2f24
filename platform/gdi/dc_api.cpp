// DC creation, state, selection and coordinate functions; maps to DeviceContext objects
// in the drawing-object table.
#include <strings.h>

#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace platform::gdi;

namespace {

// Runs f on the DC behind hdc and returns f's result. An unknown handle returns failure and f is
// never called.
template <class R, class F>
R WithDc(HDC hdc, R failure, F&& f) {
  auto dc = LookupDc(hdc);
  if (!dc) return failure;
  return f(*dc);
}

// Keeps each BitmapObject's m_selected equal to the DCs holding it. The old bitmap loses its count
// before the new one gains one. Clip() sizes itself from the target, which for a memory DC is this
// bitmap, so the cache is invalidated.
void SetBitmap(DeviceContext& dc, HBITMAP handle, std::shared_ptr<BitmapObject> bitmap) {
  if (dc.m_state.bitmap) --dc.m_state.bitmap->m_selected;
  dc.m_state.bitmap_handle = handle;
  dc.m_state.bitmap = std::move(bitmap);
  if (dc.m_state.bitmap) ++dc.m_state.bitmap->m_selected;
  dc.ClipChanged();
}

// Only memory DCs take bitmaps. Returns the replaced bitmap's handle, or null with
// ERROR_INVALID_PARAMETER.
HGDIOBJ SelectBitmap(DeviceContext& dc, HBITMAP handle, std::shared_ptr<BitmapObject> bitmap) {
  if (!dc.m_memory) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Reselecting the current bitmap returns its own handle and leaves the counts alone. Without
  // this check its m_selected would be above 0, and the test below would refuse it.
  if (bitmap == dc.m_state.bitmap) return handle;
  // A bitmap lives in at most one DC at a time (the stock default bitmap excepted).
  if (bitmap->m_selected > 0 && !bitmap->m_permanent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP previous = dc.m_state.bitmap_handle;
  SetBitmap(dc, handle, std::move(bitmap));
  return previous;
}

// Shared by the origin and current-position setters: member picks the POINT field. When relative
// is true, (x, y) is added to the field; otherwise the field is replaced. For example, with a
// window origin of (10, 5), an offset of (3, -2) gives (13, 3), and previous receives (10, 5).
BOOL MoveOrigin(HDC hdc, POINT DcState::*member, int x, int y, bool relative, LPPOINT previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT& origin = dc.m_state.*member;
    if (previous) *previous = origin;
    origin = relative ? POINT{origin.x + x, origin.y + y} : POINT{x, y};
    return TRUE;
  });
}

// A null out is allowed: a valid DC still returns TRUE.
BOOL ReadPoint(HDC hdc, POINT DcState::*member, LPPOINT out) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (out) *out = dc.m_state.*member;
    return TRUE;
  });
}

// On an unknown DC nothing is stored and failure is returned. Each caller picks a failure value
// suited to its field type.
template <class T>
T Exchange(HDC hdc, T DcState::*member, T value, T failure) {
  return WithDc(hdc, failure, [&](DeviceContext& dc) {
    T previous = dc.m_state.*member;
    dc.m_state.*member = value;
    return previous;
  });
}

template <class T>
T Read(HDC hdc, T DcState::*member, T failure) {
  return WithDc(hdc, failure, [&](DeviceContext& dc) { return dc.m_state.*member; });
}

}  // namespace

// The reference DC is only checked: a non-null unknown handle fails, null is accepted. The new
// memory DC takes nothing from it; MakeDc gives it stock objects and the default bitmap.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !LookupDc(hdc)) return nullptr;
  return static_cast<HDC>(RegisterObject(MakeDc(true)));
}

// Only the driver name "DISPLAY" is accepted, compared case-insensitively. The device, output and
// init data are ignored.
HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::gdi::CreateScreenDC();
}

// Deselecting the bitmap first drops its m_selected count, so it can be selected into another DC
// afterwards. Without this step it would stay counted as selected.
BOOL DeleteDC(HDC hdc) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  SetBitmap(*dc, nullptr, nullptr);
  UnregisterObject(hdc);
  return TRUE;
}

// Pushes a copy of the whole state, shared object pointers included, and returns the new depth: 1
// for the first save.
int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) {
    dc.m_saved.push_back(dc.m_state);
    return static_cast<int>(dc.m_saved.size());
  });
}

// A positive saved value is an absolute level; a negative one counts back from the top. With three
// saves, -1 gives level 3 and -3 gives level 1. A value of 0, or any level outside 1..3, fails.
// The chosen entry and every entry above it are popped.
BOOL RestoreDC(HDC hdc, int saved) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    int depth = static_cast<int>(dc.m_saved.size());
    int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DcState state = dc.m_saved[static_cast<std::size_t>(level - 1)];
    dc.m_saved.resize(static_cast<std::size_t>(level - 1));
    // The saved bitmap is taken out and the live one put in its place, so SetBitmap treats the
    // current selection as the old one. It then decrements the current bitmap, increments the
    // restored one and invalidates the clip cache, which the restored clip also needs.
    HBITMAP handle = state.bitmap_handle;
    std::shared_ptr<BitmapObject> bitmap = state.bitmap;
    state.bitmap = dc.m_state.bitmap;  // SetBitmap below keeps the selection counts right
    dc.m_state = std::move(state);
    SetBitmap(dc, handle, std::move(bitmap));
    return TRUE;
  });
}

// Dispatches on the entry's dynamic type. Pens, brushes and fonts swap handle and pointer and
// return the previous handle. Bitmaps pass through SelectBitmap's checks. Regions go to
// SelectClipRgn, whose int result is returned cast to a handle. Any other type fails with
// ERROR_INVALID_PARAMETER.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = LookupDc(hdc);
  if (!dc) return nullptr;
  auto found = LookupObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& state = dc->m_state;
  if (auto pen = std::dynamic_pointer_cast<PenObject>(found)) {
    HGDIOBJ previous = state.pen_handle;
    state.pen_handle = static_cast<HPEN>(object);
    state.pen = std::move(pen);
    return previous;
  }
  if (auto brush = std::dynamic_pointer_cast<BrushObject>(found)) {
    HGDIOBJ previous = state.brush_handle;
    state.brush_handle = static_cast<HBRUSH>(object);
    state.brush = std::move(brush);
    return previous;
  }
  if (auto font = std::dynamic_pointer_cast<FontObject>(found)) {
    HGDIOBJ previous = state.font_handle;
    state.font_handle = static_cast<HFONT>(object);
    state.font = std::move(font);
    return previous;
  }
  if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
    return SelectBitmap(*dc, static_cast<HBITMAP>(object), std::move(bitmap));
  }
  if (std::dynamic_pointer_cast<RegionObject>(found)) {
    return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Reports stored handles only. OBJ_BITMAP on a non-memory DC gives null, because only memory DCs
// are given a bitmap handle.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](DeviceContext& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.m_state.pen_handle;
      case OBJ_BRUSH: return dc.m_state.brush_handle;
      case OBJ_FONT: return dc.m_state.font_handle;
      case OBJ_PAL: return dc.m_state.palette_handle;
      case OBJ_BITMAP: return dc.m_state.bitmap_handle;
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
  });
}

// The COLORREF accessors return CLR_INVALID for an unknown DC; the text-alignment accessors return
// GDI_ERROR.
COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange<COLORREF>(hdc, &DcState::text_color, color, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read<COLORREF>(hdc, &DcState::text_color, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange<COLORREF>(hdc, &DcState::bk_color, color, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read<COLORREF>(hdc, &DcState::bk_color, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) { return Exchange<COLORREF>(hdc, &DcState::dc_brush_color, color, CLR_INVALID); }
COLORREF SetDCPenColor(HDC hdc, COLORREF color) { return Exchange<COLORREF>(hdc, &DcState::dc_pen_color, color, CLR_INVALID); }
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bk_mode, 0); }
int GetROP2(HDC hdc) { return Read(hdc, &DcState::rop2, 0); }
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DcState::stretch_mode, 0); }
UINT GetTextAlign(HDC hdc) { return Read(hdc, &DcState::text_align, GDI_ERROR); }
UINT SetTextAlign(HDC hdc, UINT align) { return Exchange(hdc, &DcState::text_align, align, GDI_ERROR); }
// An unknown DC gives the int with only the sign bit set, so failure stays distinct from a
// previous extra of 0.
int SetTextCharacterExtra(HDC hdc, int extra) { return Exchange(hdc, &DcState::char_extra, extra, static_cast<int>(0x80000000)); }

int SetBkMode(HDC hdc, int mode) {
  // The mode is checked before the DC. A bad mode on an unknown handle therefore reports
  // ERROR_INVALID_PARAMETER instead of a lookup failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return Exchange(hdc, &DcState::bk_mode, mode, 0);
}

int SetROP2(HDC hdc, int rop2) {
  // Accepts the whole contiguous range of raster-operation codes, R2_BLACK through R2_WHITE.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return Exchange(hdc, &DcState::rop2, rop2, 0);
}

int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return Exchange(hdc, &DcState::stretch_mode, mode, 0);
}

int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return Exchange(hdc, &DcState::poly_fill_mode, mode, 0);
}

// Only the text mapping mode exists: one logical unit is one pixel.
int SetMapMode(HDC hdc, int mode) {
  // An unknown DC returns 0 without the parameter error. Setting MM_TEXT returns MM_TEXT as the
  // previous mode, since it is the only mode.
  if (!LookupDc(hdc)) return 0;
  if (mode != MM_TEXT) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return MM_TEXT;
}
int GetMapMode(HDC hdc) { return LookupDc(hdc) ? MM_TEXT : 0; }

// None of these origin setters invalidates the clip cache. Clip() moves the user clip by the
// surface origin only, not by the window or viewport origins.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) { return MoveOrigin(hdc, &DcState::brush_origin, x, y, false, previous); }
BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin) { return ReadPoint(hdc, &DcState::brush_origin, origin); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) { return MoveOrigin(hdc, &DcState::viewport_origin, x, y, false, previous); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return ReadPoint(hdc, &DcState::viewport_origin, origin); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) { return MoveOrigin(hdc, &DcState::viewport_origin, dx, dy, true, previous); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) { return MoveOrigin(hdc, &DcState::window_origin, x, y, false, previous); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return ReadPoint(hdc, &DcState::window_origin, origin); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) { return MoveOrigin(hdc, &DcState::window_origin, dx, dy, true, previous); }
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) { return MoveOrigin(hdc, &DcState::position, x, y, false, previous); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) { return ReadPoint(hdc, &DcState::position, position); }

// Converts in place: device = logical - window origin + viewport origin. For example, with window
// origin (10, 0) and viewport (0, 0), (15, 4) becomes (5, 4). A null array or a non-positive count
// converts nothing yet returns TRUE.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    for (int i = 0; points && i < count; ++i) points[i] = dc.ToDevice(points[i].x, points[i].y);
    return TRUE;
  });
}

// Undoes ToDevice by subtracting its image of (0, 0), which is the viewport origin minus the
// window origin. Continuing the example, (5, 4) - (-10, 0) gives back (15, 4).
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT zero = dc.ToDevice(0, 0);
    for (int i = 0; points && i < count; ++i) points[i] = POINT{points[i].x - zero.x, points[i].y - zero.y};
    return TRUE;
  });
}

// Stores only the handle, after checking it names a palette; the background flag is ignored.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  auto dc = LookupDc(hdc);
  if (!dc || !LookupAs<PaletteObject>(palette)) return nullptr;
  HPALETTE previous = dc->m_state.palette_handle;
  dc->m_state.palette_handle = palette;
  return previous;
}

// A true-colour device has no hardware palette: nothing is mapped.
UINT RealizePalette(HDC hdc) { return LookupDc(hdc) ? 0 : GDI_ERROR; }

// Reports zero entries and writes nothing. The lookup's result is not used, so an unknown DC also
// returns 0.
UINT GetSystemPaletteEntries(HDC hdc, UINT, UINT, PALETTEENTRY*) {
  LookupDc(hdc);
  return 0;
}
