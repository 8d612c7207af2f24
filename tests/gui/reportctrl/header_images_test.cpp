// Header captions and icons, image lists from bitmap resources, and the editor's place
// beside a cell image.
#include <cstring>

#include "platform/gdi/resources.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// A bottom-up 24-bit packed DIB of one colour.
std::vector<std::uint8_t> SolidDib(int width, int height, COLORREF color) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  int stride = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> bytes(sizeof info + static_cast<std::size_t>(stride * height));
  std::memcpy(bytes.data(), &info, sizeof info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bytes.data() + sizeof info + static_cast<std::size_t>(y * stride + x * 3);
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
  return bytes;
}

TEST_F(ReportTest, HeaderCaptionsAndIcons) {
  Fill({{"a", "1"}});
  EXPECT_TRUE(list.HasHeader());
  ASSERT_TRUE(list.SetHeaderCaption(0, "First"));
  EXPECT_EQ(std::string(list.HeaderCaption(0)), "First");
  ASSERT_TRUE(list.SetHeaderCaption(0, nullptr));
  EXPECT_EQ(std::string(list.HeaderCaption(0)), "");
  EXPECT_EQ(std::string(list.HeaderCaption(7)), "");

  constexpr WORD kRowImages = 4801, kHeaderImages = 4802;
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, kRowImages, SolidDib(48, 16, RGB(0, 0, 255)));
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, kHeaderImages, SolidDib(64, 16, RGB(0, 255, 0)));
  ASSERT_TRUE(list.LoadRowImages(kRowImages, RGB(255, 0, 255)));
  ASSERT_NE(list.RowImages(), nullptr);
  EXPECT_EQ(list.RowImages()->GetImageCount(), 3);  // square images, as high as the strip
  EXPECT_FALSE(list.LoadRowImages(4899, RGB(255, 0, 255)));  // no such bitmap: the images stay
  ASSERT_NE(list.RowImages(), nullptr);
  EXPECT_EQ(list.RowImages()->GetImageCount(), 3);

  // Without header images the header takes the row images.
  ASSERT_TRUE(list.SetHeaderIcon(1, 2, FALSE));
  EXPECT_EQ(list.HeaderIcon(1), 2);
  HDITEM item{};
  item.mask = HDI_FORMAT;
  ASSERT_TRUE(list.GetHeaderCtrl()->GetItem(1, &item));
  EXPECT_EQ(item.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
  EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
  ASSERT_NE(list.GetHeaderCtrl()->GetImageList(), nullptr);
  EXPECT_EQ(list.GetHeaderCtrl()->GetImageList()->GetSafeHandle(), list.RowImages()->GetSafeHandle());
  ASSERT_TRUE(list.LoadHeaderImages(kHeaderImages, RGB(255, 0, 255)));
  EXPECT_EQ(list.GetHeaderCtrl()->GetImageList()->GetImageCount(), 4);
  EXPECT_EQ(list.HeaderIcon(9), -1);

  // The editor leaves a cell's image visible.
  list.AllowCellEdit(TRUE);
  ASSERT_TRUE(list.SetCellImage(0, 1, 0));
  ASSERT_TRUE(list.BeginCellEdit(0, 1));
  CRect cell, editor;
  list.GetSubItemRect(0, 1, LVIR_LABEL, cell);
  list.CellEditor()->GetWindowRect(&editor);
  list.ScreenToClient(&editor);
  EXPECT_EQ(editor.left, cell.left + 16);
}

}  // namespace
}  // namespace report_test
