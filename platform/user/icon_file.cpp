/*
 * Picks one image out of an icon or cursor file held in memory and turns it into ARGB pixels.
 * ReadIconFile checks the directory, keeps the entries whose data lies inside the buffer, orders
 * them by closeness to the wanted size and then by colour depth, and hands each to Decode until
 * one decodes. Decode reads an entry's bitmap header, colour table, colour rows and one-bit mask
 * through a Reader bounded to that entry's bytes.
 */
#include "platform/user/icon_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::user {
namespace {

constexpr int kLargestIcon = 256;

// Reads little-endian values at positions relative to the start of a window on the buffer; the
// reads themselves check no bounds, so Has is asked first.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) : m_bytes(bytes), m_at(offset), m_end(offset + size) {}
  bool Has(std::size_t n) const { return m_at <= m_end && m_end - m_at >= n && m_end <= m_bytes.size(); }
  std::uint32_t U32(std::size_t at) const { return Get(at, 4); }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Get(at, 2)); }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(Get(at, 1)); }

 private:
  // The highest byte is shifted in first, so the bytes 34 12 read as 0x1234.
  std::uint32_t Get(std::size_t at, int n) const {
    std::uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i) value = (value << 8) | m_bytes[m_at + at + static_cast<std::size_t>(i)];
    return value;
  }
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at;
  std::size_t m_end;
};

struct Entry {
  int width;
  int height;
  int bits;
  std::size_t offset;
  std::size_t size;
};

std::optional<IconPixels> Decode(const std::vector<std::uint8_t>& bytes, const Entry& e) {
  Reader r(bytes, e.offset, e.size);
  if (!r.Has(40)) return std::nullopt;
  if (r.U8(0) == 0x89 && r.U8(1) == 'P') return std::nullopt;  // PNG entries are not read
  std::uint32_t header = r.U32(0);
  auto width = static_cast<std::int32_t>(r.U32(4));
  // The height field counts the colour rows and the mask rows together, so 64 means 32.
  auto doubled = static_cast<std::int32_t>(r.U32(8));
  int bits = r.U16(14);
  std::uint32_t compression = r.U32(16);
  std::uint32_t used = r.U32(32);
  int height = doubled / 2;
  bool depth_ok = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
  if (header < 40 || width <= 0 || width > kLargestIcon || height <= 0 || height > kLargestIcon || !depth_ok || compression != 0) {
    return std::nullopt;
  }
  // A zero count means a full table: 4 bits give 16 colours, 64 bytes.
  std::size_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
  if (colours > 256) return std::nullopt;
  // Rows are padded to 4 bytes: 20 pixels at 4 bits take 80 bits, so 12 bytes.
  std::size_t xor_stride = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  std::size_t and_stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  // The table follows the header at the size the header declares, so longer headers are skipped.
  std::size_t table = header;
  std::size_t xor_at = table + colours * 4;
  std::size_t and_at = xor_at + xor_stride * static_cast<std::size_t>(height);
  // A missing mask leaves every pixel opaque; only the colour rows must fit.
  bool has_mask = r.Has(and_at + and_stride * static_cast<std::size_t>(height));
  if (!r.Has(and_at)) return std::nullopt;
  IconPixels icon{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    std::size_t row = xor_at + xor_stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      auto ux = static_cast<std::size_t>(x);
      if (bits == 32) {
        pixel = r.U32(row + ux * 4);
        any_alpha = any_alpha || (pixel >> 24) != 0;
      } else if (bits == 24) {
        pixel = r.U8(row + ux * 3) | (r.U8(row + ux * 3 + 1) << 8) | (r.U8(row + ux * 3 + 2) << 16) | 0xFF000000u;
      } else {
        std::size_t bit = ux * static_cast<std::size_t>(bits);
        // Pixels pack from the high bits: at 4 bits, x = 3 is bit 12, in byte 1, shifted by 0.
        // Indices past the table read colour 0.
        unsigned index = (r.U8(row + bit / 8) >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
        if (index >= colours) index = 0;
        pixel = (r.U32(table + index * 4) & 0xFFFFFF) | 0xFF000000u;
      }
      icon.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + ux] = pixel;
    }
  }
  // A 32-bit image with any alpha keeps it and ignores the mask; otherwise a set mask bit makes
  // the pixel 0 and every other pixel becomes opaque.
  if (bits == 32 && any_alpha) return icon;
  for (int y = 0; y < height; ++y) {
    std::size_t row = and_at + and_stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t& pixel = icon.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      bool transparent = has_mask && ((r.U8(row + static_cast<std::size_t>(x) / 8) >> (7 - x % 8)) & 1);
      pixel = transparent ? 0 : (pixel | 0xFF000000u);
    }
  }
  return icon;
}

}  // namespace

std::optional<IconPixels> ReadIconFile(const std::vector<std::uint8_t>& bytes, int width, int height) {
  Reader r(bytes, 0, bytes.size());
  if (!r.Has(6) || r.U16(0) != 0 || (r.U16(2) != 1 && r.U16(2) != 2)) return std::nullopt;
  std::size_t count = r.U16(4);
  if (count == 0 || !r.Has(6 + 16 * count)) return std::nullopt;
  int want_w = width > 0 ? width : 32;
  int want_h = height > 0 ? height : 32;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = 6 + 16 * i;
    // A width or height byte of 0 means 256; the directory's bit count only orders the entries, as
    // Decode reads its own.
    Entry e{r.U8(at) ? r.U8(at) : 256, r.U8(at + 1) ? r.U8(at + 1) : 256, r.U16(at + 6), r.U32(at + 12), r.U32(at + 8)};
    if (e.offset > bytes.size() || e.size > bytes.size() - e.offset) continue;
    entries.push_back(e);
  }
  // The closest size first, then the deepest colours.
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    int da = std::abs(a.width - want_w) + std::abs(a.height - want_h);
    int db = std::abs(b.width - want_w) + std::abs(b.height - want_h);
    return da != db ? da < db : a.bits > b.bits;
  });
  // PNG entries and entries that fail to decode fall through to the next one.
  for (const Entry& e : entries) {
    if (auto icon = Decode(bytes, e)) return icon;
  }
  return std::nullopt;
}

}  // namespace platform::user
