// CDibQuantizer: the octree quantizer fed with a DIB's pixels, kept within its maximum
// number of colours after every sample.
#pragma once

#include "platform/kits/quantizer.h"

class CDibData;

class CDibQuantizer : public CQuantizer {
 public:
  CDibQuantizer(UINT nMaxColors, UINT nColorBits);
  ~CDibQuantizer() override;

  BOOL ProcessDib(CDibData* pDib);
};
