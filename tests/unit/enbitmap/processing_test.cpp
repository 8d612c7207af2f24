// The processing side of the bitmap class: the file type of a path, filling pixel
// buffers, and each processor run over a bitmap alone or in a chain.
#include <functional>
#include <memory>

#include "enbitmap_fixture.h"
#include "mfcctrls/imaging/image_processors.h"
#include "platform/afx/afx_debug.h"

namespace enbitmap_test {
namespace {

// Counts the assertions shown since SetUp reset it, so a test can demand an exact number.
int g_assertions = 0;

class ProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_assertions = 0;
    // Every debug assertion bumps the counter instead of being displayed.
    platform::afx::SetAssertShower([](const char*, int, const char*) { ++g_assertions; });
  }
  // width x height pixels, each distinct: red 16 x + 1, green 32 y + 2, blue 7 (x + y) + 3.
  static std::vector<Pixel32> Distinct(int width, int height) {
    std::vector<Pixel32> pixels;
    // The pixels are in row-major order, index y * width + x. For example, (1, 0) is 0x11020A and
    // (0, 1) is 0x01220A. Every size used here stays below 256 per channel; the largest red, for
    // 10 x 7, is 16 * 9 + 1 = 145.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels.emplace_back(static_cast<BYTE>(16 * x + 1), static_cast<BYTE>(32 * y + 2), static_cast<BYTE>(7 * (x + y) + 3));
    return pixels;
  }
  // What the processors give on a buffer of their own, run as the class runs them: each
  // output pre-filled with the background, each output the next input.
  static std::vector<Pixel32> Direct(std::vector<C32BitImageProcessor*> chain, std::vector<Pixel32> pixels, CSize* size,
                                     COLORREF background) {
    // The processors run in chain order. Each output is sized by OutputSize and filled with the
    // background before TransformPixels, so pixels a processor never writes show the background.
    // *size is updated so the caller sees the final dimensions.
    for (C32BitImageProcessor* p : chain) {
      CSize out = p->OutputSize(*size);
      // Widening to size_t before multiplying keeps the pixel count from overflowing int.
      std::vector<Pixel32> result(static_cast<std::size_t>(out.cx) * out.cy);
      TestBitmap::FillPixels(result.data(), out.cx, out.cy, background);
      EXPECT_TRUE(p->TransformPixels(pixels.data(), *size, result.data(), out));
      // The output becomes the next processor's input.
      pixels = std::move(result);
      *size = out;
    }
    return pixels;
  }
};

TEST_F(ProcessingTest, TheFirstKnownExtensionAfterTheStartDecidesTheFileType) {
  struct Case {
    const char* path;
    int type;
  };
  // Case matters nowhere here: X.JpG is a JPEG. A dot at the very start does not count, so .bmp is
  // other. In a.BMP.gif the earlier .BMP wins. dir.gif/f.ico is an icon, not a GIF.
  const Case cases[] = {
      {"a.BMP.gif", CEnBitmap::kBitmap}, {".bmp", CEnBitmap::kOther},   {"x.jpeg", CEnBitmap::kJpeg},
      {"X.JpG", CEnBitmap::kJpeg},       {"dir.gif/f.ico", CEnBitmap::kIcon}, {"noext", CEnBitmap::kOther},
      {"picture.png", CEnBitmap::kOther}, {".bmp/a.gif", CEnBitmap::kGif},  {"", CEnBitmap::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(TestBitmap::ImageTypeOfPath(c.path), c.type) << c.path;
}

TEST_F(ProcessingTest, FillingWritesEveryPixelOfTheSizeAndNothingElse) {
  struct Case {
    int cx, cy;
    COLORREF colour;
    Pixel32 expected;  // reserved byte included
  };
  auto px = [](BYTE r, BYTE g, BYTE b, BYTE reserved) {
    Pixel32 p(r, g, b);
    p.reserved = reserved;
    return p;
  };
  // White and kNoColor both fill the reserved byte with 255, while every other colour leaves it 0.
  // Zero width or height writes nothing yet still succeeds.
  const Case cases[] = {
      {5, 3, RGB(255, 0, 0), px(255, 0, 0, 0)},          {5, 3, RGB(255, 255, 255), px(255, 255, 255, 255)},
      {5, 3, CEnBitmap::kNoColor, px(255, 255, 255, 255)}, {4, 2, RGB(0, 0, 0), px(0, 0, 0, 0)},
      {7, 5, RGB(1, 2, 3), px(1, 2, 3, 0)},              {1, 9, RGB(9, 8, 7), px(9, 8, 7, 0)},
      {0, 0, RGB(1, 2, 3), {}},                            {0, 4, RGB(1, 2, 3), {}},
  };
  for (const Case& c : cases) {
    Pixel32 sentinel(0xAA, 0xBB, 0xCC);
    sentinel.reserved = 0xDD;
    // Two sentinel pixels past width x height catch any write beyond the requested size; in the 0
    // x 0 case the buffer holds only them.
    std::vector<Pixel32> buffer(static_cast<std::size_t>(c.cx) * c.cy + 2, sentinel);
    ASSERT_TRUE(TestBitmap::FillPixels(buffer.data(), c.cx, c.cy, c.colour));
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      bool inside = i < static_cast<std::size_t>(c.cx) * c.cy;
      const Pixel32& want = inside ? c.expected : sentinel;
      // The reserved byte is checked on its own as well as through ==.
      EXPECT_TRUE(buffer[i] == want && buffer[i].reserved == want.reserved) << c.cx << "x" << c.cy << " at " << i;
    }
  }
  // A null buffer is refused.
  EXPECT_FALSE(TestBitmap::FillPixels(nullptr, 2, 2, RGB(1, 2, 3)));
}

// For each processor, the bitmap's own method is run and compared with a fresh processor run
// through Direct on the same Distinct pixels and background. Width, height and every pixel must
// agree.
TEST_F(ProcessingTest, EachProcessorGivesWhatItGivesOnItsOwnBuffers) {
  const COLORREF background = RGB(1, 2, 3);
  struct Case {
    const char* name;
    int width, height;
    std::function<BOOL(CEnBitmap&)> run;
    std::function<std::unique_ptr<C32BitImageProcessor>()> make;
  };
  const Case cases[] = {
      {"rotate 90", 3, 2, [](CEnBitmap& b) { return b.Rotate(90, FALSE); }, [] { return std::make_unique<CImageRotator>(90, FALSE); }},
      {"rotate 30", 4, 3, [](CEnBitmap& b) { return b.Rotate(30, TRUE); }, [] { return std::make_unique<CImageRotator>(30, TRUE); }},
      {"shear", 3, 3, [](CEnBitmap& b) { return b.Shear(2, -1, FALSE); }, [] { return std::make_unique<CImageShearer>(2, -1, FALSE); }},
      {"gray", 3, 2, [](CEnBitmap& b) { return b.MakeGray(); }, [] { return std::make_unique<CImageGrayer>(); }},
      {"blur", 4, 4, [](CEnBitmap& b) { return b.Blur(3); }, [] { return std::make_unique<CImageBlurrer>(3); }},
      {"sharpen", 4, 4, [](CEnBitmap& b) { return b.Sharpen(10); }, [] { return std::make_unique<CImageSharpener>(10); }},
      {"shrink", 10, 7, [](CEnBitmap& b) { return b.ScaleBy(0.5); }, [] { return std::make_unique<CImageResizer>(0.5); }},
      {"enlarge", 2, 2, [](CEnBitmap& b) { return b.ScaleBy(2.0); }, [] { return std::make_unique<CImageResizer>(2.0); }},
      {"flip", 3, 2, [](CEnBitmap& b) { return b.Flip(TRUE, TRUE); }, [] { return std::make_unique<CImageFlipper>(TRUE, TRUE); }},
      {"negate", 3, 2, [](CEnBitmap& b) { return b.Negate(); }, [] { return std::make_unique<CImageNegator>(); }},
      {"replace", 3, 2, [](CEnBitmap& b) { return b.ReplaceExactColor(RGB(17, 2, 10), RGB(9, 9, 9)); },
       [] { return std::make_unique<CColorReplacer>(RGB(17, 2, 10), RGB(9, 9, 9)); }},
      {"snap", 3, 2, [](CEnBitmap& b) { return b.SnapNearColor(RGB(20, 5, 8), 5, RGB(0, 0, 0)); },
       [] { return std::make_unique<CCloseColorReplacer>(RGB(20, 5, 8), 5, RGB(0, 0, 0)); }},
  };
  for (const Case& c : cases) {
    TestBitmap bitmap(background);
    ASSERT_TRUE(bitmap.Set(c.width, c.height, Distinct(c.width, c.height)));
    ASSERT_TRUE(c.run(bitmap)) << c.name;
    // A separate processor is made for the direct run, so the two runs share no object.
    std::unique_ptr<C32BitImageProcessor> processor = c.make();
    CSize size(c.width, c.height);
    std::vector<Pixel32> expected = Direct({processor.get()}, Distinct(c.width, c.height), &size, background);
    EXPECT_EQ(bitmap.GetWidth(), size.cx) << c.name;
    EXPECT_EQ(bitmap.GetHeight(), size.cy) << c.name;
    // The pixels are compared as text, so a mismatch prints both images row by row.
    EXPECT_EQ(Hex(bitmap.Pixels(), bitmap.GetWidth()), Hex(expected, size.cx)) << c.name;
  }
}

TEST_F(ProcessingTest, KnownResultsThroughTheBitmap) {
  TestBitmap bitmap(RGB(1, 2, 3));
  ASSERT_TRUE(bitmap.Set(3, 2, Distinct(3, 2)));
  // Rotating turns the 3 x 2 source into 2 x 3, and destination (x, y) takes source (y, 1 - x).
  // Rows are separated by '/'. The second pixel, 010203, is source (0, 0), which happens to equal
  // the background RGB(1, 2, 3).
  ASSERT_TRUE(bitmap.Rotate(90, FALSE));
  // 2 x 3; the top-left pixel comes from column 0, row 1 of the source.
  EXPECT_EQ(Hex(bitmap.Pixels(), 2), "01220A 010203/112211 11020A/212218 210211");
  ASSERT_TRUE(bitmap.Negate());
  // Negating takes each byte from 255, so 01220A becomes FEDDF5.
  EXPECT_EQ(Hex(bitmap.Pixels(), 2).substr(0, 6), "FEDDF5");

  TestBitmap shrink;
  ASSERT_TRUE(shrink.Set(10, 7, Distinct(10, 7)));
  ASSERT_TRUE(shrink.ScaleBy(0.5));
  // 10 x 0.5 gives a width of 5; 7 x 0.5 = 3.5 gives a height of 3.
  EXPECT_EQ(shrink.GetWidth(), 5);
  EXPECT_EQ(shrink.GetHeight(), 3);
  // Block of columns 0..2 and rows 0..2: red (1+17+33)/3 = 17, green (2+34+66)/3 = 34,
  // blue the mean of 7(x+y)+3 = 17.
  EXPECT_EQ(Hex(shrink.Pixels(), 5).substr(0, 6), "112211");
}

// The chain turns 3 x 2 into 2 x 3, then shears, doubles and halves. The expected image comes from
// a second, identical set of processors run through Direct.
TEST_F(ProcessingTest, AChainGrowsItsBuffersAndRefillsTheBackgroundBetweenSteps) {
  const COLORREF background = RGB(1, 2, 3);
  TestBitmap bitmap(background);
  ASSERT_TRUE(bitmap.Set(3, 2, Distinct(3, 2)));
  CImageRotator rotate(90, FALSE);
  CImageShearer shear(3, 0, FALSE);
  CImageResizer enlarge(2.0), shrink(0.5);
  ASSERT_TRUE(bitmap.ApplyProcessors(CImageProcessorArray{&rotate, &shear, &enlarge, &shrink}));
  CImageRotator rotate2(90, FALSE);
  CImageShearer shear2(3, 0, FALSE);
  CImageResizer enlarge2(2.0), shrink2(0.5);
  CSize size(3, 2);
  std::vector<Pixel32> expected = Direct({&rotate2, &shear2, &enlarge2, &shrink2}, Distinct(3, 2), &size, background);
  EXPECT_EQ(bitmap.GetWidth(), size.cx);
  EXPECT_EQ(Hex(bitmap.Pixels(), size.cx), Hex(expected, size.cx));
}

// Every refusal here must leave the pixels as they were and show no assertion; only Negate on a
// bitmap with no image raises one.
TEST_F(ProcessingTest, NothingChangesWhenTheChainIsEmptyOrCannotBeDone) {
  TestBitmap bitmap;
  ASSERT_TRUE(bitmap.Set(10, 7, Distinct(10, 7)));
  const std::string before = Hex(bitmap.Pixels(), 10);
  HGDIOBJ handle = bitmap.GetSafeHandle();
  EXPECT_TRUE(bitmap.ApplyProcessors(CImageProcessorArray{}));
  // The empty chain succeeds and keeps the same GDI handle, so no new bitmap was made.
  EXPECT_EQ(bitmap.GetSafeHandle(), handle);
  // Scaling 10 x 7 by 0.01 gives 0.1 x 0.07, so no pixel is left.
  EXPECT_FALSE(bitmap.ScaleBy(1e6));   // far past any size a bitmap may have
  EXPECT_FALSE(bitmap.ScaleBy(0.01));  // nothing left
  EXPECT_FALSE(bitmap.ScaleBy(-1.0));
  CImageResizer fine(1.0);
  // A null entry fails the whole chain even though the first processor on its own would succeed.
  EXPECT_FALSE(bitmap.ApplyProcessors(CImageProcessorArray{&fine, nullptr}));
  EXPECT_EQ(Hex(bitmap.Pixels(), 10), before);
  EXPECT_EQ(g_assertions, 0);

  TestBitmap empty;
  EXPECT_FALSE(empty.Negate());
  EXPECT_EQ(g_assertions, 1);
}

TEST_F(ProcessingTest, CopyFromMakesAThirtyTwoBitCopy) {
  // A monochrome 2 x 2 bitmap: rows 10 and 01 (bit 1 white).
  const BYTE rows[4] = {0x80, 0, 0x40, 0};
  CBitmap mono;
  // One plane at one bit per pixel. Each row is padded to a 16-bit boundary, so each 2-pixel row
  // takes two bytes and the second byte is zero.
  ASSERT_TRUE(mono.CreateBitmap(2, 2, 1, 1, rows));
  TestBitmap copy;
  ASSERT_TRUE(copy.CopyFrom(&mono));
  EXPECT_EQ(copy.GetBitsPerPixel(), 32);
  EXPECT_EQ(Hex(copy.Pixels(), 2), "FFFFFF 000000/000000 FFFFFF");
  // A null source is refused, and the copy made before is kept.
  EXPECT_FALSE(copy.CopyFrom(static_cast<CBitmap*>(nullptr)));
  EXPECT_EQ(Hex(copy.Pixels(), 2), "FFFFFF 000000/000000 FFFFFF");
}

}  // namespace
}  // namespace enbitmap_test
