// CImageFlipper: mirrors an image left to right and/or top to bottom. Needs equal source
// and destination sizes.
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CImageFlipper : public C32BitImageProcessor {
 public:
  CImageFlipper(BOOL horizontal, BOOL vertical) : m_bHorizontal(horizontal), m_bVertical(vertical) {}
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  BOOL m_bHorizontal;
  BOOL m_bVertical;
};
