// Pen, brush and palette objects and their creation functions; maps to plain objects in
// the drawing-object table.
#include "platform/gdi/draw_objects.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

// Passes the stored LOGPEN to DescribeAs together with the caller's size and buffer, so a pen
// describes itself as the LOGPEN it was created from (with the width adjustments made by
// CreatePenIndirect).
int PenObject::Describe(int size, void* buffer) const { return DescribeAs(&m_log, sizeof m_log, size, buffer); }

int BrushObject::Describe(int size, void* buffer) const { return DescribeAs(&m_log, sizeof m_log, size, buffer); }

int PaletteObject::Describe(int size, void* buffer) const {
  // A palette describes itself as its entry count alone, as a WORD; a palette made by
  // CreatePalette always fits, since its entries were copied from a WORD palNumEntries.
  WORD count = static_cast<WORD>(m_entries.size());
  return DescribeAs(&count, sizeof count, size, buffer);
}

HBRUSH MakeSolidBrush(COLORREF color, bool permanent) {
  auto brush = std::make_shared<BrushObject>();
  // Only the low 24 bits of the colour are kept, so 0x01FF0000 is stored as 0x00FF0000; brushes
  // from CreateSolidBrush therefore never carry the top byte.
  brush->m_log = LOGBRUSH{BS_SOLID, color & 0xFFFFFFu, 0};
  brush->m_permanent = permanent;
  return static_cast<HBRUSH>(RegisterObject(brush));
}

const BYTE* HatchRows(int hatch) {
  static const BYTE kRows[6][8] = {
      {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
      {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
  };
  // An index outside 0 to 5 is clamped rather than refused: a negative one gives the first pattern
  // and one above 5 gives the last.
  return kRows[std::clamp(hatch, 0, 5)];
}

}  // namespace platform::gdi

using platform::gdi::BrushObject;
using platform::gdi::LookupAs;
using platform::gdi::PaletteObject;
using platform::gdi::PenObject;
using platform::gdi::RegisterObject;

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the x part of the width carries the pen width; validation happens once, in
  // CreatePenIndirect.
  LOGPEN log{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only the style bits under PS_STYLE_MASK are checked; other bits in lopnStyle are kept as
  // given.
  if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<PenObject>();
  object->m_log = *pen;
  // A negative width is stored as 0, and the y width is always cleared because it is never used.
  object->m_log.lopnWidth.x = std::max<LONG>(0, pen->lopnWidth.x);
  object->m_log.lopnWidth.y = 0;
  return static_cast<HPEN>(RegisterObject(object));
}

HBRUSH CreateSolidBrush(COLORREF color) { return platform::gdi::MakeSolidBrush(color, false); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // The hatch index travels in lbHatch and is checked by CreateBrushIndirect.
  LOGBRUSH log{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  // The bitmap handle travels in lbHatch, as BS_PATTERN brushes expect.
  LOGBRUSH log{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<BrushObject>();
  object->m_log = *brush;
  switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      // lbHatch is unsigned, so a negative hatch from CreateHatchBrush becomes a huge value and is
      // refused here as well.
      if (brush->lbHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      break;
    case BS_PATTERN: {
      auto source = LookupAs<platform::gdi::BitmapObject>(reinterpret_cast<HBITMAP>(brush->lbHatch));
      // A handle that is not a live bitmap makes creation fail here, with no SetLastError of its
      // own.
      if (!source) return nullptr;
      // The brush keeps its own copy, so the bitmap may be deleted afterwards.
      auto copy = std::make_shared<platform::gdi::BitmapObject>(*source);
      // The copy starts out unselected, so it does not inherit the source bitmap's selection
      // state.
      copy->m_selected = 0;
      object->m_pattern = std::move(copy);
      break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  return static_cast<HBRUSH>(RegisterObject(object));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // Only version 0x300 with at least one entry is accepted; the caller must supply palNumEntries
  // entries after the header.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<PaletteObject>();
  object->m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(RegisterObject(object));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto object = LookupAs<PaletteObject>(palette);
  if (!object) return 0;
  UINT size = static_cast<UINT>(object->m_entries.size());
  // A null buffer turns the call into a size query that returns the total number of entries.
  if (!entries) return size;
  if (start >= size) return 0;
  // The copy is cut at the end of the palette: with 16 entries, start 10 and count 10, only 6 are
  // copied and 6 is returned.
  UINT n = std::min(count, size - start);
  std::copy_n(object->m_entries.begin() + start, n, entries);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto object = LookupAs<PaletteObject>(palette);
  if (!object) return CLR_INVALID;
  std::vector<std::uint32_t> table;
  // Each entry is packed as 0xRRGGBB into the table of an 8-bit PixelFormat, so FromRgb returns an
  // index into this palette.
  for (const auto& e : object->m_entries) table.push_back(static_cast<std::uint32_t>(e.peRed << 16 | e.peGreen << 8 | e.peBlue));
  platform::gdi::PixelFormat format;
  format.bpp = 8;
  format.table = std::move(table);
  return format.FromRgb(platform::gdi::ColorToRgb(color));
}
