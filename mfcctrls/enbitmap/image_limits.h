// The largest images the bitmap classes make room for, whether the size comes from a file
// or from a processor's output: the drawing layer's one limit, a 32-bit bitmap within
// kMaxBitmapBytes (128 MiB), with no limit on a side of its own. A bitmap file is held to
// it by the layout every reader of bitmaps shares, so a picture takes just the files the
// other readers take. Larger sizes are refused before any buffer is sized.
#pragma once

#include "platform/gdi/dib_layout.h"

namespace enbitmap {

inline bool AcceptableSize(long long width, long long height) {
  return platform::gdi::WithinBitmapLimit(width, height);
}

}  // namespace enbitmap
