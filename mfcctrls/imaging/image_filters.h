// The processors that keep the image's size and work pixel by pixel or on each pixel's
// 3 x 3 neighbourhood: grey, blur, sharpen and negate. Each needs equal source and
// destination sizes and gives FALSE otherwise.
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CImageGrayer : public C32BitImageProcessor {
 public:
  CImageGrayer() = default;
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;
};

class CImageBlurrer : public C32BitImageProcessor {
 public:
  // 0 (copies) to 10 (strongest); amounts outside are brought to the nearer end.
  explicit CImageBlurrer(int amount);
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  int m_nAmount;
};

class CImageSharpener : public C32BitImageProcessor {
 public:
  // 0 (copies) to 10 (strongest); amounts outside are brought to the nearer end.
  explicit CImageSharpener(int amount);
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  int m_nAmount;
};

class CImageNegator : public C32BitImageProcessor {
 public:
  CImageNegator() = default;
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;
};
