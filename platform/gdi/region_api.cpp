// Region objects and the DC clip functions; maps to our banded Region sets.
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace platform::gdi;

namespace {

// Every caller treats a null result as failure.
std::shared_ptr<RegionObject> RegionFor(HRGN handle) { return LookupAs<RegionObject>(handle); }

// The clip region in device coordinates as GetClipRgn and the clip functions see it:
// the DC's own region, or everything the DC may draw on when it has none.
Region DeviceClip(DeviceContext& dc) {
  // With no clip selected, the DC's drawable area is moved back by m_origin so it can be combined
  // with regions given in device coordinates.
  if (dc.m_state.clip) return *dc.m_state.clip;
  Region all = dc.Clip();
  all.Offset(-dc.m_origin.x, -dc.m_origin.y);
  return all;
}

int SetClip(DeviceContext& dc, std::optional<Region> clip) {
  // The stored clip changes and ClipChanged runs before Clip() is read. The return value is the
  // complexity of the effective clip, not of the region passed in.
  dc.m_state.clip = std::move(clip);
  dc.ClipChanged();
  return dc.Clip().Complexity();
}

// Both corners go through the DC's mapping and are then re-sorted, so the rect has left <= right
// and top <= bottom even if the mapping reverses an axis.
RECT LogicalToDevice(DeviceContext& dc, int left, int top, int right, int bottom) {
  POINT a = dc.ToDevice(left, top);
  POINT b = dc.ToDevice(right, bottom);
  return NormalizedRect(a.x, a.y, b.x, b.y);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may be given in either order. A zero width or height gives an empty region.
  return static_cast<HRGN>(RegisterObject(std::make_shared<RegionObject>(Region(NormalizedRect(left, top, right, bottom)))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  auto region = RegionFor(handle);
  if (!region) return FALSE;
  region->m_region = Region(NormalizedRect(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
  auto dest = RegionFor(destination);
  auto a = RegionFor(first);
  // mode must lie between RGN_AND and RGN_COPY. The second handle is looked up only for modes that
  // read it.
  if (!dest || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    dest->m_region = a->m_region;
    return dest->m_region.Complexity();
  }
  auto b = RegionFor(second);
  if (!b) return ERROR;
  dest->m_region = Region::Combine(a->m_region, b->m_region, mode);
  return dest->m_region.Complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = RegionFor(handle);
  if (!region) return ERROR;
  region->m_region.Offset(dx, dy);
  return region->m_region.Complexity();
}

int GetRgnBox(HRGN handle, LPRECT rect) {
  auto region = RegionFor(handle);
  if (!region || !rect) return ERROR;
  *rect = region->m_region.Box();
  return region->m_region.Complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = RegionFor(handle);
  return region && region->m_region.Contains(x, y);
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
  auto region = RegionFor(handle);
  return region && rect && region->m_region.Intersects(NormalizedRect(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL EqualRgn(HRGN first, HRGN second) {
  auto a = RegionFor(first);
  auto b = RegionFor(second);
  if (!a || !b) return ERROR;
  return a->m_region == b->m_region;
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN handle, int mode) {
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  // A null region with RGN_COPY removes the DC's own clip. Any other mode with a null region is
  // rejected.
  if (!handle) {
    if (mode != RGN_COPY) return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
    return SetClip(*dc, std::nullopt);
  }
  auto region = RegionFor(handle);
  if (!region || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The DC stores its own Region value, so later changes to the handle's region do not move the
  // clip.
  if (mode == RGN_COPY) return SetClip(*dc, region->m_region);
  // Other modes combine with the current clip, or with the whole drawable area when none is set.
  // So RGN_AND with no clip stores the region trimmed to that area.
  return SetClip(*dc, Region::Combine(DeviceClip(*dc), region->m_region, mode));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  Region rect(LogicalToDevice(*dc, left, top, right, bottom));
  // With no clip set, the intersection starts from the drawable area, so the stored clip never
  // reaches outside that area.
  return SetClip(*dc, Region::Intersect(DeviceClip(*dc), rect));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  Region rect(LogicalToDevice(*dc, left, top, right, bottom));
  return SetClip(*dc, Region::Combine(DeviceClip(*dc), rect, RGN_DIFF));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  // With no clip selected there is nothing to move, and the current complexity is still returned.
  if (!dc->m_state.clip) return dc->Clip().Complexity();
  dc->m_state.clip->Offset(dx, dy);
  dc->ClipChanged();
  return dc->Clip().Complexity();
}

int GetClipBox(HDC hdc, LPRECT rect) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return ERROR;
  const Region& clip = dc->Clip();
  RECT box = clip.Box();
  // The box is moved back by the target position of logical (0,0). Only the offset is undone, not
  // any scaling.
  POINT zero = dc->ToTarget(0, 0);
  *rect = RECT{box.left - zero.x, box.top - zero.y, box.right - zero.x, box.bottom - zero.y};
  // An empty clip reports an all-zero box rather than a shifted one.
  if (clip.Empty()) *rect = RECT{0, 0, 0, 0};
  return clip.Complexity();
}

int GetClipRgn(HDC hdc, HRGN handle) {
  auto dc = LookupDc(hdc);
  auto region = RegionFor(handle);
  if (!dc || !region) return -1;
  // A return of 0 means no clip is selected, and the region is left untouched. A return of 1 means
  // the stored clip was copied in.
  if (!dc->m_state.clip) return 0;
  region->m_region = *dc->m_state.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto dc = LookupDc(hdc);
  // -1 reports an unknown DC, separately from FALSE for a point outside the clip.
  if (!dc) return -1;
  POINT p = dc->ToTarget(x, y);
  return dc->Clip().Contains(p.x, p.y);
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  // The rectangle is mapped to target coordinates and normalized before the test, so its edges may
  // be given in either order.
  RECT r = dc->ToTarget(*rect);
  return dc->Clip().Intersects(NormalizedRect(r.left, r.top, r.right, r.bottom));
}
