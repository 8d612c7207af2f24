// The largest images the bitmap classes make room for, whether the size comes from a file
// or from a processor's output: a side of at most 16384 pixels and at most 2^26 pixels
// (256 MiB at 32 bits) in all. Larger sizes are refused before any buffer is sized.
#pragma once

namespace enbitmap {

constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 1LL << 26;

inline bool AcceptableSize(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

}  // namespace enbitmap
