// CHeaderCtrl: the wrapper's members reach the control, and owner-drawn items come back
// to DrawItem through reflection from a class-library parent.
#include "header_fixture.h"
#include "platform/afx/afxwin.h"

namespace header_test {
namespace {

// Records the itemID of every DrawItem call, in call order, so the test can see which items were
// owner-drawn.
class CountingHeader : public CHeaderCtrl {
 public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT draw) override { drawn.push_back(draw->itemID); }
};

TEST_F(HeaderTest, WrapperMembersAndDrawItemReflection) {
  CWnd host;
  // Create needs a CWnd parent, so the fixture's raw parent window is subclassed into host. It is
  // unsubclassed at the end, before TearDown destroys the parent.
  ASSERT_TRUE(host.SubclassWindow(parent));
  CountingHeader control;
  ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 300, 24), &host, 5));
  HDITEM item{};
  item.mask = HDI_WIDTH | HDI_FORMAT;
  item.cxy = 40;
  // Only item 0 is owner-drawn. Item 1 is a plain string item, so a single paint should reach
  // DrawItem for item 0 alone.
  item.fmt = HDF_OWNERDRAW;
  EXPECT_EQ(control.InsertItem(0, &item), 0);
  item.fmt = HDF_STRING;
  EXPECT_EQ(control.InsertItem(1, &item), 1);
  EXPECT_EQ(control.GetItemCount(), 2);
  // Item 1 is shown first, so item 0 starts after item 1's 40 pixels. That gives rect.left == 40
  // below, and OrderToIndex(1) == 0 because display position 1 holds item 0.
  int order[2] = {1, 0};
  EXPECT_TRUE(control.SetOrderArray(2, order));
  int read[2] = {};
  EXPECT_TRUE(control.GetOrderArray(read));
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(control.OrderToIndex(1), 0);
  CRect rect;
  EXPECT_TRUE(control.GetItemRect(0, &rect));
  EXPECT_EQ(rect.left, 40);

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_MASK, 1, 1));
  // SetImageList returns the previous list, and there was none yet.
  EXPECT_EQ(control.SetImageList(&images), nullptr);
  EXPECT_EQ(control.GetImageList()->GetSafeHandle(), images.GetSafeHandle());

  HDC dc = ::GetDC(control.m_hWnd);
  // WM_PAINT is sent with the DC in wparam so the header paints into that DC, driving the
  // owner-draw path synchronously.
  control.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc));
  ::ReleaseDC(control.m_hWnd, dc);
  EXPECT_EQ(control.drawn, std::vector<UINT>{0});
  // The child is destroyed while host is still attached; host is then detached so the fixture can
  // destroy the raw parent.
  control.DestroyWindow();
  host.UnsubclassWindow();
}

}  // namespace
}  // namespace header_test

#include <cstring>

#include "platform/gdi/resources.h"

namespace header_test {
namespace {

// A packed 24-bit DIB, w x h, every pixel `color` except the first (top-left) `corner`.
std::vector<std::uint8_t> PackedDib(int w, int h, COLORREF color, COLORREF corner) {
  // Rows are stored bottom-up, so image row y lands at file row h - 1 - y, and each row is padded
  // to a multiple of 4 bytes. For example, w = 6 gives 18 bytes rounded up to a stride of 20.
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> bytes(sizeof info + static_cast<std::size_t>(stride * h));
  std::memcpy(bytes.data(), &info, sizeof info);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      COLORREF c = (x == 0 && y == 0) ? corner : color;
      // Pixel bytes are written blue, green, red, the order a 24-bit BI_RGB DIB uses.
      std::uint8_t* p = bytes.data() + sizeof info + static_cast<std::size_t>((h - 1 - y) * stride + x * 3);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  return bytes;
}

TEST_F(HeaderTest, ImageListsFromBitmapResourcesAndCopies) {
  constexpr WORD kStrip = 4711;
  // The strip is 6 x 2 pixels, all blue except a magenta top-left pixel. Magenta is the mask color
  // used below.
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, kStrip, PackedDib(6, 2, RGB(0, 0, 255), RGB(255, 0, 255)));
  CImageList square;
  // The image width is 0, so images are 2 wide, matching the height, and the 6-pixel strip splits
  // into 3 images. Image 2 therefore spans x 4..6.
  ASSERT_TRUE(square.Create(kStrip, 0, 4, RGB(255, 0, 255)));  // cx 0: as wide as high
  EXPECT_EQ(square.GetImageCount(), 3);
  IMAGEINFO info{};
  ASSERT_TRUE(square.GetImageInfo(2, &info));
  EXPECT_EQ(info.rcImage.left, 4);
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 2);

  CImageList copy;
  // The copy is built from square and then checked after square is deleted. Its 3 images must not
  // depend on the source list.
  ASSERT_TRUE(copy.Create(&square));
  square.DeleteImageList();
  EXPECT_EQ(copy.GetImageCount(), 3);

  // The masked corner is left alone, the rest drawn.
  CDC* screen = CDC::FromHandle(CreateCompatibleDC(nullptr));
  // A 4 x 4 all-white 32-bit target, so any pixel the draw leaves alone still reads white.
  HBITMAP target = CreateBitmap(4, 4, 1, 32, std::vector<DWORD>(16, 0xFFFFFFu).data());
  HGDIOBJ old = SelectObject(screen->GetSafeHdc(), target);
  // Draws a 2 x 2 part of image 0 at (1, 1). Target (1, 1) gets the image's magenta corner, which
  // is masked and stays white. Target (2, 2) gets a blue pixel.
  ASSERT_TRUE(copy.DrawIndirect(screen, 0, CPoint(1, 1), CSize(2, 2), CPoint(0, 0)));
  EXPECT_EQ(GetPixel(screen->GetSafeHdc(), 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(screen->GetSafeHdc(), 2, 2), RGB(0, 0, 255));
  SelectObject(screen->GetSafeHdc(), old);
  DeleteDC(screen->GetSafeHdc());
  DeleteObject(target);

  CImageList missing;
  // Resource 4712 was never registered, so Create fails and must leave no image list handle
  // behind.
  EXPECT_FALSE(missing.Create(4712u, 0, 4, RGB(255, 0, 255)));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

}  // namespace
}  // namespace header_test
