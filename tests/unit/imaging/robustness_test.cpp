// Every processor on tiny, odd and empty images and on buffers of the wrong size: results
// are reported, never reads or writes outside the buffers (the sanitizer build checks).
#include <functional>
#include <memory>

#include "imaging_fixture.h"

namespace {

// Each test makes a fresh processor through this factory. needs_equal_sizes marks a processor that
// must refuse a destination whose size differs from the source.
struct Maker {
  const char* name;
  std::function<std::unique_ptr<C32BitImageProcessor>()> make;
  bool needs_equal_sizes;
};

// Rotations cover quarter turns and odd angles, shears go both ways, the resizer both enlarges and
// shrinks, and "copy" is the base processor itself.
std::vector<Maker> AllProcessors() {
  auto base = [] { return std::make_unique<C32BitImageProcessor>(); };
  return {
      {"copy", base, false},
      {"rotate 90", [] { return std::make_unique<CImageRotator>(90, TRUE); }, false},
      {"rotate 180", [] { return std::make_unique<CImageRotator>(180, FALSE); }, false},
      {"rotate 33", [] { return std::make_unique<CImageRotator>(33, TRUE); }, false},
      {"rotate 200", [] { return std::make_unique<CImageRotator>(200, FALSE); }, false},
      {"shear", [] { return std::make_unique<CImageShearer>(3, -2, TRUE); }, false},
      {"shear back", [] { return std::make_unique<CImageShearer>(-5, 4, FALSE); }, false},
      {"grey", [] { return std::make_unique<CImageGrayer>(); }, true},
      {"blur", [] { return std::make_unique<CImageBlurrer>(4); }, true},
      {"sharpen", [] { return std::make_unique<CImageSharpener>(7); }, true},
      {"enlarge", [] { return std::make_unique<CImageResizer>(2.7); }, false},
      {"shrink", [] { return std::make_unique<CImageResizer>(0.3); }, false},
      {"negate", [] { return std::make_unique<CImageNegator>(); }, true},
      {"flip", [] { return std::make_unique<CImageFlipper>(TRUE, TRUE); }, true},
      {"replace", [] { return std::make_unique<CColorReplacer>(RGB(1, 2, 3), 0); }, true},
      {"snap", [] { return std::make_unique<CCloseColorReplacer>(RGB(70, 70, 70), 30, 0); }, true},
  };
}

TEST_F(ImagingTest, EveryProcessorHandlesTinyAndOddImages) {
  // The sizes include an empty image, a zero width with rows, single rows and columns, and odd
  // sizes.
  const CSize sizes[] = {{0, 0}, {0, 3}, {1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 5}, {7, 4}};
  for (const Maker& m : AllProcessors()) {
    for (CSize size : sizes) {
      SCOPED_TRACE(std::string(m.name) + " on " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
      auto processor = m.make();
      Image source = Image::Filled(size.cx, size.cy, Image::Letter('A'));
      // ok starts FALSE, so a passing check proves the run set it.
      BOOL ok = FALSE;
      Image out = Run(*processor, source, &ok);
      EXPECT_TRUE(ok);
      EXPECT_GE(out.width, 0);
      EXPECT_GE(out.height, 0);
    }
  }
  EXPECT_FALSE(HasCritical());
}

TEST_F(ImagingTest, BuffersOfTheWrongSizeAreNeverOverrun) {
  for (const Maker& m : AllProcessors()) {
    SCOPED_TRACE(m.name);
    auto processor = m.make();
    Image source = Image::FromLetters("ABC/DEF/GHI");
    // The output size is computed for the true 3x3 source, while every destination below differs
    // from it.
    processor->OutputSize(source.Size());
    // The destination sizes are smaller, wider and shorter, narrower and taller, and larger in
    // both directions.
    for (CSize wrong : {CSize(1, 1), CSize(9, 2), CSize(2, 9), CSize(11, 13)}) {
      Image out = Image::Filled(wrong.cx, wrong.cy, Background());
      BOOL ok = processor->TransformPixels(source.pixels.data(), source.Size(), out.pixels.data(), out.Size());
      // Other processors may accept a mismatched destination; for them only the absence of
      // out-of-bounds access is checked.
      if (m.needs_equal_sizes) {
        EXPECT_FALSE(ok) << wrong.cx << "x" << wrong.cy;
      }
    }
    // A source smaller than the destination is not read past its end either.
    Image tiny = Image::FromLetters("A");
    Image out = Image::Filled(4, 4, Background());
    // The result is ignored; only the bounds matter here.
    processor->TransformPixels(tiny.pixels.data(), tiny.Size(), out.pixels.data(), out.Size());

    Pixel32 pixel;
    // A null source, a null destination and a negative width must each be refused before anything
    // is read.
    EXPECT_FALSE(processor->TransformPixels(nullptr, CSize(2, 2), &pixel, CSize(1, 1)));
    EXPECT_FALSE(processor->TransformPixels(&pixel, CSize(1, 1), nullptr, CSize(2, 2)));
    EXPECT_FALSE(processor->TransformPixels(&pixel, CSize(-1, 1), &pixel, CSize(1, 1)));
  }
}

TEST_F(ImagingTest, TheBaseCopiesAsManyPixelsAsBothBuffersHold) {
  C32BitImageProcessor copy;
  Image source = Image::FromLetters("AB/CD");
  Image out = Image::Filled(3, 2, Background());
  EXPECT_TRUE(copy.TransformPixels(source.pixels.data(), source.Size(), out.pixels.data(), out.Size()));
  // The four source pixels are copied in order into the flat 3x2 buffer, A, B, C and then D, and
  // the two left over keep the background.
  EXPECT_EQ(out.Letters(), "ABC/D..");
}

}  // namespace
