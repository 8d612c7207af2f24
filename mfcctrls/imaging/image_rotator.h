// CImageRotator: turns an image about its centre, clockwise on screen for positive angles.
// Angles within 1% of a quarter turn of a multiple of 90 degrees take the exact quarter-turn
// path (whole pixels, no resampling); others rotate freely into a bounding square.
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CImageRotator : public C32BitImageProcessor {
 public:
  // Degrees are brought into 0..359.
  CImageRotator(int degrees, BOOL weighting);
  // Radians are brought into [0, 2 pi); an angle that is not a finite number is 0. No weighting.
  explicit CImageRotator(double radians);

  // Also decides the quarter-turn count that TransformPixels uses, so it must come first.
  CSize OutputSize(CSize source) override;
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  BOOL TurnQuarters(const Pixel32* source, CSize source_size, Pixel32* destination, CSize destination_size) const;
  void RotateFreely(const Pixel32* source, CSize source_size, Pixel32* destination, CSize destination_size) const;

  double m_dRadians;
  int m_nQuarterTurns = -1;  // -1: a free rotation
};
