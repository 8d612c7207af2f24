// CImageResizer: scales an image by a factor. Enlarging interpolates between source
// pixels; shrinking averages the block of source pixels behind each output pixel.
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CImageResizer : public C32BitImageProcessor {
 public:
  // Weighting is on when enlarging. A factor that is not a positive number makes an empty
  // output size, and TransformPixels then fails.
  explicit CImageResizer(double factor) : C32BitImageProcessor(factor > 1), m_dFactor(factor) {}

  // Each side times the factor, truncated.
  CSize OutputSize(CSize source) override;
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  bool ValidFactor() const;
  void Enlarge(const Pixel32* source, CSize source_size, Pixel32* destination, CSize destination_size) const;
  void Shrink(const Pixel32* source, CSize source_size, Pixel32* destination, CSize destination_size) const;

  double m_dFactor;
};
