// Loading: each file format and picture resources, a loaded bitmap refusing another load,
// reloading, and damaged or hostile files refused without harm.
#include <cstdlib>

#include "enbitmap_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/module_resources.h"
#include "support/scratch_dir.h"

namespace enbitmap_test {
namespace {

// Each test gets its own scratch directory through m_dir, and the hooks below keep one test's side
// effects out of the next.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assertion handler is replaced with one that does nothing. Any debug assertion raised by
    // the refused loads in these tests is swallowed instead of stopping the run.
    platform::afx::SetAssertShower([](const char*, int, const char*) {});
  }
  // Resources added with RegisterModuleResource stay registered until cleared. Clearing them after
  // each test keeps PictureResourcesLoadByTypeAndId's resources from being found by later tests.
  void TearDown() override { platform::kernel::ClearModuleResources(); }
  // The name's extension matters, since the bitmap picks its reader by it. For example, a valid
  // bitmap saved as bitmap.png is refused as an unknown type.
  std::string File(const std::string& name, const Bytes& bytes) {
    std::string path = m_dir / name;
    test_support::ScratchDir::Write(path, AsString(bytes));
    return path;
  }
  test_support::ScratchDir m_dir;
};

// Packs a pixel as 0xRRGGBB so it compares directly with the colour constants. For example, red
// 0x12, green 0x34 and blue 0x56 give 0x123456.
std::uint32_t Rgb(const Pixel32& p) { return static_cast<std::uint32_t>(p.red) << 16 | p.green << 8 | p.blue; }

TEST_F(LoadingTest, EachFormatLoadsOverTheBackground) {
  const std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;
  struct Case {
    const char* name;
    Bytes bytes;
    int width, height;
    std::uint32_t top_left, next;  // pixels (0, 0) and (1, 0)
  };
  // For the icon, pixel (0, 0) is expected to show the red background and pixel (1, 0) the icon's
  // blue.
  const Case cases[] = {
      {"plain.bmp", MakeBmp(2, 1, {kBlue, kGreen}), 2, 1, kBlue, kGreen},
      {"photo.jpg", MakeJpeg(8, 8, 0x808080), 8, 8, 0x808080, 0x808080},
      {"photo.JPEG", MakeJpeg(3, 5, 0x808080), 3, 5, 0x808080, 0x808080},
      // Index 0 is transparent and shows the background.
      {"two.gif", MakeGif(4, 2, kBlue, kGreen, true), 4, 2, kRed, kGreen},
      {"two_opaque.gif", MakeGif(4, 2, kBlue, kGreen, false), 4, 2, kBlue, kGreen},
      {"mark.ico", MakeIcon(16, kBlue), 16, 16, kRed, kBlue},
  };
  for (const Case& c : cases) {
    // The background RGB(255, 0, 0) packs through Rgb to 0xFF0000, the same value as kRed.
    TestBitmap bitmap(RGB(255, 0, 0));
    ASSERT_TRUE(bitmap.LoadFileImage(File(c.name, c.bytes).c_str())) << c.name;
    EXPECT_EQ(bitmap.GetWidth(), c.width) << c.name;
    EXPECT_EQ(bitmap.GetHeight(), c.height) << c.name;
    std::vector<Pixel32> pixels = bitmap.Pixels();
    // Index 1 is read below, so every case needs at least two pixels; the narrowest case is the 3
    // x 5 JPEG.
    ASSERT_GE(pixels.size(), 2u);
    // JPEG is lossy; the others are exact.
    auto near = [&](std::uint32_t a, std::uint32_t b) {
      // Each of the three colour bytes may differ by at most 2. For example, 0x808080 against
      // 0x827F80 passes with differences 2, 1 and 0, while 0x838080 fails.
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
      return true;
    };
    EXPECT_TRUE(near(Rgb(pixels[0]), c.top_left)) << c.name << std::hex << " " << Rgb(pixels[0]);
    EXPECT_TRUE(near(Rgb(pixels[1]), c.next)) << c.name << std::hex << " " << Rgb(pixels[1]);
  }
}

TEST_F(LoadingTest, TheBackgroundArgumentOverridesTheMember) {
  TestBitmap bitmap(0xFF0000);
  // Index 0 of this GIF is transparent, and the green passed here is expected in that pixel
  // instead of the constructor's red.
  ASSERT_TRUE(bitmap.LoadFileImage(File("t.gif", MakeGif(2, 1, 0, 0xFFFFFF, true)).c_str(), RGB(0, 255, 0)));
  EXPECT_EQ(Rgb(bitmap.Pixels()[0]), 0x00FF00u);
}

TEST_F(LoadingTest, ALoadedBitmapRefusesAnotherLoadAndKeepsItsImage) {
  TestBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFileImage(File("a.bmp", MakeBmp(2, 1, {1, 2})).c_str()));
  HGDIOBJ first = bitmap.GetSafeHandle();
  // The second load must fail without touching the first image: the handle and the width of 2 stay
  // as they were.
  EXPECT_FALSE(bitmap.LoadFileImage(File("b.bmp", MakeBmp(3, 1, {1, 2, 3})).c_str()));
  EXPECT_EQ(bitmap.GetSafeHandle(), first);
  EXPECT_EQ(bitmap.GetWidth(), 2);
}

TEST_F(LoadingTest, ReloadingFreesTheOldImageAndLeavesNothingWhenTheFileFails) {
  TestBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFileImage(File("a.bmp", MakeBmp(2, 1, {1, 2})).c_str()));
  HGDIOBJ first = bitmap.GetSafeHandle();
  ASSERT_TRUE(bitmap.ReloadImage(File("b.bmp", MakeBmp(3, 1, {1, 2, 3})).c_str()));
  // GetObjectType returns 0 once a handle no longer names a GDI object, so the first bitmap was
  // deleted by the reload.
  EXPECT_EQ(GetObjectType(first), 0u);  // freed, not left behind
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_FALSE(bitmap.ReloadImage((m_dir / "missing.bmp").c_str()));
  // A failed reload leaves the bitmap empty rather than keeping the previous image.
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

TEST_F(LoadingTest, DamagedAndHostileFilesLoadNothing) {
  Bytes jpeg = MakeJpeg(8, 8, 0x336699);
  // Only the first third of the JPEG is kept.
  Bytes truncated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 3));
  // The frame header claims 60000 x 60000 pixels.
  Bytes huge = jpeg;
  // The loop looks for the FF C0 frame marker. Bytes i+5..i+6 hold the big-endian height and
  // i+7..i+8 the width, both set to EA 60. The bound i + 8 < size keeps every written index inside
  // the buffer.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xEA;
      huge[i + 6] = huge[i + 8] = 0x60;
      break;
    }
  }
  Bytes bmp = MakeBmp(2, 1, {1, 2});
  Bytes wide_bmp = bmp;
  // Offset 18 is the start of the little-endian width in the BMP info header.
  wide_bmp[18] = wide_bmp[19] = wide_bmp[20] = 0xFF;
  wide_bmp[21] = 0x7F;  // width 2^31 - 1
  Bytes gif = MakeGif(4, 2, 1, 2, false);
  Bytes wide_gif = gif;
  // In a GIF, bytes 6 to 9 follow the six-byte signature and hold the screen width and height,
  // little-endian.
  wide_gif[6] = wide_gif[7] = wide_gif[8] = wide_gif[9] = 0xFF;  // logical screen 65535 x 65535
  const std::pair<const char*, Bytes> cases[] = {
      {"truncated.jpg", truncated},
      {"huge.jpg", huge},
      {"garbage.jpg", Bytes{0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02}},
      {"wide.bmp", wide_bmp},
      {"short.bmp", Bytes(bmp.begin(), bmp.begin() + 20)},
      {"wide.gif", wide_gif},
      {"cut.gif", Bytes(gif.begin(), gif.begin() + 20)},
      {"empty.ico", Bytes{}},
      {"text.gif", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"bitmap.png", bmp},  // not a known type
  };
  for (const auto& [name, bytes] : cases) {
    TestBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFileImage(File(name, bytes).c_str())) << name;
    // Each refused file must also leave no GDI object behind.
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr) << name;
  }
  TestBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadFileImage((m_dir / "missing.jpg").c_str()));
  // A missing file and a null path are both refused.
  EXPECT_FALSE(bitmap.LoadFileImage(nullptr));
}

TEST_F(LoadingTest, PictureResourcesLoadByTypeAndId) {
  platform::kernel::RegisterModuleResource("JPG", MAKEINTRESOURCEA(301), MakeJpeg(6, 4, 0x404040));
  platform::kernel::RegisterModuleResource("GIF", MAKEINTRESOURCEA(302), MakeGif(4, 2, 0, 0xFFFFFF, true));
  platform::kernel::RegisterModuleResource("GIF", MAKEINTRESOURCEA(303), Bytes{'G', 'I', 'F', '8', '9', 'a'});
  TestBitmap jpeg;
  // Resources are found by the pair of type name and integer id.
  ASSERT_TRUE(jpeg.LoadResourceImage(301, "JPG"));
  EXPECT_EQ(jpeg.GetWidth(), 6);
  TestBitmap gif(RGB(0, 0, 255));
  // The type registered as "GIF" is found as "gif", so the type lookup ignores case here. Index 0
  // is transparent, so the blue background is expected in pixel 0.
  ASSERT_TRUE(gif.LoadResourceImage(302, "gif", GetModuleHandleA(nullptr)));
  EXPECT_EQ(Rgb(gif.Pixels()[0]), 0x0000FFu);
  TestBitmap missing;
  // Id 301 exists only under JPG, so looking it up as GIF fails; id 999 was never registered.
  EXPECT_FALSE(missing.LoadResourceImage(301, "GIF"));
  EXPECT_FALSE(missing.LoadResourceImage(999, "JPG"));
  EXPECT_FALSE(missing.LoadResourceImage(303, "GIF"));  // damaged
  // All three failed loads leave the bitmap without a handle.
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

}  // namespace
}  // namespace enbitmap_test
