// The rotator: quarter turns with exact index maps, angles that are no turn at all, and
// free rotation.
#include <cmath>

#include "imaging_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST_F(ImagingTest, QuarterTurnsMoveWholePixels) {
  struct Case {
    int degrees;
    BOOL weighting;
    const char* expected;
    int logged;
  };
  const Case cases[] = {
      {90, FALSE, "DA/EB/FC", 90},  {180, FALSE, "FED/CBA", 180}, {270, FALSE, "CF/BE/AD", 270},
      {-90, TRUE, "CF/BE/AD", 270}, {450, TRUE, "DA/EB/FC", 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    s_entries.clear();
    CImageRotator rotator(c.degrees, c.weighting);
    BOOL ok = FALSE;
    Image out = Run(rotator, Image::FromLetters("ABC/DEF"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.Letters(), c.expected);
    EXPECT_EQ(out.At(0, 0).reserved, 0x11) << "whole pixels are copied";
    std::string text = "Special case " + std::to_string(c.logged) + "\n";
    EXPECT_EQ(s_entries, (std::vector<std::string>{"D" + text, "I" + text}));
  }
}

TEST_F(ImagingTest, AnglesCloseToNoTurnLeaveTheImageAndNeverEndTheProgram) {
  struct Case {
    const char* what;
    CImageRotator rotator;
  };
  Case cases[] = {
      {"0 degrees", CImageRotator(0, FALSE)},
      {"360 degrees", CImageRotator(360, TRUE)},
      {"-720 degrees", CImageRotator(-720, FALSE)},
      {"0 radians", CImageRotator(0.0)},
      {"just above 0", CImageRotator(0.005)},
      {"just below a full turn", CImageRotator(2 * kPi - 0.005)},
      {"just below 0", CImageRotator(-0.005)},
      {"two turns and a little", CImageRotator(4 * kPi + 0.003)},
      {"not a number", CImageRotator(std::nan(""))},
      {"infinite", CImageRotator(INFINITY)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_entries.clear();
    BOOL ok = FALSE;
    Image out = Run(c.rotator, Image::FromLetters("ABC/DEF"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.Letters(), "ABC/DEF");
    EXPECT_EQ(out.At(2, 1).reserved, 0x11);
    EXPECT_FALSE(HasCritical());
  }
  s_entries.clear();
  CImageRotator none(0, TRUE);
  Run(none, Image::FromLetters("AB"));
  EXPECT_TRUE(s_entries.empty()) << "an angle of 0 logs nothing";
}

// Four quarters of different colours, so that a turn the other way round or a mirror shows.
Image Quarters(int size, const Pixel32 (&colours)[4]) {
  Image image = Image::Filled(size, size, colours[0]);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.At(x, y) = colours[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
  return image;
}

TEST_F(ImagingTest, FreeRotationTurnsClockwiseIntoABoundingSquare) {
  const Pixel32 topLeft(200, 0, 0), topRight(0, 200, 0), bottomLeft(0, 0, 200), bottomRight(200, 200, 0);
  const Pixel32 quarters[4] = {topLeft, topRight, bottomLeft, bottomRight};
  for (BOOL weighting : {FALSE, TRUE}) {
    SCOPED_TRACE(weighting);
    CImageRotator rotator(45, weighting);
    Image out = Run(rotator, Quarters(20, quarters));
    ASSERT_EQ(out.Size(), CSize(30, 30));
    // A quarter turn clockwise takes the left edge to the top (as the 90 degree turn
    // does); half of that takes the top-left corner to the top.
    struct Probe {
      const char* where;
      int x, y;
      Pixel32 colour;
    };
    const Probe probes[] = {{"top", 15, 7, topLeft},
                            {"right", 23, 15, topRight},
                            {"bottom", 15, 23, bottomRight},
                            {"left", 7, 15, bottomLeft}};
    for (const Probe& p : probes) {
      const Pixel32& got = out.At(p.x, p.y);
      EXPECT_NEAR(got.red, p.colour.red, 1) << p.where;
      EXPECT_NEAR(got.green, p.colour.green, 1) << p.where;
      EXPECT_NEAR(got.blue, p.colour.blue, 1) << p.where;
    }
    EXPECT_EQ(out.At(0, 0), Background()) << "corners outside the turned image keep the background";
    EXPECT_EQ(out.At(29, 29), Background());
    EXPECT_TRUE(s_entries.empty());
  }
  // A huge angle is reduced at once rather than by endless subtraction.
  CImageRotator huge(1e300);
  BOOL ok = FALSE;
  Run(huge, Image::FromLetters("ABC/DEF"), &ok);
  EXPECT_TRUE(ok);
}

}  // namespace
