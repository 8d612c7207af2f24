// Block transfers with the 256 ternary raster operations: every operation is evaluated
// bitwise on native pixel values from its truth table, so the named ones (SRCCOPY,
// SRCAND, PATINVERT ...) and the unnamed ones (0xB8074A ...) take the same path.
//
// Colour conversion between source and destination follows the platform's rules:
// a monochrome device bitmap blitted onto colour gives the destination DC's text colour
// for 0 bits and its background colour for 1 bits; colour blitted onto a monochrome
// device bitmap gives 1 where the pixel equals the source DC's background colour and 0
// elsewhere; everything else maps through RGB to the nearest destination value.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

struct BlitSource {
  PixelBuffer pixels;
  // The source DC's background colour for the colour-to-monochrome rule; none for DIBs,
  // which convert to the nearest colour.
  std::optional<COLORREF> background;
};

bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
std::uint32_t Rop3(std::uint8_t rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);

// Transfers the source rectangle (source pixel coordinates; negative sizes mirror) onto
// the destination rectangle (target coordinates), stretching when the sizes differ.
// Destination pixels whose source falls outside the source pixels are left alone.
void StretchToTarget(DeviceContext& dc, int x, int y, int width, int height, const BlitSource* source, int src_x,
                     int src_y, int src_width, int src_height, DWORD rop);

}  // namespace platform::gdi
