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

TEST_F(ImagingTest, FreeRotationFillsABoundingSquare) {
  for (BOOL weighting : {FALSE, TRUE}) {
    CImageRotator rotator(45, weighting);
    Pixel32 colour(200, 100, 50);
    Image out = Run(rotator, Image::Filled(10, 10, colour));
    ASSERT_EQ(out.Size(), CSize(16, 16));
    const Pixel32& centre = out.At(8, 8);
    EXPECT_NEAR(centre.red, 200, 1);
    EXPECT_NEAR(centre.green, 100, 1);
    EXPECT_NEAR(centre.blue, 50, 1);
    EXPECT_EQ(out.At(0, 0), Background()) << "corners outside the turned image keep the background";
    EXPECT_EQ(out.At(15, 15), Background());
    EXPECT_TRUE(s_entries.empty());
  }
  // A huge angle is reduced at once rather than by endless subtraction.
  CImageRotator huge(1e300);
  BOOL ok = FALSE;
  Run(huge, Image::FromLetters("ABC/DEF"), &ok);
  EXPECT_TRUE(ok);
}

}  // namespace
