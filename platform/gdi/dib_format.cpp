/*
 * Turns a BITMAPINFO in memory into a DibDescription. The shared DIB layout judges the header and
 * supplies rows, stride and offsets. The pixel format comes from the colour table, the bit-field
 * masks or the depth. DibRows views raw rows of such a description top row first. DecodeRle
 * expands run-length data into plain rows, leaving bounds-checked walking to WalkRleCodes.
 */
#include "platform/gdi/dib_format.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rle_codes.h"

namespace platform::gdi {
namespace {

bool Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

std::uint32_t ReadDword(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Flattens the DC's selected palette, or the stock default without a DC, into 0x00RRGGBB words. An
// unknown palette handle yields an empty table, so every DIB_PAL_COLORS index then maps to 0.
std::vector<std::uint32_t> PaletteTable(const DeviceContext* dc) {
  HPALETTE handle = dc ? dc->m_state.palette_handle : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  std::vector<std::uint32_t> table;
  if (auto palette = LookupAs<PaletteObject>(handle)) {
    for (const auto& e : palette->m_entries) table.push_back(static_cast<std::uint32_t>(e.peRed << 16 | e.peGreen << 8 | e.peBlue));
  }
  return table;
}

}  // namespace

int DefaultTableEntries(int bpp) { return bpp <= 8 ? 1 << bpp : 0; }

bool Drawable(const DibHeaderFields& header) { return header.bit_count != 2; }

bool DescribeDib(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibDescription* out) {
  if (!info || !out) return Refuse();
  const auto* raw = reinterpret_cast<const std::uint8_t*>(info);
  // A BITMAPINFO holds its whole header and, with bit fields, its masks: the layout judges
  // them as it judges a file's.
  std::optional<DibHeaderFields> read = ReadDibHeader(raw, std::numeric_limits<std::size_t>::max());
  if (!read) return Refuse();
  DibHeaderFields& fields = *read;
  fields.planes = std::max<std::uint32_t>(fields.planes, 1);  // callers that leave it 0 mean one plane
  const DibLayout layout = LayoutDib(fields);
  if (!layout.Valid() || !Drawable(fields)) return Refuse();
  DibDescription d;
  d.header_size = fields.header_size;
  d.width = static_cast<int>(fields.width);
  d.height = static_cast<int>(layout.rows);
  d.top_down = fields.height < 0;
  d.bpp = static_cast<int>(layout.bits);
  d.compression = fields.compression;
  d.size_image = fields.size_image;
  d.colors_used = fields.colors_used;
  d.stride = static_cast<std::int64_t>(layout.stride);
  d.image_bytes = static_cast<std::int64_t>(layout.row_bytes);

  // Indexed depths get 2^bpp table entries, and slots past the stored count stay 0. For example, 8
  // bpp with 16 colours used fills entries 0..15 and leaves the other 240 at 0.
  if (d.bpp <= 8) {
    const std::uint8_t* after = raw + layout.color_table_offset;
    const int entries = DefaultTableEntries(d.bpp);
    const int stored = static_cast<int>(layout.color_count);
    std::vector<std::uint32_t> table(static_cast<std::size_t>(entries), 0);
    std::vector<std::uint32_t> palette = usage == DIB_PAL_COLORS ? PaletteTable(dc) : std::vector<std::uint32_t>{};
    for (int i = 0; i < stored; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD index;
        std::memcpy(&index, after + 2 * i, 2);
        // DIB_PAL_COLORS entries are WORD indices into the palette; an index past its end gives 0.
        table[static_cast<std::size_t>(i)] = index < palette.size() ? palette[index] : 0;
      } else {
        // Blue, green, red: 3 bytes after a core header, 4 after an info header.
        const std::uint8_t* t = after + layout.entry_size * static_cast<std::uint64_t>(i);
        table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t[2] << 16 | t[1] << 8 | t[0]);
      }
    }
    d.format = PixelFormat::Indexed(d.bpp, std::move(table));
  } else if (d.bpp == 24) {
    d.format = PixelFormat::Rgb24();
  } else if (d.compression == BI_BITFIELDS) {
    const std::uint8_t* masks = raw + layout.mask_offset;
    d.format.bpp = d.bpp;
    for (int i = 0; i < 3; ++i) d.format.masks[i] = ReadDword(masks + 4 * i);
    if (!d.format.masks[0] && !d.format.masks[1] && !d.format.masks[2]) {
      d.format = d.bpp == 16 ? PixelFormat::Rgb16() : PixelFormat{};
    }
  } else {
    // Plain 16- and 32-bit pixels take the same defaults as all-zero masks.
    d.format = d.bpp == 16 ? PixelFormat::Rgb16() : PixelFormat{};
  }
  *out = std::move(d);
  return true;
}

// Bottom-up DIBs store the top row last, so the view starts at row lines-1 and steps back with a
// negative stride. For example, with stride 12 and 4 lines, the top row is at base+36 and the next
// at base+24.
PixelBuffer DibRows(const DibDescription& dib, const void* bits, int lines) {
  PixelBuffer view;
  auto* base = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  view.width = dib.width;
  view.height = lines;
  view.format = &dib.format;
  if (dib.top_down) {
    view.top = base;
    view.stride = dib.stride;
  } else {
    view.top = base + dib.stride * (lines - 1);
    view.stride = -dib.stride;
  }
  return view;
}

bool DecodeRle(const DibDescription& dib, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out) {
  try {
    // An allocation failure for the output rows returns false instead of throwing.
    out->assign(static_cast<std::size_t>(dib.image_bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool four = dib.compression == BI_RLE4;
  const auto stride = static_cast<std::uint64_t>(dib.stride);
  // Each pixel is written once at most, whatever the codes say.
  auto draw = [&](std::uint64_t x, std::uint64_t y, std::uint64_t count, auto pixel) {
    // Row y starts stride*y bytes into out. Because out holds bottom-up rows, y = 0 is the bottom
    // row.
    std::uint8_t* row = out->data() + stride * y;
    for (std::uint64_t k = 0; k < count; ++k) {
      const std::uint64_t column = x + k;
      const auto value = static_cast<std::uint8_t>(pixel(k));
      if (!four) {
        row[column] = value;
      } else if (column & 1) {
        row[column / 2] = static_cast<std::uint8_t>((row[column / 2] & 0xF0) | (value & 0xF));
      } else {
        row[column / 2] = static_cast<std::uint8_t>((row[column / 2] & 0x0F) | (value & 0xF) << 4);
      }
    }
  };
  // WalkRleCodes keeps every run within width by height and calls draw for each. Its success or
  // failure is returned unchanged.
  return WalkRleCodes(four, static_cast<std::uint64_t>(dib.width), static_cast<std::uint64_t>(dib.height), data, size,
                      draw);
}

}  // namespace platform::gdi
