#include <cstdlib>

#include "app/resources/register_resources.h"

namespace app::resources {

namespace {

constexpr int kSize = 32;
constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kCardFace = 0xFFFFFFFF;
constexpr std::uint32_t kCardEdge = 0xFF303030;
constexpr std::uint32_t kDiamond = 0xFFD01818;

// A white playing card with a red diamond in its middle, on a transparent ground.
std::uint32_t PixelAt(int x, int y) {
  constexpr int kLeft = 6, kRight = 25, kTop = 2, kBottom = 29;
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return kTransparent;
  bool corner_x = x == kLeft || x == kRight;
  bool corner_y = y == kTop || y == kBottom;
  if (corner_x && corner_y) return kTransparent;  // rounded corners
  if (corner_x || corner_y) return kCardEdge;
  // Diamond centred between pixels 15 and 16, so it is symmetric.
  int dx = std::abs(2 * x - 31);
  int dy = std::abs(2 * y - 31);
  if (dx * 3 + dy * 2 <= 36) return kDiamond;
  return kCardFace;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> ApplicationIconBytes() {
  constexpr std::uint32_t kColourBytes = kSize * kSize * 4;
  constexpr std::uint32_t kMaskStride = ((kSize + 31) / 32) * 4;
  constexpr std::uint32_t kImageBytes = 40 + kColourBytes + kMaskStride * kSize;
  std::vector<std::uint8_t> out;
  out.reserve(6 + 16 + kImageBytes);
  // Directory: reserved, type 1 (icon), one entry.
  PutLE(out, 0, 2);
  PutLE(out, 1, 2);
  PutLE(out, 1, 2);
  // Entry: width, height, colours, reserved, planes, bits, size, offset.
  out.push_back(kSize);
  out.push_back(kSize);
  out.push_back(0);
  out.push_back(0);
  PutLE(out, 1, 2);
  PutLE(out, 32, 2);
  PutLE(out, kImageBytes, 4);
  PutLE(out, 6 + 16, 4);
  // Bitmap header: the height counts the colour rows and the mask rows.
  PutLE(out, 40, 4);
  PutLE(out, kSize, 4);
  PutLE(out, 2 * kSize, 4);
  PutLE(out, 1, 2);
  PutLE(out, 32, 2);
  PutLE(out, 0, 4);  // BI_RGB
  PutLE(out, kColourBytes + kMaskStride * kSize, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  // Colour rows bottom-up, BGRA.
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; ++x) PutLE(out, PixelAt(x, y), 4);
  // Mask rows bottom-up: a set bit is transparent.
  for (int y = kSize - 1; y >= 0; --y) {
    std::uint32_t bits = 0;
    for (int x = 0; x < kSize; ++x)
      if ((PixelAt(x, y) >> 24) == 0) bits |= 0x80000000u >> x;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return out;
}

}  // namespace app::resources
