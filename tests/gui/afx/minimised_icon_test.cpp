// A dialog that paints its icon while minimised, the way the program's main dialog does:
// the application's registered icon loaded once, drawn centred by the system icon size
// over the erased background, and handed out as the drag icon.
#include <cstdint>
#include <utility>
#include <vector>

#include "afx_fixture.h"
#include "platform/gdi/resources.h"

namespace afx_test {
namespace {

constexpr WORD kIconId = 128;
constexpr std::uint32_t kIconRed = 0xFFC00000u;  // ARGB

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 32 x 32 icon file with its own alpha: red, with the top-left pixel transparent.
std::vector<std::uint8_t> RedIcon() {
  constexpr int kSize = 32;
  std::vector<std::uint8_t> dib;
  Put(dib, 40, 4);
  Put(dib, kSize, 4);
  Put(dib, 2 * kSize, 4);  // colour and mask rows
  Put(dib, 1, 2);
  Put(dib, 32, 2);
  for (int i = 0; i < 6; ++i) Put(dib, 0, 4);
  for (int row = kSize - 1; row >= 0; --row) {  // bottom-up
    for (int x = 0; x < kSize; ++x) Put(dib, row == 0 && x == 0 ? 0u : kIconRed, 4);
  }
  for (int row = 0; row < kSize; ++row) Put(dib, 0, 4);  // mask: alpha decides
  // Directory (reserved, type icon, one entry), then the entry: width, height, colours,
  // reserved, planes, bits, data size and offset.
  const std::uint32_t dib_size = static_cast<std::uint32_t>(dib.size());
  const std::pair<std::uint32_t, int> fields[] = {{0, 2}, {1, 2}, {1, 2}, {kSize, 1}, {kSize, 1}, {0, 1},
                                                  {0, 1}, {1, 2}, {32, 2}, {dib_size, 4}, {22, 4}};
  std::vector<std::uint8_t> file;
  for (auto [value, bytes] : fields) Put(file, value, bytes);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

class IconDialog : public CDialog {
 public:
  explicit IconDialog(HICON icon) : CDialog(kHostTemplate), m_hIcon(icon) {}
  HICON m_hIcon;

 protected:
  void OnPaint() {
    if (!IsIconic()) {
      CDialog::OnPaint();
      return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cx_icon = GetSystemMetrics(SM_CXICON);
    int cy_icon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    dc.DrawIcon((rect.Width() - cx_icon + 1) / 2, (rect.Height() - cy_icon + 1) / 2, m_hIcon);
  }
  HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IconDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

std::uint32_t AsPixel(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (static_cast<std::uint32_t>(GetGValue(colour)) << 8) |
         GetBValue(colour);
}

class MinimisedIconTest : public AfxTest {
 protected:
  void TearDown() override {
    AfxTest::TearDown();
    platform::gdi::ClearResources();
  }
};

TEST_F(MinimisedIconTest, TheApplicationIconIsLoadedOnceAndPaintedCentredWhileMinimised) {
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, kIconId, RedIcon());
  CWinApp app("IconTest");
  HICON icon = app.LoadIcon(kIconId);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(app.LoadIcon(kIconId), icon);  // shared, not a new handle per call
  EXPECT_EQ(app.LoadIcon(MAKEINTRESOURCEA(kIconId)), icon);
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
  ASSERT_EQ(GetSystemMetrics(SM_CYICON), 32);

  IconDialog dialog(icon);
  ASSERT_TRUE(dialog.Create(kHostTemplate));
  dialog.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(dialog.IsIconic());
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CRect client;
  dialog.GetClientRect(&client);
  platform::user::Pixels pixels = platform::user::CaptureWindow(dialog.m_hWnd, true);
  ASSERT_EQ(pixels.width, client.Width());
  int x = (client.Width() - 32 + 1) / 2;
  int y = (client.Height() - 32 + 1) / 2;
  const std::uint32_t face = AsPixel(GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(pixels.At(x, y), face);  // the icon's transparent corner shows the erased background
  EXPECT_EQ(pixels.At(x + 1, y), kIconRed & 0xFFFFFFu);
  EXPECT_EQ(pixels.At(x + 31, y + 31), kIconRed & 0xFFFFFFu);
  EXPECT_EQ(pixels.At(x + 32, y + 31), face);
  EXPECT_EQ(pixels.At(x - 1, y), face);
  EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON)), icon);

  // Restored, it paints as a dialog again: no icon in the middle.
  dialog.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(dialog.IsIconic());
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  pixels = platform::user::CaptureWindow(dialog.m_hWnd, true);
  EXPECT_EQ(pixels.At(x + 1, y), face);
  dialog.DestroyWindow();
}

TEST_F(MinimisedIconTest, AMissingOrDamagedIconGivesNoHandleAndDrawsNothing) {
  CWinApp app("IconTest");
  EXPECT_EQ(app.LoadIcon(kIconId + 2), nullptr);  // other ids than above: loaded icons stay
  std::vector<std::uint8_t> damaged = RedIcon();
  damaged.resize(60);
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, kIconId + 1, damaged);
  EXPECT_EQ(app.LoadIcon(kIconId + 1), nullptr);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_FALSE(dc.DrawIcon(0, 0, nullptr));
}

}  // namespace
}  // namespace afx_test
