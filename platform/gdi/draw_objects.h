// Pens, brushes and palettes, and the stock objects.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/gdi_object.h"

namespace platform::gdi {

class PenObject : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_PEN; }
  int Describe(int size, void* buffer) const override;
  LOGPEN m_log{};
  bool m_dc_colour = false;  // the stock DC_PEN: the DC's pen colour
};

class BrushObject : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* buffer) const override;
  LOGBRUSH m_log{};
  bool m_dc_colour = false;                 // the stock DC_BRUSH: the DC's brush colour
  std::shared_ptr<BitmapObject> m_pattern;  // BS_PATTERN: a private copy of the bitmap
};

class PaletteObject : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_PAL; }
  int Describe(int size, void* buffer) const override;
  std::vector<PALETTEENTRY> m_entries;
};

HBRUSH MakeSolidBrush(COLORREF color, bool permanent);
// 8 x 8 hatch pattern rows, bit 7 = leftmost pixel; set bits are drawn in the brush colour.
const BYTE* HatchRows(int hatch);

}  // namespace platform::gdi
