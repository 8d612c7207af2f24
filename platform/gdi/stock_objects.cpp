// The stock objects and the object-level functions: GetStockObject, DeleteObject,
// GetObject and GetObjectType; maps to the drawing-object table.
#include <array>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace platform::gdi {
namespace {

HGDIOBJ Permanent(std::shared_ptr<GdiObject> object) {
  // A permanent object makes DeleteObject report success without unregistering it.
  object->m_permanent = true;
  return RegisterObject(std::move(object));
}

HGDIOBJ StockPen(UINT style, COLORREF color, bool dc_colour) {
  auto pen = std::make_shared<PenObject>();
  // The width is 0; PenWidth draws it as one pixel.
  pen->m_log = LOGPEN{style, POINT{0, 0}, color};
  pen->m_dc_colour = dc_colour;
  return Permanent(pen);
}

HGDIOBJ StockBrush(UINT style, COLORREF color, bool dc_colour) {
  auto brush = std::make_shared<BrushObject>();
  brush->m_log = LOGBRUSH{style, color, 0};
  brush->m_dc_colour = dc_colour;
  return Permanent(brush);
}

HGDIOBJ StockFont(LONG height, LONG weight, const char* face, BYTE pitch) {
  // MakeLogFont's pitch and family are overridden here.
  LOGFONTA log = MakeLogFont(height, weight, face);
  log.lfPitchAndFamily = pitch;
  return Permanent(std::make_shared<FontObject>(log));
}

HGDIOBJ StockPalette() {
  auto palette = std::make_shared<PaletteObject>();
  // The 20 static colours of a palette device.
  static const std::uint32_t kColors[20] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
      0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (std::uint32_t rgb : kColors) {
    // Each 0xRRGGBB value is split into red, green and blue with flags 0; for example, 0x800000
    // gives red 0x80.
    palette->m_entries.push_back(PALETTEENTRY{static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8),
                                              static_cast<BYTE>(rgb), 0});
  }
  return Permanent(palette);
}

const std::array<HGDIOBJ, 20>& StockTable() {
  // Built on the first call, with each slot at its stock index. Slot 9 is left null. Entries with
  // identical parameters are still distinct objects with distinct handles.
  static const std::array<HGDIOBJ, 20> table = {
      StockBrush(BS_SOLID, 0xFFFFFF, false),  // WHITE_BRUSH
      StockBrush(BS_SOLID, 0xC0C0C0, false),  // LTGRAY_BRUSH
      StockBrush(BS_SOLID, 0x808080, false),  // GRAY_BRUSH
      StockBrush(BS_SOLID, 0x404040, false),  // DKGRAY_BRUSH
      StockBrush(BS_SOLID, 0x000000, false),  // BLACK_BRUSH
      StockBrush(BS_NULL, 0, false),          // NULL_BRUSH
      StockPen(PS_SOLID, 0xFFFFFF, false),    // WHITE_PEN
      StockPen(PS_SOLID, 0x000000, false),    // BLACK_PEN
      StockPen(PS_NULL, 0, false),            // NULL_PEN
      nullptr,
      StockFont(12, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN),  // OEM_FIXED_FONT
      StockFont(12, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN),  // ANSI_FIXED_FONT
      StockFont(13, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS),  // ANSI_VAR_FONT
      StockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS),       // SYSTEM_FONT
      StockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS),       // DEVICE_DEFAULT_FONT
      StockPalette(),                                                    // DEFAULT_PALETTE
      StockFont(16, FW_BOLD, "Courier New", FIXED_PITCH | FF_MODERN),    // SYSTEM_FIXED_FONT
      StockFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS),  // DEFAULT_GUI_FONT
      StockBrush(BS_SOLID, 0xFFFFFF, true),   // DC_BRUSH
      StockPen(PS_SOLID, 0x000000, true),     // DC_PEN
  };
  return table;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  // Out-of-range indices and the empty slot both fail with ERROR_INVALID_PARAMETER.
  if (index < 0 || index >= 20 || !StockTable()[static_cast<std::size_t>(index)]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StockTable()[static_cast<std::size_t>(index)];
}

BOOL DeleteObject(HGDIOBJ object) {
  auto found = LookupObject(object);
  // DC handles are refused here; DeleteDC is the call that ends a DC.
  if (!found || std::dynamic_pointer_cast<DeviceContext>(found)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects report success but stay registered and usable.
  if (found->m_permanent) return TRUE;
  // A bitmap selected into a DC cannot be deleted, as on the platform; pens, brushes and
  // fonts can, and the DC keeps drawing with its own reference until it selects another.
  if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found); bitmap && bitmap->m_selected > 0) return FALSE;
  // After this the handle no longer resolves; holders of their own references keep the object
  // alive.
  UnregisterObject(object);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  auto found = LookupObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A non-null buffer with a size of 0 or less returns 0 without setting an error. A null buffer
  // reaches Describe whatever the size.
  if (buffer && size <= 0) return 0;
  return found->Describe(size, buffer);
}

DWORD GetObjectType(HGDIOBJ object) {
  auto found = LookupObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The type comes from the object's own Type override.
  return found->Type();
}
