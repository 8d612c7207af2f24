// Each processor other than the rotator on small images with known results.
#include <cmath>

#include "imaging_fixture.h"

namespace {

// Every pixel starts black with a zero reserved byte, and only the red channel is then set from
// the function, so a test can read a single channel and get a plain number.
Image Reds(int width, int height, int (*red)(int x, int y)) {
  Image image = Image::Filled(width, height, Pixel32());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.At(x, y) = Pixel32(static_cast<BYTE>(red(x, y)), 0, 0);
  return image;
}

// InterpolatePixel is not public on the processor, so this subclass makes it callable through a
// using-declaration and adds no behaviour of its own.
class InterpolationProbe : public C32BitImageProcessor {
 public:
  InterpolationProbe() : C32BitImageProcessor(TRUE) {}
  using C32BitImageProcessor::InterpolatePixel;
};

// The 2x2 red grid is 0 at (0,0), 100 at (1,0), 200 at (0,1) and 40 at (1,1).
TEST_F(ImagingTest, InterpolationMixesTheFourNeighbours) {
  Image image = Reds(2, 2, [](int x, int y) { return y ? (x ? 40 : 200) : (x ? 100 : 0); });
  // The reserved byte shows how a result was made: a mix of neighbours comes back with 0, and a
  // pixel taken whole keeps 0x11.
  image.At(0, 1).reserved = 0x11;
  InterpolationProbe probe;
  const Pixel32* p = image.pixels.data();
  // At the centre all four neighbours weigh a quarter each: (0 + 100 + 200 + 40) / 4 = 85.
  EXPECT_EQ(probe.InterpolatePixel(p, 2, 2, 0.5, 0.5).red, 85);
  // On the top row a quarter of the way across: 0 × 0.75 + 100 × 0.25 = 25.
  EXPECT_EQ(probe.InterpolatePixel(p, 2, 2, 0.25, 0).red, 25);
  EXPECT_EQ(probe.InterpolatePixel(p, 2, 2, 1, 1).red, 40) << "the last pixel has no right or lower neighbour";
  EXPECT_EQ(probe.InterpolatePixel(p, 2, 2, 0.5, 0.5).reserved, 0);
  // x = -0.5 is clamped to column 0 and y = 1.7 to the last row, 1, which gives the pixel of red
  // 200.
  Pixel32 clamped = probe.InterpolatePixel(p, 2, 2, -0.5, 1.7);
  EXPECT_EQ(clamped.red, 200) << "a negative position takes the pixel at the clamped position";
  EXPECT_EQ(clamped.reserved, 0x11) << "unchanged";
}

TEST_F(ImagingTest, ShearingShiftsRowsAndColumns) {
  struct Case {
    int horizontal, vertical;
    const char* expected;
  };
  // Letters are pixels and dots are background, and each expected result also gives the grown
  // size. A horizontal 4 on two rows makes rows six wide, with the top row moved 4 and the next 2,
  // and -4 reverses which row moves most. A vertical 2 adds two rows and moves column 1 one row
  // further than column 0, and -2 again reverses the order.
  const Case cases[] = {
      {0, 0, "AB/CD"},
      {4, 0, "....AB/..CD.."},
      {-4, 0, "AB..../..CD.."},
      {0, 2, "A./CB/.D/.."},
      {0, -2, "../.B/AD/C."},
  };
  for (const Case& c : cases) {
    CImageShearer shearer(c.horizontal, c.vertical, FALSE);
    EXPECT_EQ(Run(shearer, Image::FromLetters("AB/CD")).Letters(), c.expected) << c.horizontal << "," << c.vertical;
  }
}

TEST_F(ImagingTest, GreyNegativeAndFlips) {
  // Each channel differs so that the grey value and the negative can both be checked; the negative
  // is 255 minus each channel: 155, 205, 245.
  Image colour = Image::Filled(1, 1, Pixel32(100, 50, 10));
  CImageGrayer grayer;
  Image grey = Run(grayer, colour);
  EXPECT_EQ(grey.At(0, 0), Pixel32(61, 61, 61));
  // The grayer writes the reserved byte as 0, while the negator below leaves it as it was.
  EXPECT_EQ(grey.At(0, 0).reserved, 0);

  CImageNegator negator;
  Image negative = Run(negator, colour);
  EXPECT_EQ(negative.At(0, 0), Pixel32(155, 205, 245));
  EXPECT_EQ(negative.At(0, 0).reserved, 0xAB) << "the reserved byte is not written";

  struct Flip {
    BOOL horizontal, vertical;
    const char* expected;
  };
  // A horizontal flip reverses each row, a vertical flip reverses the order of rows, and both
  // together turn the image by 180 degrees.
  for (const Flip& f : {Flip{FALSE, FALSE, "ABC/DEF"}, Flip{TRUE, FALSE, "CBA/FED"}, Flip{FALSE, TRUE, "DEF/ABC"},
                        Flip{TRUE, TRUE, "FED/CBA"}}) {
    CImageFlipper flipper(f.horizontal, f.vertical);
    EXPECT_EQ(Run(flipper, Image::FromLetters("ABC/DEF")).Letters(), f.expected);
  }
}

TEST_F(ImagingTest, BlurringWeighsTheCentreByTheAmount) {
  // A single 90 in the centre of a black 3x3 image, so every output is 90 times the dot's weight
  // over the sum of the weights inside the image.
  Image dot = Reds(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 90 : 0; });
  CImageBlurrer strongest(25);  // acts as 10: centre weight 5
  Image out = Run(strongest, dot);
  // At the centre the dot weighs 5 against eight neighbours of weight 1: 90 × 5 / 13 = 34.
  EXPECT_EQ(out.At(1, 1).red, 450 / 13);
  // In a corner, the centre weight 5 plus three inside neighbours gives 8, and the dot is one of
  // those neighbours: 90 / 8 = 11.
  EXPECT_EQ(out.At(0, 0).red, 90 / 8) << "a corner has three neighbours inside";
  EXPECT_EQ(out.At(1, 0).red, 90 / 10) << "an edge pixel has five";
  EXPECT_EQ(out.At(1, 1).reserved, 0xAB);
  CImageBlurrer weakest(1);  // centre weight 50
  // Here the centre weighs 50: 4500 / 58 truncates to 77.
  EXPECT_EQ(Run(weakest, dot).At(1, 1).red, 90 * 50 / 58);
  CImageBlurrer none(-3);
  // A negative amount leaves the image unchanged.
  EXPECT_EQ(Run(none, Image::FromLetters("AB/CD")).Letters(), "AB/CD");
}

TEST_F(ImagingTest, SharpeningKeepsTheBorderAndClampsChannels) {
  CImageSharpener strongest(10);  // b = c = 0.125, centre 2
  // The centre is 100 and all eight neighbours are 50; only the centre pixel has a full
  // neighbourhood.
  Image dot = Reds(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 100 : 50; });
  dot.At(0, 0).reserved = 0x11;
  Image out = Run(strongest, dot);
  // 2 × 100 − 0.125 × 8 × 50 = 200 − 50 = 150.
  EXPECT_EQ(out.At(1, 1).red, 150);
  EXPECT_EQ(out.At(1, 1).reserved, 0xAB) << "the reserved byte is not written";
  EXPECT_EQ(out.At(0, 0).red, 50);
  EXPECT_EQ(out.At(0, 0).reserved, 0x11) << "border pixels are copied whole";

  Image bright = Reds(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 255 : 0; });
  // 2 × 255 = 510 is clamped to 255, and below, 0 − 255 is clamped to 0.
  EXPECT_EQ(Run(strongest, bright).At(1, 1).red, 255);
  Image dark = Reds(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0 : 255; });
  EXPECT_EQ(Run(strongest, dark).At(1, 1).red, 0);
  CImageSharpener none(-1);
  EXPECT_EQ(Run(none, Image::FromLetters("AB/CD")).Letters(), "AB/CD");
}

TEST_F(ImagingTest, ResizingInterpolatesUpAndAveragesBlocksDown) {
  CImageResizer same(1.0);
  EXPECT_EQ(Run(same, Image::FromLetters("ABC/DEF")).Letters(), "ABC/DEF");

  CImageResizer twice(2.0);
  // The source reds are 0, 101 across the top and 20, 121 across the bottom.
  Image small = Reds(2, 2, [](int x, int y) { return x * 101 + y * 20; });
  Image big = Run(twice, small);
  ASSERT_EQ(big.Size(), CSize(4, 4));
  // Output column 1 falls at source x 0.5: (0 + 101) / 2 = 50.5, truncated.
  EXPECT_EQ(big.At(1, 0).red, 50) << "half way between 0 and 101, truncated";
  // Output (3,3) falls at source 1.5, past the last pixel, so it takes the last pixel's 121
  // unmixed.
  EXPECT_EQ(big.At(3, 3).red, 121);

  CImageResizer half(0.5);
  // Each red is x + 10y. Halving 10x7 gives 5x3, because 3.5 rows are truncated, so the blocks are
  // uneven in height.
  Image wide = Reds(10, 7, [](int x, int y) { return x + 10 * y; });
  Image halved = Run(half, wide);
  ASSERT_EQ(halved.Size(), CSize(5, 3));
  // The sum of x over the 3x3 block is 9 and the sum of 10y is 90, so 99 / 9 = 11.
  EXPECT_EQ(halved.At(0, 0).red, 99 / 9) << "block of columns 0..2 and rows 0..2";
  // (3 + 4) × 3 = 21 plus 10 × (0 + 1 + 2) × 2 = 60 gives 81, and 81 / 6 = 13.
  EXPECT_EQ(halved.At(1, 0).red, 81 / 6) << "columns 3..4";
  // 3 × 2 = 6 plus 10 × (5 + 6) × 3 = 330 gives 336, and 336 / 6 = 56.
  EXPECT_EQ(halved.At(0, 2).red, 336 / 6) << "rows 5..6";
  EXPECT_EQ(halved.At(0, 0).reserved, 0xAB);

  // Zero, negative, NaN and infinite factors each give an empty output size, and running with them
  // reports failure.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    CImageResizer resizer(bad);
    EXPECT_EQ(resizer.OutputSize(CSize(10, 10)), CSize(0, 0)) << bad;
    BOOL ok = TRUE;
    Run(resizer, wide, &ok);
    EXPECT_FALSE(ok) << bad;
  }
}

TEST_F(ImagingTest, ColourReplacement) {
  Image image = Image::Filled(2, 1, Pixel32(RGB(255, 0, 255)));
  image.At(0, 0).reserved = 0x11;
  // Letter pixels carry the reserved byte 0x11, so the second pixel shows whether unmatched pixels
  // are copied whole.
  image.At(1, 0) = Image::Letter('A');
  CColorReplacer exact(RGB(255, 0, 255), RGB(0, 255, 0));
  Image out = Run(exact, image);
  EXPECT_EQ(out.At(0, 0), Pixel32(0, 255, 0));
  // A replaced pixel gets the new colour with its reserved byte cleared.
  EXPECT_EQ(out.At(0, 0).reserved, 0);
  EXPECT_EQ(out.At(1, 0).reserved, 0x11) << "other pixels are copied whole";
  CColorReplacer same(RGB(1, 2, 3), RGB(1, 2, 3));
  // No pixel has the colour (1,2,3), so the first pixel is copied whole and keeps 0x11.
  EXPECT_EQ(Run(same, image).At(0, 0).reserved, 0x11);

  // The distances are sums of squared channel differences: 3 × 5² = 75 here and 15² = 225 below.
  // With tolerance 10 the first pixel is snapped and the second is kept as it was.
  Image near = Image::Filled(2, 1, Pixel32(250, 5, 250));  // distance 75
  near.At(1, 0) = Pixel32(240, 0, 255);                     // distance 225
  near.At(1, 0).reserved = 0x11;
  CCloseColorReplacer snap(0xFF00FF, 10, 0xFF00FF);
  Image snapped = Run(snap, near);
  EXPECT_EQ(snapped.At(0, 0), Pixel32(255, 0, 255));
  EXPECT_EQ(snapped.At(1, 0), Pixel32(240, 0, 255));
  EXPECT_EQ(snapped.At(1, 0).reserved, 0x11);
}

}  // namespace
