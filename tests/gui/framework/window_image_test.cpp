// The window image: "Test.bmp" byte for byte, DIB blocks of every depth, the clipboard,
// files that cannot be written, and printing through the system's printing service.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework_fixture.h"
#include "mfcctrls/printwnd/print_job.h"
#include "mfcctrls/printwnd/printwnd.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

namespace framework_test {
namespace {

namespace headless = platform::display::headless;
using test_support::LogCapture;
using test_support::ScratchDir;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr COLORREF kTopLeft = RGB(200, 10, 20);
constexpr COLORREF kBottomLeft = RGB(10, 200, 30);
constexpr COLORREF kRight = RGB(0, 0, 250);

// A frameless window painted in three blocks: top-left, bottom-left and the right half.
LRESULT QuadrantProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  auto fill = [dc](RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  fill(RECT{0, 0, kWidth / 2, kHeight / 2}, kTopLeft);
  fill(RECT{0, kHeight / 2, kWidth / 2, kHeight}, kBottomLeft);
  fill(RECT{kWidth / 2, 0, kWidth, kHeight}, kRight);
  EndPaint(hwnd, &ps);
  return 0;
}

HWND MakeQuadrantWindow() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = QuadrantProc;
    wc.lpszClassName = "Quadrants";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  HWND hwnd = CreateWindowExA(0, "Quadrants", "", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr, nullptr,
                              nullptr, nullptr);
  UpdateWindow(hwnd);
  return hwnd;
}

template <class T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The colour of a pixel of a 32-bit bottom-up BMP file, as COLORREF.
COLORREF PixelOf(const std::string& bmp, int x, int row_from_bottom) {
  std::size_t at = At<DWORD>(bmp, 10) + (static_cast<std::size_t>(row_from_bottom) * kWidth + x) * 4;
  return RGB(At<BYTE>(bmp, at + 2), At<BYTE>(bmp, at + 1), At<BYTE>(bmp, at));
}

// Live bitmaps with handles between two others (handles of drawing objects are handed out
// in rising order and never reused).
int LiveBitmapsBetween(HGDIOBJ first, HGDIOBJ last) {
  int live = 0;
  for (auto h = reinterpret_cast<std::uintptr_t>(first) + 1; h < reinterpret_cast<std::uintptr_t>(last); ++h) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(h)) == OBJ_BITMAP) ++live;
  }
  return live;
}

class WindowImageTest : public FrameworkTest {
 public:
  void TearDown() override {
    printwnd::SetPrintProgramForTest("");
    FrameworkTest::TearDown();
  }
};

TEST_F(WindowImageTest, TestBmpIsA32BitBottomUpImageOfTheWindow) {
  HWND window = MakeQuadrantWindow();
  ASSERT_TRUE(SaveWindowImage("Test.bmp", window));
  std::string bmp = ScratchDir::Read("Test.bmp");
  const std::size_t pixels = 4u * kWidth * kHeight;
  ASSERT_EQ(bmp.size(), 54 + pixels);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(At<DWORD>(bmp, 2), 54 + pixels);
  EXPECT_EQ(At<DWORD>(bmp, 6), 0u) << "reserved";
  EXPECT_EQ(At<DWORD>(bmp, 10), 54u) << "no colour table";
  EXPECT_EQ(At<DWORD>(bmp, 14), 40u);
  EXPECT_EQ(At<LONG>(bmp, 18), kWidth);
  EXPECT_EQ(At<LONG>(bmp, 22), kHeight) << "positive: bottom-up";
  EXPECT_EQ(At<WORD>(bmp, 26), 1);
  EXPECT_EQ(At<WORD>(bmp, 28), 32);
  EXPECT_EQ(At<DWORD>(bmp, 30), static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(PixelOf(bmp, 0, kHeight - 1), kTopLeft) << "the top row comes last";
  EXPECT_EQ(PixelOf(bmp, 0, 0), kBottomLeft);
  EXPECT_EQ(PixelOf(bmp, kWidth - 1, 0), kRight);
  // Other programs are offered the same picture.
  std::optional<std::vector<std::uint8_t>> offered = headless::RequestOffered("image/bmp");
  ASSERT_TRUE(offered.has_value());
  EXPECT_EQ(offered->size(), bmp.size());

  // A second dump replaces the file and the clipboard's bitmap.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE first = GetClipboardData(CF_BITMAP);
  CloseClipboard();
  ASSERT_NE(first, nullptr);
  ScratchDir::Write("Test.bmp", std::string(100000, 'x'));
  ASSERT_TRUE(SaveWindowImage("Test.bmp", window));
  EXPECT_EQ(ScratchDir::Read("Test.bmp"), bmp);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE second = GetClipboardData(CF_BITMAP);
  CloseClipboard();
  EXPECT_NE(second, first);
}

TEST_F(WindowImageTest, DibBlocksOfEveryDepthAndTheirFileLayout) {
  struct Case {
    UINT bits;
    int width;
    DWORD entries;
    DWORD stride;
  };
  const Case cases[] = {{1, 3, 2, 4}, {8, 3, 256, 4}, {16, 3, 0, 8}, {24, 3, 0, 12}, {32, 3, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    constexpr int kRows = 2;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(c.width, kRows, 1, c.bits, nullptr));
    HANDLE dib = BitmapToDib(&bitmap, BI_RGB);
    ASSERT_NE(dib, nullptr);
    const DWORD header_bytes = 40 + 4 * c.entries;
    EXPECT_EQ(GlobalSize(dib), header_bytes + c.stride * kRows);
    ASSERT_TRUE(WriteDibToFile("dib.bmp", dib));
    GlobalFree(dib);
    std::string bmp = ScratchDir::Read("dib.bmp");
    EXPECT_EQ(bmp.size(), 14 + header_bytes + c.stride * kRows);
    EXPECT_EQ(At<DWORD>(bmp, 2), bmp.size());
    EXPECT_EQ(At<DWORD>(bmp, 10), 14 + header_bytes);
    EXPECT_EQ(At<WORD>(bmp, 28), c.bits);
  }
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(3, 2, 1, 32, nullptr));
  EXPECT_EQ(BitmapToDib(&bitmap, BI_BITFIELDS), nullptr) << "not offered";
}

TEST_F(WindowImageTest, BlocksAndFilesThatCannotBeWritten) {
  EXPECT_FALSE(WriteDibToFile("none.bmp", nullptr));
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 10);
  EXPECT_FALSE(WriteDibToFile("tiny.bmp", tiny)) << "smaller than its header";
  GlobalFree(tiny);
  EXPECT_FALSE(std::filesystem::exists("tiny.bmp"));

  // Writing fails (a directory stands where the file should go): the dump says so, and
  // the clipboard still holds the image.
  std::filesystem::create_directory("Test.bmp");
  HWND window = MakeQuadrantWindow();
  LogCapture log;
  EXPECT_FALSE(SaveWindowImage("Test.bmp", window));
  EXPECT_TRUE(log.Has('W', "Window image not written to Test.bmp\n")) << log.Dump();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  CloseClipboard();
  EXPECT_FALSE(SaveWindowImage("Test.bmp", static_cast<CWnd*>(nullptr)));
}

TEST_F(WindowImageTest, BitmapIsFreedWhenTheClipboardCannotTakeIt) {
  HWND window = MakeQuadrantWindow();
  ClipboardHeldElsewhere held;
  SaveWindowImage("Test.bmp", window);  // the drawing layer makes its lasting objects on first use
  CBitmap before, after;
  before.CreateBitmap(1, 1, 1, 32, nullptr);
  EXPECT_TRUE(SaveWindowImage("Test.bmp", window)) << "the file is still written";
  after.CreateBitmap(1, 1, 1, 32, nullptr);
  EXPECT_EQ(LiveBitmapsBetween(before.GetSafeHandle(), after.GetSafeHandle()), 0);
  EXPECT_TRUE(std::filesystem::exists("Test.bmp"));
}

// A stand-in for lp that records its arguments and keeps the file it was given.
std::string FakePrinter(const ScratchDir& dir, int exit_code) {
  std::string path = dir / "lp";
  ScratchDir::Write(path, "#!/bin/sh\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
                          "eval last=\\${$#}\n"
                          "cp \"$last\" \"$(dirname \"$0\")/printed.bmp\"\n"
                          "exit " + std::to_string(exit_code) + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(WindowImageTest, PrintingHandsA24BitImageToThePrintingService) {
  HWND window = MakeQuadrantWindow();
  printwnd::SetPrintProgramForTest(FakePrinter(m_scratch, 0));
  ASSERT_TRUE(PrintWindowImage(window, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME, DMDUP_VERTICAL, DMRES_HIGH));
  std::vector<std::string> args = Lines(ScratchDir::Read(m_scratch / "args.txt"));
  ASSERT_EQ(args.size(), 15u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
            (std::vector<std::string>{"-s", "-t", "Window Contents", "-o", "fit-to-page", "-o",
                                      "orientation-requested=4", "-o", "print-color-mode=monochrome", "-o",
                                      "sides=two-sided-long-edge", "-o", "print-quality=5", "--"}));
  EXPECT_FALSE(std::filesystem::exists(args.back())) << "the image file is removed afterwards";
  std::string printed = ScratchDir::Read(m_scratch / "printed.bmp");
  EXPECT_EQ(printed.substr(0, 2), "BM");
  EXPECT_EQ(At<WORD>(printed, 28), 24);
  EXPECT_EQ(At<LONG>(printed, 18), kWidth);
  EXPECT_EQ(At<LONG>(printed, 22), kHeight);
}

TEST_F(WindowImageTest, PrintingFailuresAreReported) {
  HWND window = MakeQuadrantWindow();
  struct Case {
    const char* name;
    bool printer;
    int exit_code;
    short orientation;
    short quality;
    const char* warning;
  };
  const Case cases[] = {
      {"no printing service", false, 0, DMORIENT_PORTRAIT, 0, "Printing failed: no printing service (lp not found)\n"},
      {"the job refused", true, 3, DMORIENT_PORTRAIT, 0, "Printing failed: lp failed with exit code 3\n"},
      {"an unknown orientation", true, 0, 7, 0, "Printing failed: printer setting not supported (7 0 0 0)\n"},
      {"an unknown quality", true, 0, 0, -9, "Printing failed: printer setting not supported (0 0 0 -9)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(m_scratch / "args.txt");
    printwnd::SetPrintProgramForTest(c.printer ? FakePrinter(m_scratch, c.exit_code) : m_scratch / "missing-lp");
    LogCapture log;
    EXPECT_FALSE(PrintWindowImage(window, c.orientation, 0, 0, c.quality));
    EXPECT_TRUE(log.Has('W', c.warning)) << log.Dump();
  }
}

TEST_F(WindowImageTest, WithoutSettingsTheOperatorIsAskedFirst) {
  HWND window = MakeQuadrantWindow();
  printwnd::SetPrintProgramForTest(FakePrinter(m_scratch, 0));
  headless::AnswerMessageBox(IDCANCEL);
  EXPECT_FALSE(PrintWindowImage(window));
  EXPECT_FALSE(std::filesystem::exists(m_scratch / "args.txt"));
  headless::AnswerMessageBox(IDOK);
  EXPECT_TRUE(PrintWindowImage(CWnd::FromHandle(window)));
  EXPECT_EQ(Lines(ScratchDir::Read(m_scratch / "args.txt")).size(), 7u) << "only the fitting option";
}

}  // namespace
}  // namespace framework_test
