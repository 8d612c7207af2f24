// Dialog units: a template's positions and sizes scale with its font, one horizontal unit
// being a quarter of the font's average character width and one vertical unit an eighth
// of its height, measured through the drawing layer at 96 DPI.
#include "platform/gdi/gdi.h"
#include "platform/user/api_paint.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/dialogs/dialog_data.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

constexpr SIZE kFallbackBase{6, 13};  // an 8-point face, should no font be measurable

LONG Scale(LONG value, LONG numerator, LONG denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

SIZE Measure(HFONT font) {
  HDC dc = GetDC(nullptr);
  if (!dc) return kFallbackBase;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  SIZE extent{};
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  bool ok = GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kAlphabet, 52, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (!ok || extent.cx <= 0 || metrics.tmHeight <= 0) return kFallbackBase;
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

SIZE SystemBase() {
  static SIZE base = Measure(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return base;
}

}  // namespace

DialogFont FontForTemplate(const DialogTemplate& t) {
  DialogFont result;
  if (!(t.style & DS_SETFONT) || t.font_face.empty()) {
    result.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    result.base = SystemBase();
    return result;
  }
  int height = -static_cast<int>(Scale(t.point_size, 96, 72));
  result.font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, t.font_face.c_str());
  if (!result.font) {
    result.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    result.base = SystemBase();
    return result;
  }
  result.owned = true;
  result.base = Measure(result.font);
  return result;
}

RECT DialogUnitsToPixels(const RECT& units, SIZE base) {
  return RECT{Scale(units.left, base.cx, 4), Scale(units.top, base.cy, 8), Scale(units.right, base.cx, 4),
              Scale(units.bottom, base.cy, 8)};
}

}  // namespace platform::user

using namespace platform::user;

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogData* data = DialogOf(dialog);
  if (!data || !rect) return FALSE;
  *rect = DialogUnitsToPixels(*rect, data->base);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  SIZE base = SystemBase();
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}
