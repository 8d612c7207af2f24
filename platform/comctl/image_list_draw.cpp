// Drawing an image of a list, pixel by pixel through the DC (so its origin and clipping
// apply):
// - without a mask every pixel is drawn;
// - with a mask, the transparent pixels are left alone when ILD_TRANSPARENT is given or
//   the background is CLR_NONE, else filled with the background colour;
// - ILD_BLEND25 / ILD_BLEND50 mix the drawn image pixels 25 % / 50 % with the foreground
//   colour (CLR_DEFAULT: the highlight colour; CLR_NONE: no mixing);
// - ILD_MASK draws the mask itself (black opaque, white transparent).
#include <algorithm>

#include "platform/comctl/image_list_store.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"

namespace {

COLORREF Mix(COLORREF image, COLORREF with, int percent) {
  auto part = [percent](int a, int b) { return static_cast<BYTE>((a * (100 - percent) + b * percent) / 100); };
  return RGB(part(GetRValue(image), GetRValue(with)), part(GetGValue(image), GetGValue(with)),
             part(GetBValue(image), GetBValue(with)));
}

}  // namespace

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) {
  if (!pimldp || !pimldp->hdcDst) return FALSE;
  const IMAGELISTDRAWPARAMS& p = *pimldp;
  const platform::user::ImageListData* list = platform::user::FindImageList(p.himl);
  if (!list || p.i < 0 || p.i >= static_cast<int>(list->images.size())) return FALSE;
  const platform::user::Image& image = list->images[static_cast<std::size_t>(p.i)];
  int x0 = std::clamp(p.xBitmap, 0, list->cx);
  int y0 = std::clamp(p.yBitmap, 0, list->cy);
  int cx = std::min(p.cx > 0 ? p.cx : list->cx, list->cx - x0);
  int cy = std::min(p.cy > 0 ? p.cy : list->cy, list->cy - y0);
  COLORREF background = p.rgbBk == CLR_DEFAULT ? list->background : p.rgbBk;
  bool see_through = (p.fStyle & ILD_TRANSPARENT) || background == CLR_NONE;
  int blend = (p.fStyle & ILD_BLEND50) ? 50 : (p.fStyle & ILD_BLEND25) ? 25 : 0;
  COLORREF foreground = p.rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : p.rgbFg;
  if (foreground == CLR_NONE) blend = 0;
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      std::size_t at = static_cast<std::size_t>((y0 + y) * list->cx + x0 + x);
      bool clear = !image.clear.empty() && image.clear[at];
      COLORREF color;
      if (p.fStyle & ILD_MASK) color = clear ? RGB(255, 255, 255) : RGB(0, 0, 0);
      else if (clear && see_through) continue;
      else if (clear) color = background;
      else color = blend ? Mix(image.pixels[at], foreground, blend) : image.pixels[at];
      SetPixelV(p.hdcDst, p.x + x, p.y + y, color);
    }
  }
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT fStyle) {
  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof params;
  params.himl = himl;
  params.i = i;
  params.hdcDst = hdcDst;
  params.x = x;
  params.y = y;
  params.cx = dx;
  params.cy = dy;
  params.rgbBk = rgbBk;
  params.rgbFg = rgbFg;
  params.fStyle = fStyle;
  params.dwRop = SRCCOPY;
  return ImageList_DrawIndirect(&params);
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}
