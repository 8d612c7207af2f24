// The program's icon drawn at the icon theme's sizes: enlargements by whole numbers keep
// each pixel, reductions average what a new pixel covers, weighted by alpha, so that the
// colour of a transparent pixel never bleeds into an edge.
#include <gtest/gtest.h>

#include "tools/iconpng/icon_scale.h"

namespace {

using platform::user::IconPixels;
using tools::iconpng::ScaleIcon;

// A 2 x 2 icon: opaque red, transparent "green", half-transparent blue, opaque white.
IconPixels Quad() { return IconPixels{2, 2, {0xFFFF0000u, 0x0000FF00u, 0x800000FFu, 0xFFFFFFFFu}}; }

// A transparent pixel shows nothing, whatever its colour bits: it is written as 0.
std::uint32_t Shown(std::uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb; }

TEST(IconScaleTest, WholeNumberEnlargementsKeepEveryPixel) {
  for (int factor : {1, 2, 3, 8}) {
    IconPixels scaled = ScaleIcon(Quad(), 2 * factor);
    ASSERT_EQ(scaled.width, 2 * factor);
    ASSERT_EQ(scaled.argb.size(), static_cast<std::size_t>(4 * factor * factor));
    for (int y = 0; y < 2 * factor; ++y)
      for (int x = 0; x < 2 * factor; ++x)
        EXPECT_EQ(scaled.argb[static_cast<std::size_t>(y * 2 * factor + x)],
                  Shown(Quad().argb[static_cast<std::size_t>((y / factor) * 2 + x / factor)]))
            << factor << ": " << x << "," << y;
  }
}

TEST(IconScaleTest, ReductionsAverageByAlpha) {
  IconPixels one = ScaleIcon(Quad(), 1);
  ASSERT_EQ(one.argb.size(), 1u);
  // Alpha: (255 + 0 + 128 + 255) / 4; colour: weighted by alpha, the green of the
  // transparent pixel counts for nothing.
  const std::uint32_t alpha = (one.argb[0] >> 24) & 0xFF;
  const std::uint32_t red = (one.argb[0] >> 16) & 0xFF;
  const std::uint32_t green = (one.argb[0] >> 8) & 0xFF;
  const std::uint32_t blue = one.argb[0] & 0xFF;
  EXPECT_EQ(alpha, 160u);
  EXPECT_EQ(red, 204u);   // (255*255 + 255*255) / 638
  EXPECT_EQ(green, 102u); // (255*255) / 638, from the white only
  EXPECT_EQ(blue, 153u);  // (128*255 + 255*255) / 638

  IconPixels clear{2, 2, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu}};
  EXPECT_EQ(ScaleIcon(clear, 1).argb, std::vector<std::uint32_t>{0u}) << "transparent stays transparent and black-free";
}

TEST(IconScaleTest, OddRatiosBlendOnlyAtTheSeams) {
  // 2 -> 3: the middle pixel covers half of each source pixel, the outer ones one each.
  IconPixels row{2, 1, {0xFF000000u, 0xFFFEFEFEu}};
  IconPixels scaled = ScaleIcon(row, 3);
  ASSERT_EQ(scaled.argb.size(), 9u);
  EXPECT_EQ(scaled.argb[0], 0xFF000000u);
  EXPECT_EQ(scaled.argb[1], 0xFF7F7F7Fu);
  EXPECT_EQ(scaled.argb[2], 0xFFFEFEFEu);
}

TEST(IconScaleTest, NothingToScale) {
  EXPECT_TRUE(ScaleIcon(Quad(), 0).argb.empty());
  EXPECT_TRUE(ScaleIcon(IconPixels{}, 16).argb.empty());
  EXPECT_TRUE(ScaleIcon(IconPixels{4, 4, {1, 2, 3}}, 16).argb.empty()) << "fewer pixels than its size says";
}

}  // namespace
