// CColorReplacer and CCloseColorReplacer: replace one colour, exactly or with everything
// within a distance of it, by another. Other pixels are copied whole. Need equal source
// and destination sizes.
#pragma once

#include "mfcctrls/imaging/image_processor.h"

class CColorReplacer : public C32BitImageProcessor {
 public:
  CColorReplacer(COLORREF from, COLORREF to) : m_crFrom(from), m_crTo(to) {}
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  COLORREF m_crFrom;
  COLORREF m_crTo;
};

class CCloseColorReplacer : public C32BitImageProcessor {
 public:
  // Replaces colours whose distance from from (in red, green and blue) is at most tolerance.
  CCloseColorReplacer(COLORREF from, int tolerance, COLORREF to)
      : m_crFrom(from), m_crTo(to), m_nToleranceSquared(static_cast<long long>(tolerance) * tolerance) {}
  BOOL TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                       CSize destination_size) override;

 private:
  COLORREF m_crFrom;
  COLORREF m_crTo;
  long long m_nToleranceSquared;
};
