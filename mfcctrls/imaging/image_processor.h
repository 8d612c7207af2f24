// C32BitImageProcessor: the base of the image processors, small objects that turn one
// 32-bit pixel buffer into another. The caller asks OutputSize for the destination size,
// fills the destination with its background colour and then calls TransformPixels; pixels
// a processor does not write keep that background.
//
// Every processor checks the buffers it is given: negative sizes, missing buffers and, for
// processors that need them, unequal sizes give FALSE, and no processor reads or writes
// outside the two buffers whatever sizes it is handed.
#pragma once

#include "mfcctrls/imaging/pixel32.h"
#include "platform/afx/geometry.h"

class C32BitImageProcessor {
 public:
  explicit C32BitImageProcessor(BOOL weighting = FALSE) : m_bWeighting(weighting) {}
  virtual ~C32BitImageProcessor() = default;

  // The size of the output for an input of the given size; the base keeps it.
  virtual CSize OutputSize(CSize source);
  // The base copies the pixels (as many as both buffers hold).
  virtual BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination, CSize destination_size);

 protected:
  // The bilinear mix of the four pixels around (x, y) when both are at least 0, else the
  // pixel at the position clamped to 0. Positions past the last column or row use it.
  Pixel32 InterpolatePixel(const Pixel32* pixels, int width, int height, double x, double y) const;

  // False for negative sizes or a missing buffer of a non-empty size.
  static bool ValidBuffers(const Pixel32* source, CSize source_size, const Pixel32* destination,
                           CSize destination_size);
  static bool SameSize(CSize a, CSize b) { return a.cx == b.cx && a.cy == b.cy; }
  // ValidBuffers and SameSize, for the processors that keep the size.
  static bool ValidSameSize(const Pixel32* source, CSize source_size, const Pixel32* destination,
                            CSize destination_size) {
    return ValidBuffers(source, source_size, destination, destination_size) && SameSize(source_size, destination_size);
  }
  static bool IsEmpty(CSize size) { return size.cx == 0 || size.cy == 0; }
  // A size computed in doubles, truncated and kept within 0..INT_MAX.
  static LONG ClampedLength(double length);

  BOOL m_bWeighting;
};
