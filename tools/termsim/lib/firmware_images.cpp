/*
 * Validates uploaded firmware images field by field against fixed layouts, returning either a
 * refusal reason or the version the image would program. User-code and microcontroller images take
 * their version from a "VERSION:" text. Flash images are unpacked with the run-length reader and
 * summed over their raw bytes, and their version is built from bit 2 of a run of raw bytes.
 */
#include "tools/termsim/lib/firmware_images.h"

#include <cstdio>

namespace termsim {
namespace {

constexpr std::size_t kUserHeader = 88;
constexpr std::size_t kFlashHeader = 256;
constexpr std::size_t kBlock = 256;
constexpr std::size_t kRawLimit = 0x80000;
// The core's user code: bit 2 of raw bytes 33 to 64 (file bytes 77 to 108 before the
// first 44 were dropped).
constexpr std::size_t kUserCodeAt = 33;

// Little-endian: byte at+3 is shifted in first, so bytes 78 56 34 12 give 0x12345678. The caller
// must ensure at + 4 <= size.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Bytes are added as unsigned values and the total wraps modulo 2^32.
std::uint32_t Sum(const std::string& b, std::size_t from, std::size_t to) {
  std::uint32_t sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<std::uint8_t>(b[i]);
  return sum;
}

bool AllBytes(const std::string& b, std::size_t from, std::size_t to, char value) {
  for (std::size_t i = from; i < to; ++i)
    if (b[i] != value) return false;
  return true;
}

ImageCheck Refuse(std::string why) { return {false, std::move(why), {}}; }

// Bit k comes from bit 2 of raw byte 33 + k, and bytes past the end count as set, so an empty
// image gives "FFFFFFFF". The value is printed as upper-case hex without leading zeros.
std::string CoreVersion(const std::string& raw) {
  std::uint32_t code = 0;
  for (std::size_t k = 0; k < 32; ++k) {
    std::size_t at = kUserCodeAt + k;
    if (at >= raw.size() || (static_cast<std::uint8_t>(raw[at]) & 4) != 0) code |= 1u << k;
  }
  char text[12];
  std::snprintf(text, sizeof text, "%X", code);
  return text;
}

// Code bytes 1..0x7F copy that many literal bytes. Code 0 repeats one byte n times. Codes 0x80 and
// 0x81 give a 16-bit or 8-bit count of zeros, and 0x82..0xFF give (c & 0x7F) zeros, e.g. 0x83
// gives three. Reading past the input or writing past limit clears m_ok, which ends the loop.
class Rle2Reader {
 public:
  Rle2Reader(const std::string& in, std::size_t limit) : m_in(in), m_limit(limit) {}
  std::optional<std::string> Run() {
    while (m_ok && m_pos < m_in.size()) Code(Next());
    if (!m_ok) return std::nullopt;
    return m_out;
  }

 private:
  // Running out of input marks failure and yields 0, so a truncated code fails Run instead of
  // reading past the end.
  unsigned Next() {
    if (m_pos >= m_in.size()) {
      m_ok = false;
      return 0;
    }
    return static_cast<std::uint8_t>(m_in[m_pos++]);
  }
  // The low byte is read in its own statement so the two reads happen in order.
  unsigned Next16() {
    unsigned low = Next();
    return low | Next() << 8;
  }
  void Append(std::size_t n, char b) {
    // Written as n > limit - size, which cannot wrap because the output never grows past limit.
    if (!m_ok || n > m_limit - m_out.size()) m_ok = false;
    else m_out.append(n, b);
  }
  void Code(unsigned c) {
    if (c >= 1 && c <= 0x7F) {
      // A literal run must fit both the remaining input and the remaining output room before
      // anything is copied.
      if (c > m_in.size() - m_pos || c > m_limit - m_out.size()) {
        m_ok = false;
        return;
      }
      m_out.append(m_in, m_pos, c);
      m_pos += c;
    } else if (c == 0) {
      unsigned n = Next();
      // A zero count escapes to a 16-bit count: 00 05 7F gives five 0x7F bytes, while 00 00 34 12
      // 7F gives 0x1234 of them.
      if (n == 0) n = Next16();
      char b = static_cast<char>(Next());
      Append(n, b);
    } else if (c == 0x80) {
      Append(Next16(), 0);
    } else if (c == 0x81) {
      Append(Next(), 0);
    } else {
      Append(c & 0x7F, 0);
    }
  }

  const std::string& m_in;
  std::size_t m_limit;
  std::size_t m_pos = 0;
  std::string m_out;
  bool m_ok = true;
};

}  // namespace

// Copying stops after 31 characters or at the first control or non-ASCII byte, and trailing spaces
// are then trimmed. A marker followed by nothing gives an empty string, unlike a missing marker.
std::optional<std::string> FindVersionText(const std::string& bytes) {
  static const std::string kMarker = "VERSION:";
  std::size_t at = bytes.find(kMarker);
  if (at == std::string::npos) return std::nullopt;
  std::string text;
  for (std::size_t i = at + kMarker.size(); i < bytes.size() && text.size() < 31; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) break;
    text += static_cast<char>(c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::optional<std::string> UnpackRle2(const std::string& packed, std::size_t limit) {
  return Rle2Reader(packed, limit).Run();
}

ImageCheck CheckUserCodeImage(const std::string& file) {
  if (file.size() < kUserHeader) return Refuse("user code image shorter than its header");
  std::size_t n = file.size() - kUserHeader;
  if (Le32(file, 0) != 0x12345678) return Refuse("user code image without its magic");
  // For example, n = 4064 gives 4096 / 4096 + 1 = 2 blocks, and n = 4063 gives 1.
  if (Le32(file, 8) != (n + 32) / 4096 + 1) return Refuse("user code image with a wrong block count");
  if (Le32(file, 12) != 0x200000) return Refuse("user code image without its fixed value");
  // Header bytes 4..7, 16..55 and 64..87 must be zero; bytes 56..59 hold the sum and 60..63 the
  // size.
  if (!AllBytes(file, 4, 8, 0) || !AllBytes(file, 16, 56, 0) || !AllBytes(file, 64, kUserHeader, 0))
    return Refuse("user code image with stray header bytes");
  if (Le32(file, 60) != n) return Refuse("user code image with a wrong size");
  if (Le32(file, 56) != Sum(file, kUserHeader, file.size())) return Refuse("user code image with a wrong byte sum");
  // The version is looked for in the payload only. A missing marker gives "", which Program
  // replaces with legacy_version.
  return {true, {}, FindVersionText(file.substr(kUserHeader)).value_or("")};
}

ImageCheck CheckFlashImage(const std::string& file, std::uint32_t type) {
  // This guarantees every header field read below lies inside the file.
  if (file.size() < kFlashHeader + kBlock) return Refuse("flash image shorter than a header and a block");
  std::uint32_t packed = Le32(file, 4);
  std::uint32_t raw_size = Le32(file, 8);
  if (Le32(file, 0) != 0x11114242) return Refuse("flash image without its magic");
  if (Le32(file, 12) != type) return Refuse("flash image of the other type");
  if (Le32(file, 16) != 0 || !AllBytes(file, 24, kFlashHeader, 0)) return Refuse("flash image with stray header bytes");
  // Both sizes are capped before use, which keeps the packed range inside the file once the block
  // count matches.
  if (raw_size > kRawLimit || packed > kRawLimit) return Refuse("flash image too large");
  // A packed size p = 300 needs 300 / 256 + 1 = 2 blocks, so 768 bytes in all. Even p = 512 gets a
  // third block, so at least one 0xFF byte always follows.
  if (file.size() != kFlashHeader + (packed / kBlock + 1) * kBlock) return Refuse("flash image with wrong blocks");
  if (!AllBytes(file, kFlashHeader + packed, file.size(), '\xFF')) return Refuse("flash image with a bad fill");
  std::optional<std::string> raw = UnpackRle2(file.substr(kFlashHeader, packed), kRawLimit);
  if (!raw) return Refuse("flash image with broken packing");
  if (raw->size() != raw_size) return Refuse("flash image unpacks to the wrong size");
  // The stored sum covers the unpacked bytes, not the packed ones.
  if (Le32(file, 20) != Sum(*raw, 0, raw->size())) return Refuse("flash image with a wrong byte sum");
  return {true, {}, CoreVersion(*raw)};
}

// Any content passes, as long as it has a non-empty version text.
ImageCheck CheckAvrCode(const std::string& file) {
  std::optional<std::string> version = FindVersionText(file);
  if (!version || version->empty()) return Refuse("microcontroller code without a version");
  return {true, {}, *version};
}

}  // namespace termsim
