#include "platform/gdi/dib_format.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/gdi.h"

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

DibDrawRefusal DrawRefusal(const DibHeaderFields& f) {
  if (f.width < 1 || f.height == 0 || f.height == INT32_MIN || f.planes != 1) return DibDrawRefusal::Size;
  if (f.bit_count != 1 && f.bit_count != 4 && f.bit_count != 8 && f.bit_count != 16 && f.bit_count != 24 && f.bit_count != 32) {
    return DibDrawRefusal::Depth;
  }
  const bool top_down = f.height < 0;
  switch (f.compression) {
    case BI_RGB: return DibDrawRefusal::None;
    case BI_RLE8: return f.bit_count == 8 && !top_down ? DibDrawRefusal::None : DibDrawRefusal::Compression;
    case BI_RLE4: return f.bit_count == 4 && !top_down ? DibDrawRefusal::None : DibDrawRefusal::Compression;
    case BI_BITFIELDS: return f.bit_count == 16 || f.bit_count == 32 ? DibDrawRefusal::None : DibDrawRefusal::Compression;
    default: return DibDrawRefusal::Compression;
  }
}

bool DescribeDib(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibDescription* out) {
  if (!info || !out) return Refuse();
  const auto* raw = reinterpret_cast<const std::uint8_t*>(info);
  const DWORD header_size = info->bmiHeader.biSize;
  DibHeaderFields fields;
  if (header_size == sizeof(BITMAPCOREHEADER)) {
    fields = DibHeaderOf(*reinterpret_cast<const BITMAPCOREHEADER*>(info));
  } else if (header_size >= sizeof(BITMAPINFOHEADER)) {
    fields = DibHeaderOf(info->bmiHeader);
  } else {
    return Refuse();
  }
  fields.planes = std::max<std::uint32_t>(fields.planes, 1);  // callers that leave it 0 mean one plane
  const DibLayout layout = LayoutDib(fields);
  if (!layout.Valid() || DrawRefusal(fields) != DibDrawRefusal::None) return Refuse();
  DibDescription d;
  d.header_size = header_size;
  d.width = static_cast<int>(fields.width);
  d.height = static_cast<int>(layout.rows);
  d.top_down = fields.height < 0;
  d.bpp = static_cast<int>(layout.bits);
  d.compression = fields.compression;
  d.size_image = fields.size_image;
  d.colors_used = fields.colors_used;
  d.stride = static_cast<std::int64_t>(layout.stride);
  d.image_bytes = static_cast<std::int64_t>(layout.row_bytes);

  const std::uint8_t* after = raw + d.header_size;
  if (d.bpp <= 8) {
    const int entries = DefaultTableEntries(d.bpp);
    const int stored = static_cast<int>(layout.color_count);
    std::vector<std::uint32_t> table(static_cast<std::size_t>(entries), 0);
    std::vector<std::uint32_t> palette = usage == DIB_PAL_COLORS ? PaletteTable(dc) : std::vector<std::uint32_t>{};
    for (int i = 0; i < stored; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD index;
        std::memcpy(&index, after + 2 * i, 2);
        table[static_cast<std::size_t>(i)] = index < palette.size() ? palette[index] : 0;
      } else if (d.header_size == sizeof(BITMAPCOREHEADER)) {
        const std::uint8_t* t = after + 3 * i;
        table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t[2] << 16 | t[1] << 8 | t[0]);
      } else {
        table[static_cast<std::size_t>(i)] = ReadDword(after + 4 * i) & 0xFFFFFFu;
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
    d.format = d.bpp == 16 ? PixelFormat::Rgb16() : PixelFormat{};
  }
  *out = std::move(d);
  return true;
}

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
    out->assign(static_cast<std::size_t>(dib.image_bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool four = dib.compression == BI_RLE4;
  const auto width = static_cast<std::uint64_t>(dib.width);
  const auto height = static_cast<std::uint64_t>(dib.height);
  const auto stride = static_cast<std::uint64_t>(dib.stride);
  // The position stays within the image: x at most the width, y (the scan line, counted
  // from the bottom) at most the height, where nothing more is drawn.
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  // Draws the pixels of a run that fall inside the line and moves past the rest at no
  // cost, so that each pixel is written once at most whatever the codes say.
  auto run = [&](std::uint64_t count, auto pixel) {
    std::uint8_t* row = out->data() + stride * y;
    const std::uint64_t drawn = std::min(count, width - x);
    for (std::uint64_t k = 0; k < drawn; ++k) {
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
    x += drawn;
  };
  std::size_t i = 0;
  while (i + 2 <= size && y < height) {
    const int count = data[i];
    const int value = data[i + 1];
    i += 2;
    if (count > 0) {
      run(static_cast<std::uint64_t>(count), [&](std::uint64_t k) { return !four ? value : (k & 1) ? value & 0xF : value >> 4; });
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 2 > size) return false;
      x = std::min<std::uint64_t>(x + data[i], width);
      y = std::min<std::uint64_t>(y + data[i + 1], height);
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
      if (i + bytes > size) return false;
      const std::uint8_t* pixels = data + i;
      run(static_cast<std::uint64_t>(value), [&](std::uint64_t k) {
        return !four ? pixels[k] : (k & 1) ? pixels[k / 2] & 0xF : pixels[k / 2] >> 4;
      });
      i += bytes + (bytes & 1);
    }
  }
  return true;
}

}  // namespace platform::gdi
