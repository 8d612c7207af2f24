// The header's default painting into a DC given with WM_PAINT: the face, texts placed by
// their alignment, images left or right, and owner-drawn items handed to the parent.
#include "header_fixture.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/user_draw.h"

namespace header_test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// An off-screen memory DC with a top-down 32-bit DIB selected into it, so the header can paint
// into it through WM_PAINT's wParam and the test can read the pixels back with GetPixel.
class Surface {
 public:
  Surface(int width, int height) {
    BITMAPINFO info = platform::gdi::TopDown32(width, height);
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap the DC held before is kept so the destructor can select it back, because a bitmap
    // still selected into a DC should not be deleted.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Pixels in [left, right) x [0, 24) that are not the face colour.
  int Marked(int left, int right) const {
    int n = 0;
    for (int x = left; x < right; ++x) {
      // Only rows 3 to 20 are scanned, so the top and bottom three rows of the 24-pixel strip are
      // never counted.
      for (int y = 3; y < 21; ++y) n += GetPixel(dc_, x, y) != GetSysColor(COLOR_BTNFACE);
    }
    return n;
  }
  // Counts exact matches of one colour over all 24 rows of the columns [left, right).
  int Count(int left, int right, COLORREF color) const {
    int n = 0;
    for (int x = left; x < right; ++x) {
      for (int y = 0; y < 24; ++y) n += GetPixel(dc_, x, y) == color;
    }
    return n;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Sets the format and the image index in a single HDM_SETITEMA. The image index defaults to 0, so
// a call that passes no image still sets iImage to 0.
void SetFormat(HWND header, int index, int fmt, int image = 0) {
  HDITEMA item{};
  item.mask = HDI_FORMAT | HDI_IMAGE;
  item.fmt = fmt;
  item.iImage = image;
  SendMessageA(header, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

TEST_F(HeaderTest, TextsFollowTheirAlignment) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 150, "Left");
  Insert(1, 150, "Right");
  SetFormat(header, 1, HDF_STRING | HDF_RIGHT);
  Surface surface(400, 24);
  SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0);
  // Item 0 covers x 0–150 and item 1 covers x 150–300. Left-aligned text should ink only item 0's
  // left half (6–75), and right-aligned text only item 1's right half (225–294). Both middles stay
  // blank, allowing a few pixels for the edges near 150.
  EXPECT_EQ(GetPixel(surface.dc(), 350, 12), GetSysColor(COLOR_BTNFACE));  // right of the items
  EXPECT_GT(surface.Marked(6, 75), 0);
  EXPECT_EQ(surface.Marked(75, 148), 0);
  EXPECT_EQ(surface.Marked(152, 225), 0);
  EXPECT_GT(surface.Marked(225, 294), 0);
}

TEST_F(HeaderTest, ImagesGoLeftOrRight) {
  MakeHeader(HDS_BUTTONS);
  // This makes a 4×4 list with room for one image. The assert checks that the red strip gets index
  // 0, the index every SetFormat call below passes.
  HIMAGELIST images = ImageList_Create(4, 4, 0, 1, 1);
  // Each 32-bit pixel keeps red in bits 16–23, so all 16 pixels read back as kRed once drawn.
  std::vector<DWORD> red(16, 0xFF0000u);
  HBITMAP strip = CreateBitmap(4, 4, 1, 32, red.data());
  ASSERT_EQ(ImageList_Add(images, strip, nullptr), 0);
  SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  Insert(0, 100, "");
  Insert(1, 100, "");
  // A zero-width item, so there is no room for its image.
  Insert(2, 0, "");
  SetFormat(header, 0, HDF_IMAGE, 0);
  SetFormat(header, 1, HDF_IMAGE | HDF_BITMAP_ON_RIGHT, 0);
  SetFormat(header, 2, HDF_IMAGE, 0);
  Surface surface(400, 24);
  SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0);
  // Item 0 spans x 0–100 and item 1 spans x 100–200. A 4-pixel image set six pixels in from item
  // 0's left covers 6–9, and one set six pixels in from item 1's right (200 − 6) covers 190–193.
  // That is 16 pixels each, and 32 in all.
  EXPECT_EQ(surface.Count(6, 10, kRed), 16);     // after the left inset
  EXPECT_EQ(surface.Count(190, 194, kRed), 16);  // before the right inset
  EXPECT_EQ(surface.Count(0, 400, kRed), 32);    // none for the zero-width item
  // The header is destroyed before the image list it was given and the bitmap are freed.
  DestroyWindow(header);
  DeleteObject(strip);
  ImageList_Destroy(images);
}

TEST_F(HeaderTest, OwnerDrawnItemsGoToTheParent) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 40, "A");
  Insert(1, 60, "B");
  HDITEMA item{};
  item.mask = HDI_FORMAT | HDI_LPARAM;
  item.fmt = HDF_OWNERDRAW;
  item.lParam = 99;
  SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  Surface surface(400, 24);
  SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0);
  // Only item 1 is owner-drawn, so exactly one draw request is expected.
  ASSERT_EQ(Draws().size(), 1u);
  const DRAWITEMSTRUCT& draw = Draws()[0];
  EXPECT_EQ(draw.CtlType, static_cast<UINT>(ODT_HEADER));
  EXPECT_EQ(draw.CtlID, static_cast<UINT>(kHeaderId));
  EXPECT_EQ(draw.itemID, 1u);
  EXPECT_EQ(draw.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(draw.hwndItem, header);
  EXPECT_EQ(draw.hDC, surface.dc());
  // Item 1 starts where the 40-pixel item 0 ends and is 60 wide, so it spans 40–100.
  EXPECT_EQ(draw.rcItem.left, 40);
  EXPECT_EQ(draw.rcItem.right, 100);
  EXPECT_EQ(draw.itemData, 99u);
}

TEST_F(HeaderTest, APressedItemLooksDifferent) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 100, "A");
  Surface before(400, 24);
  SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(before.dc()), 0);
  // The press stays held while the second surface is painted. Up follows only after that paint.
  Down(50);
  Surface pressed(400, 24);
  SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(pressed.dc()), 0);
  Up(50);
  EXPECT_NE(GetPixel(before.dc(), 0, 0), GetPixel(pressed.dc(), 0, 0));  // the edge turns sunken
}

}  // namespace
}  // namespace header_test
