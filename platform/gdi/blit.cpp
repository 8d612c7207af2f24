// BitBlt, StretchBlt and PatBlt; maps to our ROP3 evaluator over native pixel rows.
#include "platform/gdi/blit.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Turns source pixel values into destination pixel values.
struct Converter {
  // MakeConverter chooses the mode once per transfer; fore and back serve only MonoToColor, and
  // source_background serves only ColorToMono.
  enum class Mode { Same, MonoToColor, ColorToMono, ViaRgb } mode = Mode::Same;
  const PixelFormat* from = nullptr;
  const PixelFormat* to = nullptr;
  std::uint32_t fore = 0;
  std::uint32_t back = 0;
  std::uint32_t source_background = 0;

  std::uint32_t operator()(std::uint32_t v) const {
    switch (mode) {
      case Mode::Same: return v;
      // A set bit takes the background colour, and a clear bit takes the text colour.
      case Mode::MonoToColor: return (v & 1) ? back : fore;
      case Mode::ColorToMono: return (from->ToRgb(v) == source_background) ? 1u : 0u;
      default: return to->FromRgb(from->ToRgb(v));
    }
  }
};

Converter MakeConverter(const DeviceContext& dc, const BlitSource& source) {
  Converter c;
  c.from = source.pixels.format;
  c.to = dc.Target().format;
  // Monochrome to colour is tested first. Colour to monochrome also needs a source background
  // colour, so a source without one falls to the RGB path below.
  if (c.from->monochrome && !c.to->monochrome) {
    c.mode = Converter::Mode::MonoToColor;
    c.fore = NativeColor(dc, dc.m_state.text_color);
    c.back = NativeColor(dc, dc.m_state.bk_color);
  } else if (!c.from->monochrome && c.to->monochrome && source.background) {
    c.mode = Converter::Mode::ColorToMono;
    // Compared as the source shows the colour, so a colour it cannot hold still matches
    // the pixels drawn with it.
    c.source_background = c.from->ToRgb(c.from->FromRgb(ColorToRgb(*source.background & 0xFFFFFFu)));
  } else if (!c.from->SameLayout(*c.to)) {
    c.mode = Converter::Mode::ViaRgb;
  }
  return c;
}

// The source pixels [first, last) behind destination column (or row) i of dest_size.
void MapAxis(int i, int dest_size, int src_start, int src_size, int* first, int* last) {
  // Each destination index gets the source span from i*n/dest to (i+1)*n/dest, at least one pixel
  // wide. Stretching 2 onto 4, i = 1 gives [start, start + 1); shrinking 6 onto 2, i = 1 gives
  // [start + 3, start + 6). A negative size counts back from src_start: size -4 onto 4 with i = 0
  // gives [start - 1, start).
  const long long n = src_size < 0 ? -static_cast<long long>(src_size) : src_size;
  const long long a = i * n / dest_size;
  const long long b = std::max(a + 1, (i + 1) * n / dest_size);
  if (src_size < 0) {
    *first = static_cast<int>(src_start - b);
    *last = static_cast<int>(src_start - a);
  } else {
    *first = static_cast<int>(src_start + a);
    *last = static_cast<int>(src_start + b);
  }
}

// One source value for a block of source pixels, by the DC's stretch mode.
std::uint32_t Sample(const PixelBuffer& src, int x0, int x1, int y0, int y1, int mode) {
  // The block is clamped to the source, so a span hanging off an edge samples only the pixels
  // inside it.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, src.width);
  y1 = std::min(y1, src.height);
  // COLORONCOLOR, or a one-pixel block, takes the block's top-left pixel.
  if (mode == COLORONCOLOR || (x1 - x0 == 1 && y1 - y0 == 1)) return src.Read(x0, y0);
  if (mode == HALFTONE) {
    // HALFTONE averages each channel in RGB over the block and maps the mean back to a source
    // value.
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++n) {
        std::uint32_t rgb = src.format->ToRgb(src.Read(x, y));
        r += rgb >> 16 & 0xFF;
        g += rgb >> 8 & 0xFF;
        b += rgb & 0xFF;
      }
    }
    return src.format->FromRgb(static_cast<std::uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n)));
  }
  // Any other mode combines the raw values: BLACKONWHITE ANDs them and every other mode ORs them.
  std::uint32_t v = src.Read(x0, y0);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) v = mode == BLACKONWHITE ? (v & src.Read(x, y)) : (v | src.Read(x, y));
  }
  return v;
}

// Straight copy between two different 32-bit buffers of the same layout.
bool FastCopy(const PixelBuffer& dst, const RECT& part, const PixelBuffer& src, int dx, int dy) {
  // Only 32-bit pixels of the same layout copy word for word; anything else returns false so the
  // general path runs. The answer depends only on the formats, so it is the same for every clip
  // part.
  if (dst.format->bpp != 32 || !src.format->SameLayout(*dst.format)) return false;
  const std::uint32_t mask = dst.format->write_mask;
  const int n = part.right - part.left;
  for (int y = part.top; y < part.bottom; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(dst.Row(y)) + part.left;
    const auto* in = reinterpret_cast<const std::uint32_t*>(src.Row(y + dy)) + part.left + dx;
    for (int i = 0; i < n; ++i) out[i] = in[i] & mask;
  }
  return true;
}

}  // namespace

bool RopUsesSource(DWORD rop) {
  unsigned r = rop >> 16 & 0xFF;
  // Bit i of the ROP code is the result for p = bit 2, s = bit 1 and d = bit 0 of i. Shifting by 2
  // lines up each s = 1 entry with its s = 0 twin, and any difference under 0x33 means the source
  // matters. For PATCOPY 0xF0: 0xF0 ^ 0x3C = 0xCC, and 0xCC & 0x33 = 0, so the source is not used.
  return ((r >> 2) ^ r) & 0x33;
}

bool RopUsesPattern(DWORD rop) {
  // This is the same test on the pattern bit with a shift of 4. For SRCCOPY 0xCC: 0xCC ^ 0x0C =
  // 0xC0, and 0xC0 & 0x0F = 0, so the pattern is not used.
  unsigned r = rop >> 16 & 0xFF;
  return ((r >> 4) ^ r) & 0x0F;
}

std::uint32_t Rop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Common codes take a shortcut here, and each shortcut gives what the truth-table loop below
  // would give.
  switch (rop) {
    case 0x00: return 0;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
  }
  std::uint32_t r = 0;
  // Each set bit i adds the minterm that is true where p, s and d match the bits of i, evaluated
  // on all 32 bits at once. For 0xCC the set bits are 2, 3, 6 and 7, exactly those with s set, so
  // the OR comes to s.
  for (int i = 0; i < 8; ++i) {
    if (!(rop >> i & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

void StretchToTarget(DeviceContext& dc, int x, int y, int width, int height, const BlitSource* source, int src_x,
                     int src_y, int src_width, int src_height, DWORD rop) {
  PixelBuffer target = dc.Target();
  if (!target.Valid() || width == 0 || height == 0) return;
  // Coordinates far beyond any surface are refused before they can overflow.
  constexpr long long kLimit = 1 << 28;
  for (long long v : {x, y, width, height, src_x, src_y, src_width, src_height}) {
    if (v > kLimit || v < -kLimit) return;
  }
  if (source && (!source->pixels.Valid() || src_width == 0 || src_height == 0)) return;
  // A negative destination size mirrors as a negative source size does.
  if (width < 0) {
    x += width;
    width = -width;
    src_x += src_width;
    src_width = -src_width;
  }
  if (height < 0) {
    y += height;
    height = -height;
    src_y += src_height;
    src_height = -src_height;
  }
  const std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
  const bool use_pattern = RopUsesPattern(rop);
  Paint pattern = use_pattern ? BrushPaint(dc, dc.m_state.brush.get()) : Paint{};
  if (use_pattern && pattern.none) return;  // a null brush paints nothing
  // Rop3 works on whole 32-bit words, and ~d sets bits above the pixel, so each result is ANDed
  // with the depth's value mask.
  const std::uint32_t mask = ValueMask(target.format->bpp);
  const RECT dest{x, y, x + width, y + height};
  if (!source) {
    ForEachClipped(dc, dest, [&](const RECT& part) {
      for (int row = part.top; row < part.bottom; ++row) {
        for (int col = part.left; col < part.right; ++col) {
          // A tiled brush picks its entry by target column and row; a solid brush uses its single
          // value.
          std::uint32_t p = pattern.Tiled() ? pattern.tile[pattern.TileIndex(col, row)] : pattern.solid;
          target.Write(col, row, Rop3(code, p, 0, target.Read(col, row)) & mask);
        }
      }
    });
    return;
  }
  const PixelBuffer& src = source->pixels;
  const bool same_size = src_width == width && src_height == height;
  // Plain same-size copies between different buffers first try the word copy. It covers only the
  // part of the destination whose source lies inside the source pixels.
  if (same_size && code == 0xCC && src.top != target.top) {
    RECT inside = IntersectRects(dest, RECT{x - src_x, y - src_y, x - src_x + src.width, y - src_y + src.height});
    bool done = true;
    ForEachClipped(dc, inside, [&](const RECT& part) { done = done && FastCopy(target, part, src, src_x - x, src_y - y); });
    if (done) return;
  }
  // Only the part of the destination the clip lets through is computed.
  const RECT area = IntersectRects(dest, dc.Clip().Box());
  if (RectEmpty(area)) return;
  const int area_width = area.right - area.left;
  Converter convert = MakeConverter(dc, *source);
  std::vector<int> column_first(static_cast<std::size_t>(area_width));
  std::vector<int> column_last(column_first.size());
  // Column spans are the same for every row, so they are worked out once.
  for (int col = area.left; col < area.right; ++col) {
    const auto c = static_cast<std::size_t>(col - area.left);
    MapAxis(col - x, width, src_x, src_width, &column_first[c], &column_last[c]);
  }
  // Read the whole source block first, so that a DC blitting onto itself sees the
  // pixels as they were before the transfer.
  std::vector<std::uint32_t> values(static_cast<std::size_t>(area_width) * (area.bottom - area.top));
  std::vector<std::uint8_t> inside(values.size());
  for (int row = area.top; row < area.bottom; ++row) {
    int row_first = 0;
    int row_last = 0;
    MapAxis(row - y, height, src_y, src_height, &row_first, &row_last);
    // A destination pixel whose source span misses the source entirely keeps its value. A span
    // that partly overlaps is sampled over the overlap only.
    const bool row_in = row_last > 0 && row_first < src.height;
    for (int col = area.left; col < area.right; ++col) {
      const auto c = static_cast<std::size_t>(col - area.left);
      const std::size_t k = static_cast<std::size_t>(row - area.top) * area_width + c;
      inside[k] = row_in && column_last[c] > 0 && column_first[c] < src.width;
      if (inside[k]) {
        values[k] = convert(Sample(src, column_first[c], column_last[c], row_first, row_last, dc.m_state.stretch_mode));
      }
    }
  }
  ForEachClipped(dc, area, [&](const RECT& part) {
    for (int row = part.top; row < part.bottom; ++row) {
      for (int col = part.left; col < part.right; ++col) {
        const std::size_t k = static_cast<std::size_t>(row - area.top) * area_width + (col - area.left);
        if (!inside[k]) continue;
        std::uint32_t p = !use_pattern ? 0 : pattern.Tiled() ? pattern.tile[pattern.TileIndex(col, row)] : pattern.solid;
        // SRCCOPY ignores the destination, so the destination is not read.
        std::uint32_t d = code == 0xCC ? 0 : target.Read(col, row);
        target.Write(col, row, Rop3(code, p, values[k], d) & mask);
      }
    }
  });
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

BOOL Transfer(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
              int src_height, DWORD rop) {
  auto dc = LookupDc(dest);
  if (!dc) return FALSE;
  // Destination coordinates go through the DC's mapping into target pixels, while sizes pass
  // through unchanged.
  POINT at = dc->ToTarget(x, y);
  // Without a source term the source DC is never looked up, which lets PatBlt pass a null source.
  if (!RopUsesSource(rop)) {
    StretchToTarget(*dc, at.x, at.y, width, height, nullptr, 0, 0, 0, 0, rop);
    return TRUE;
  }
  auto source_dc = LookupDc(src);
  if (!source_dc) return FALSE;
  // The source DC's background colour travels with its pixels for the colour-to-monochrome rule.
  BlitSource source{source_dc->Target(), source_dc->m_state.bk_color};
  if (!source.pixels.Valid()) return FALSE;
  POINT from = source_dc->ToTarget(src_x, src_y);
  StretchToTarget(*dc, at.x, at.y, width, height, &source, from.x, from.y, src_width, src_height, rop);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  // BitBlt does not mirror, so negative sizes are refused here; StretchBlt passes them on to
  // mirror.
  if (width < 0 || height < 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return Transfer(dest, x, y, width, height, src, src_x, src_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  // PatBlt has no source, so any ROP that reads one is an invalid parameter.
  if (RopUsesSource(rop)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return Transfer(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
