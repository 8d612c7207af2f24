/*
 * Converts pixels between native values and 0x00RRGGBB words, and reads and writes them in packed
 * rows. PixelFormat gives a depth either a colour table (1, 4 and 8 bits) or channel masks (16 and
 * 32 bits), with 24 bits as fixed little-endian bytes; ToRgb and FromRgb translate through it.
 * PixelBuffer finds rows by its signed stride and uses the format's bpp to choose bit, nibble or
 * byte packing. Its row methods take a word-at-a-time path for 32 bits that still applies
 * write_mask. RowBytes gives padded row sizes for a chosen alignment.
 */
#include "platform/gdi/pixel_format.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {
namespace {

// Gives the position of the lowest set bit, so 0x03E0 gives 5. An empty mask returns 0 here
// because __builtin_ctz is undefined for zero.
int LowestBit(std::uint32_t mask) {
  if (!mask) return 0;
  return __builtin_ctz(mask);
}

int BitCount(std::uint32_t mask) { return __builtin_popcount(mask); }

// One channel of a packed pixel as 8 bits: narrow channels move up without replication
// (a 5-bit 31 reads as 248), wide ones keep their top 8 bits.
std::uint32_t Channel(std::uint32_t native, std::uint32_t mask) {
  if (!mask) return 0;
  std::uint32_t value = (native & mask) >> LowestBit(mask);
  int bits = BitCount(mask);
  // A 5-bit mask 0x03E0 holding 31 gives 31 << 3 = 248, and a 10-bit channel holding 1023 gives
  // 1023 >> 2 = 255.
  return bits <= 8 ? (value << (8 - bits)) & 0xFFu : value >> (bits - 8);
}

// Reverses Channel by keeping the top bits of an 8-bit value for narrow channels, so 255 into a
// 5-bit mask is 31. Wider channels shift the value up. The final & mask drops anything that falls
// outside the channel.
std::uint32_t PackChannel(std::uint32_t value8, std::uint32_t mask) {
  if (!mask) return 0;
  int bits = BitCount(mask);
  std::uint32_t value = bits <= 8 ? value8 >> (8 - bits) : value8 << (bits - 8);
  return (value << LowestBit(mask)) & mask;
}

}  // namespace

PixelFormat PixelFormat::Device32() {
  PixelFormat f;
  // Every write to device pixels clears the top byte. Reads still return whatever the memory
  // holds.
  f.write_mask = 0x00FFFFFFu;
  return f;
}

PixelFormat PixelFormat::Monochrome() {
  PixelFormat f;
  f.bpp = 1;
  f.monochrome = true;
  // Index 0 is black and index 1 is white, the same order as DefaultTable(1).
  f.table = {0x000000u, 0xFFFFFFu};
  return f;
}

PixelFormat PixelFormat::Rgb16() {
  PixelFormat f;
  f.bpp = 16;
  f.masks[0] = 0x7C00u;
  f.masks[1] = 0x03E0u;
  f.masks[2] = 0x001Fu;
  return f;
}

PixelFormat PixelFormat::Rgb24() {
  PixelFormat f;
  f.bpp = 24;
  return f;
}

PixelFormat PixelFormat::Indexed(int bpp, std::vector<std::uint32_t> table) {
  PixelFormat f;
  f.bpp = bpp;
  f.table = std::move(table);
  // The table is padded with black or cut to exactly 2^bpp entries, so every index a pixel can
  // hold has a colour. A 4-bit format given 3 colours ends up with 16.
  f.table.resize(std::size_t{1} << bpp, 0);
  return f;
}

std::vector<std::uint32_t> DefaultTable(int bpp) {
  if (bpp == 1) return {0x000000u, 0xFFFFFFu};
  if (bpp == 4) {
    return {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xC0C0C0u,
            0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu};
  }
  // 8 bits: a 6 x 6 x 6 colour cube followed by a ramp of 40 greys.
  std::vector<std::uint32_t> table;
  table.reserve(256);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.push_back(static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | b * 51));
  for (int i = 0; i < 40; ++i) {
    // Greys run evenly from 0 (i = 0) to 255 (i = 39); i = 20 gives 5100 / 39 = 130. The 216 cube
    // entries and 40 greys fill all 256 indices.
    std::uint32_t v = static_cast<std::uint32_t>(i * 255 / 39);
    table.push_back(v << 16 | v << 8 | v);
  }
  return table;
}

std::uint32_t PixelFormat::ToRgb(std::uint32_t native) const {
  // An index beyond the table reads as black instead of past its end.
  if (bpp <= 8) return native < table.size() ? table[native] : 0;
  if (bpp == 24) return native & 0xFFFFFFu;
  // Each masked channel is widened to 8 bits, so the 5-5-5 value 0x7FFF gives 0xF8F8F8.
  return Channel(native, masks[0]) << 16 | Channel(native, masks[1]) << 8 | Channel(native, masks[2]);
}

std::uint32_t PixelFormat::FromRgb(std::uint32_t rgb) const {
  rgb &= 0xFFFFFFu;
  if (bpp == 24) return rgb;
  if (bpp > 8) return PackChannel(rgb >> 16 & 0xFF, masks[0]) | PackChannel(rgb >> 8 & 0xFF, masks[1]) |
                      PackChannel(rgb & 0xFF, masks[2]);
  // Palettes are searched linearly by squared RGB distance. Only a strictly smaller distance
  // replaces the best, and a zero distance stops the search. An empty table yields 0.
  std::uint32_t best = 0;
  long best_distance = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    long dr = static_cast<long>(table[i] >> 16 & 0xFF) - static_cast<long>(rgb >> 16 & 0xFF);
    long dg = static_cast<long>(table[i] >> 8 & 0xFF) - static_cast<long>(rgb >> 8 & 0xFF);
    long db = static_cast<long>(table[i] & 0xFF) - static_cast<long>(rgb & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

bool PixelFormat::SameLayout(const PixelFormat& other) const {
  if (bpp != other.bpp || monochrome != other.monochrome) return false;
  // Indexed formats match only when their tables are identical, because only then do equal indices
  // mean equal colours. All 24-bit formats share one layout, and masked formats must agree on all
  // three masks.
  if (bpp <= 8) return table == other.table;
  if (bpp == 24) return true;
  return std::equal(masks, masks + 3, other.masks);
}

// Rounds the row's bit count up to whole alignment units. Width 3 at 4 bpp is 12 bits: with
// alignment 4 that is one 32-bit unit, so 4 bytes, and with alignment 2 it is 2 bytes.
std::int64_t RowBytes(std::int64_t width, int bpp, int alignment) {
  std::int64_t bits = width * bpp;
  std::int64_t unit = alignment * 8;
  return (bits + unit - 1) / unit * alignment;
}

std::uint32_t PixelBuffer::Read(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (format->bpp) {
    // In 1-bit rows, pixel 0 is the top bit of each byte. In 4-bit rows, even x is the high
    // nibble.
    case 1: return row[x >> 3] >> (7 - (x & 7)) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0xFu : row[x >> 1] >> 4;
    case 8: return row[x];
    // 16-bit and 24-bit pixels are little-endian, so a 24-bit pixel is stored as blue, green, red.
    case 16: return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
    case 24: return static_cast<std::uint32_t>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    // 32 bits, and any depth not listed above, read one word through memcpy, which does not depend
    // on the row's alignment.
    default: {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

void PixelBuffer::Write(int x, int y, std::uint32_t native) const {
  std::uint8_t* row = Row(y);
  switch (format->bpp) {
    case 1: {
      std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
      // Only the addressed bit changes, and only the lowest bit of native is used.
      row[x >> 3] = static_cast<std::uint8_t>((native & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      return;
    }
    case 4: {
      std::uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0u) | (native & 0xFu))
                  : static_cast<std::uint8_t>((b & 0x0Fu) | (native & 0xFu) << 4);
      return;
    }
    case 8: row[x] = static_cast<std::uint8_t>(native); return;
    case 16:
      row[2 * x] = static_cast<std::uint8_t>(native);
      row[2 * x + 1] = static_cast<std::uint8_t>(native >> 8);
      return;
    case 24:
      row[3 * x] = static_cast<std::uint8_t>(native);
      row[3 * x + 1] = static_cast<std::uint8_t>(native >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(native >> 16);
      return;
    default: {
      // Only the 32-bit path applies write_mask; lower depths keep just the bits their packing
      // holds.
      std::uint32_t v = native & format->write_mask;
      std::memcpy(row + 4 * x, &v, 4);
    }
  }
}

void PixelBuffer::ReadRow(int y, int x0, int n, std::uint32_t* out) const {
  if (format->bpp == 32) {
    // 32-bit rows are copied raw, with no mask or conversion. Other depths go pixel by pixel
    // through Read.
    std::memcpy(out, Row(y) + 4 * x0, static_cast<std::size_t>(n) * 4);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = Read(x0 + i, y);
}

void PixelBuffer::WriteRow(int y, int x0, int n, const std::uint32_t* in) const {
  if (format->bpp == 32) {
    auto* row = reinterpret_cast<std::uint32_t*>(Row(y)) + x0;
    const std::uint32_t mask = format->write_mask;
    // Masking each word with write_mask makes this path match calling Write for every pixel.
    for (int i = 0; i < n; ++i) row[i] = in[i] & mask;
    return;
  }
  for (int i = 0; i < n; ++i) Write(x0 + i, y, in[i]);
}

void PixelBuffer::FillRow(int y, int x0, int n, std::uint32_t native) const {
  if (format->bpp == 32) {
    auto* row = reinterpret_cast<std::uint32_t*>(Row(y)) + x0;
    std::fill(row, row + n, native & format->write_mask);
    return;
  }
  for (int i = 0; i < n; ++i) Write(x0 + i, y, native);
}

}  // namespace platform::gdi
