// CImageShearer: slants an image by up to the given number of pixels horizontally (rows
// shift right, most at the top for a positive amount) and vertically (columns shift down).
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CImageShearer : public C32BitImageProcessor {
 public:
  CImageShearer(int horizontal, int vertical, BOOL weighting)
      : C32BitImageProcessor(weighting), m_nHorizontal(horizontal), m_nVertical(vertical) {}

  // Wider by |horizontal|, taller by |vertical|.
  CSize OutputSize(CSize source) override;
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  int m_nHorizontal;
  int m_nVertical;
};
