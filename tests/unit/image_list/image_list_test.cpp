// Image lists: images cut from bitmaps, masks from a colour or a mask bitmap, handles that
// fail harmlessly once destroyed, and masked, blended and cut drawing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/comctl/image_list.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A 32-bit bitmap from colours given row by row.
HBITMAP MakeBitmap(int width, int height, const std::vector<COLORREF>& colors) {
  // The top-down layout puts row 0 first in memory, so colors is read row by row. colors must not
  // hold more entries than width*height.
  BITMAPINFO info = platform::gdi::TopDown32(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* out = static_cast<DWORD*>(bits);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    COLORREF c = colors[i];
    // COLORREF keeps red in its low byte, while a 32-bit DIB pixel keeps blue in its low byte and
    // red in bits 16-23. The channels are therefore swapped, and the top byte is left at 0.
    out[i] = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
  }
  return bitmap;
}

// Two 2x2 images side by side: the first red with a magenta (mask colour) top-left pixel,
// the second all blue.
HBITMAP TwoImages() {
  return MakeBitmap(4, 2, {kMagenta, kRed, kBlue, kBlue,  //
                           kRed, kRed, kBlue, kBlue});
}

// A white 8x8 target to draw into.
class Canvas {
 public:
  // This is a memory DC with its own white 8x8 bitmap. The destructor selects the old bitmap back
  // before deleting this one and the DC.
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = MakeBitmap(8, 8, std::vector<COLORREF>(64, kWhite));
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list_, nullptr);
    HBITMAP strip = TwoImages();
    // The 4x2 strip is cut into two 2x2 images. The first added image gets index 0, and the
    // magenta pixels become the mask.
    ASSERT_EQ(ImageList_AddMasked(list_, strip, kMagenta), 0);
    DeleteObject(strip);
  }
  void TearDown() override { ImageList_Destroy(list_); }
  HIMAGELIST list_ = nullptr;
};

TEST_F(ImageListTest, BitmapsAreCutIntoImagesOfTheListSize) {
  EXPECT_EQ(ImageList_GetImageCount(list_), 2);
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list_, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list_, 1, &info));
  // The second image lies to the right of the first in the list's bitmap, at columns 2-3.
  EXPECT_EQ(info.rcImage.left, 2);
  EXPECT_EQ(info.rcImage.right, 4);
  EXPECT_EQ(info.rcImage.bottom, 2);
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_NE(info.hbmMask, nullptr);
  // Index 2 is past the two images, so the call fails.
  EXPECT_FALSE(ImageList_GetImageInfo(list_, 2, &info));

  // A bitmap narrower than one image adds nothing.
  HBITMAP narrow = MakeBitmap(1, 2, {kRed, kRed});
  // A 1-pixel-wide bitmap is narrower than one 2-pixel image, so nothing is added. A null bitmap
  // likewise returns -1 and leaves the count at 2.
  EXPECT_EQ(ImageList_AddMasked(list_, narrow, kMagenta), -1);
  DeleteObject(narrow);
  EXPECT_EQ(ImageList_Add(list_, nullptr, nullptr), -1);
  EXPECT_EQ(ImageList_GetImageCount(list_), 2);
}

TEST_F(ImageListTest, RemoveDuplicateAndDestroy) {
  HIMAGELIST copy = ImageList_Duplicate(list_);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(ImageList_Remove(list_, 0));
  EXPECT_EQ(ImageList_GetImageCount(list_), 1);
  // Index 5 is out of range. Removing -1 from the copy clears all of its images.
  EXPECT_FALSE(ImageList_Remove(list_, 5));
  EXPECT_EQ(ImageList_GetImageCount(copy), 2);  // the copy is its own
  EXPECT_TRUE(ImageList_Remove(copy, -1));
  EXPECT_EQ(ImageList_GetImageCount(copy), 0);
  EXPECT_TRUE(ImageList_Destroy(copy));

  // A destroyed handle fails everywhere without harm.
  EXPECT_FALSE(ImageList_Destroy(copy));
  EXPECT_EQ(ImageList_GetImageCount(copy), 0);
  Canvas canvas;
  EXPECT_FALSE(ImageList_Draw(copy, 0, canvas.dc(), 0, 0, ILD_NORMAL));
  // A width of zero is refused at creation.
  EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
}

TEST_F(ImageListTest, MaskedPixelsAreTransparentOrTheBackground) {
  struct Case {
    const char* what;
    COLORREF list_background;
    COLORREF draw_background;
    UINT style;
    COLORREF corner;  // the masked pixel
  };
  // The pixel at (3,4) is the magenta-masked corner of image 0. With CLR_DEFAULT the list's own
  // background is used, ILD_TRANSPARENT ignores any background, and ILD_MASK draws the mask
  // itself: white where masked and black elsewhere.
  const Case cases[] = {
      {"no background", CLR_NONE, CLR_DEFAULT, ILD_NORMAL, kWhite},
      {"list background", kGreen, CLR_DEFAULT, ILD_NORMAL, kGreen},
      {"given background", CLR_NONE, kBlue, ILD_NORMAL, kBlue},
      {"transparent wins", kGreen, CLR_DEFAULT, ILD_TRANSPARENT, kWhite},
      {"mask drawn", CLR_NONE, CLR_DEFAULT, ILD_MASK, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    ImageList_SetBkColor(list_, c.list_background);
    ASSERT_TRUE(ImageList_DrawEx(list_, 0, canvas.dc(), 3, 4, 0, 0, c.draw_background, CLR_NONE, c.style));
    EXPECT_EQ(canvas.At(3, 4), c.corner);
    EXPECT_EQ(canvas.At(4, 5), c.style == ILD_MASK ? RGB(0, 0, 0) : kRed);
    EXPECT_EQ(canvas.At(5, 4), kWhite);  // nothing outside the image
  }
  // SetBkColor returns the previous colour, which is CLR_NONE, left by the last case.
  EXPECT_EQ(ImageList_SetBkColor(list_, kGreen), CLR_NONE);
  EXPECT_EQ(ImageList_GetBkColor(list_), kGreen);
}

TEST_F(ImageListTest, BlendAndCut) {
  Canvas canvas;
  // Only a 1x2 area of the blue image is drawn, blended half and half with the white foreground.
  // Red and green become (0 + 255) / 2 = 127 and blue stays 255.
  ASSERT_TRUE(ImageList_DrawEx(list_, 1, canvas.dc(), 0, 0, 1, 2, CLR_NONE, kWhite, ILD_BLEND50));
  EXPECT_EQ(canvas.At(0, 0), RGB(127, 127, 255));
  EXPECT_EQ(canvas.At(1, 0), kWhite);  // cut to one column

  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof params;
  params.himl = list_;
  params.i = 1;
  params.hdcDst = canvas.dc();
  params.x = 4;
  params.y = 4;
  // From offset (1,1) inside a 2x2 image, with cx and cy left at zero, one pixel remains to be
  // drawn.
  params.xBitmap = 1;
  params.yBitmap = 1;
  params.rgbBk = CLR_NONE;
  params.rgbFg = CLR_NONE;
  params.fStyle = ILD_BLEND50;  // no foreground: no blending
  params.dwRop = SRCCOPY;
  ASSERT_TRUE(ImageList_DrawIndirect(&params));
  EXPECT_EQ(canvas.At(4, 4), kBlue);
  EXPECT_EQ(canvas.At(5, 4), kWhite);  // only one pixel left after the offset
  EXPECT_EQ(canvas.At(4, 5), kWhite);
  // Index 2 is past the end, so drawing fails.
  params.i = 2;
  EXPECT_FALSE(ImageList_DrawIndirect(&params));
}

TEST(ImageListMask, AMaskBitmapMarksTransparentPixelsInWhite) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_MASK, 1, 1);
  HBITMAP image = MakeBitmap(2, 1, {kRed, kBlue});
  // In the mask, white marks a transparent pixel: the red one stays unseen and the canvas keeps
  // white, while black lets the blue pixel through.
  HBITMAP mask = MakeBitmap(2, 1, {kWhite, RGB(0, 0, 0)});
  HBITMAP wrong = MakeBitmap(3, 1, {kWhite, kWhite, kWhite});
  EXPECT_EQ(ImageList_Add(list, image, wrong), -1);  // a mask of another size is refused
  ASSERT_EQ(ImageList_Add(list, image, mask), 0);
  Canvas canvas;
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(0, 0), kWhite);
  EXPECT_EQ(canvas.At(1, 0), kBlue);
  for (HBITMAP b : {image, mask, wrong}) DeleteObject(b);
  ImageList_Destroy(list);
}

}  // namespace
