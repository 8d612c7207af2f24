/*
 * Rotates 32-bit pixel buffers by an angle kept in radians in [0, 2 pi). OutputSize chooses the
 * path. Near a quarter turn, it stores the count of quarter turns and returns the exact turned
 * size. Otherwise it stores -1 and returns a box around the rotated corners. TransformPixels then
 * hands no turn to the base class, moves whole pixels for one to three quarter turns, or maps each
 * destination pixel back to the source.
 */
#include "mfcctrls/imaging/image_rotator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/log/log.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kQuarterTurn = kPi / 2;

}  // namespace

// Example: -90 gives -90 % 360 = -90, then 270, about 4.712 radians.
CImageRotator::CImageRotator(int degrees, BOOL weighting) : C32BitImageProcessor(weighting) {
  degrees %= 360;
  if (degrees < 0) degrees += 360;
  m_dRadians = degrees * kPi / 180;
}

CImageRotator::CImageRotator(double radians) : C32BitImageProcessor(FALSE) {
  // fmod rather than repeated subtraction: a huge angle must not take forever.
  m_dRadians = std::isfinite(radians) ? std::fmod(radians, 2 * kPi) : 0.0;
  if (m_dRadians < 0) m_dRadians += 2 * kPi;
  if (m_dRadians >= 2 * kPi) m_dRadians = 0;  // -tiny + 2 pi rounds up to 2 pi
}

CSize CImageRotator::OutputSize(CSize source) {
  int w = source.cx, h = source.cy;
  if (m_dRadians == 0 || w <= 0 || h <= 0) return source;
  // q is the nearest count of quarter turns. For example, 1.5700 radians gives 1.5700 / 1.5708 +
  // 0.5 = 1.4995, which floors to 1; that is off by about 0.05%, so it is a 90 degree turn.
  double q = std::floor(m_dRadians / kQuarterTurn + 0.5);
  if (std::fabs(m_dRadians - q * kQuarterTurn) / kQuarterTurn < 0.01) {
    // Within 1% of 0 or of a full turn is no turn at all (q is 0 or 4 there).
    m_nQuarterTurns = static_cast<int>(q) % 4;
    LOG_D("Special case %i\n", m_nQuarterTurns * 90);
    return m_nQuarterTurns % 2 ? CSize(h, w) : source;
  }
  m_nQuarterTurns = -1;
  double c = std::cos(m_dRadians), s = std::sin(m_dRadians);
  // The source corners at twice their size, centred on the origin; the halving below undoes the
  // doubling. For 100 by 50 at 45 degrees, the largest truncated half-extents are 53 and 53, so
  // the output is 2 * 53 + 2 = 108 pixels each way.
  const double corners[4][2] = {{-double(w), double(h)}, {double(w), double(h)}, {-double(w), -double(h)},
                                {double(w), -double(h)}};
  double max_x = 0, max_y = 0;
  for (const auto& corner : corners) {
    double x = corner[0], y = corner[1];
    max_x = std::max(max_x, std::fabs(std::trunc(x * c / 2 + y * s / 2)));
    max_y = std::max(max_y, std::fabs(std::trunc(y * c / 2 - x * s / 2)));
  }
  return CSize(ClampedLength(2 * max_x + 2), ClampedLength(2 * max_y + 2));
}

BOOL CImageRotator::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  // If OutputSize was not called first, the default of -1 stays, and even quarter-turn angles go
  // down the free path.
  if (m_dRadians == 0 || m_nQuarterTurns == 0) {
    return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  }
  if (!ValidBuffers(source, source_size, destination, destination_size)) return FALSE;
  if (IsEmpty(source_size) || IsEmpty(destination_size)) return TRUE;
  if (m_nQuarterTurns > 0) return TurnQuarters(source, source_size, destination, destination_size);
  RotateFreely(source, source_size, destination, destination_size);
  return TRUE;
}

BOOL CImageRotator::TurnQuarters(const Pixel32* source, CSize source_size, Pixel32* destination,
                                 CSize destination_size) const {
  const int sw = source_size.cx, sh = source_size.cy, dw = destination_size.cx, dh = destination_size.cy;
  bool turned = m_nQuarterTurns % 2 == 1;
  // The index maps below hold only for the size OutputSize gave.
  if (turned ? (dw != sh || dh != sw) : (dw != sw || dh != sh)) return FALSE;
  switch (m_nQuarterTurns) {
    case 1:
      LOG_T("Special case 90\n");
      // Destination (x, y) reads source row sh-1-x, column y. With sw 3 and sh 2, the top-left
      // output pixel is the source's bottom-left one, a clockwise turn.
      for (int x = 0; x < dw; ++x)
        for (int y = 0; y < dh; ++y) destination[y * dw + x] = source[(sh - 1 - x) * sw + y];
      return TRUE;
    case 2:
      LOG_T("Special case 180\n");
      for (int x = 0; x < dw; ++x)
        for (int y = 0; y < dh; ++y) destination[y * dw + x] = source[(sh - 1 - y) * sw + (sw - 1 - x)];
      return TRUE;
    case 3:
      LOG_T("Special case 270\n");
      for (int x = 0; x < dw; ++x)
        for (int y = 0; y < dh; ++y) destination[y * dw + x] = source[x * sw + (sw - 1 - y)];
      return TRUE;
    default: return FALSE;
  }
}

void CImageRotator::RotateFreely(const Pixel32* source, CSize source_size, Pixel32* destination,
                                 CSize destination_size) const {
  const int sw = source_size.cx, sh = source_size.cy, dw = destination_size.cx, dh = destination_size.cy;
  // Centres are rounded up; a width of 5 gives 3.
  const int ox = sw / 2 + sw % 2, oy = sh / 2 + sh % 2;
  const int dx = dw / 2 + dw % 2, dy = dh / 2 + dh % 2;
  const double c = std::cos(m_dRadians), s = std::sin(m_dRadians);
  for (int y = 0; y < dh; ++y) {
    // X and Y start one column before x = 0 and step by cos and -sin per column, so each pixel
    // costs two additions rather than a full rotation.
    double X = -dx * c + (y - dy) * s;
    double Y = (y - dy) * c + dx * s;
    for (int x = 0; x < dw; ++x) {
      X += c;
      Y -= s;
      // The last source column and row stay out, so that interpolation has a right and a
      // lower neighbour.
      double tx = std::trunc(X), ty = std::trunc(Y);
      // Pixels skipped here keep whatever the destination held before.
      if (tx < -ox || tx >= sw - 1 - ox || ty < -oy || ty >= sh - 1 - oy) continue;
      destination[y * dw + x] = m_bWeighting ? InterpolatePixel(source, sw, sh, X + ox, Y + oy)
                                             : source[(int(ty) + oy) * sw + int(tx) + ox];
    }
  }
}
