// The window image: "Test.bmp" byte for byte, DIB blocks of every depth, the clipboard,
// files that cannot be written, and printing through the system's printing service.
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "framework_fixture.h"
#include "mfcctrls/printwnd/print_service.h"
#include "mfcctrls/printwnd/printer_chooser.h"
#include "mfcctrls/printwnd/printwnd.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

namespace framework_test {
namespace {

namespace headless = platform::display::headless;
using test_support::LogCapture;
using test_support::ScratchDir;

// The test window is 40 x 30 pixels, and PixelOf assumes this width.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr COLORREF kTopLeft = RGB(200, 10, 20);
constexpr COLORREF kBottomLeft = RGB(10, 200, 30);
constexpr COLORREF kRight = RGB(0, 0, 250);

// A frameless window painted in three blocks: top-left, bottom-left and the right half.
LRESULT QuadrantProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only painting is handled; every other message goes to the default procedure.
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  auto fill = [dc](RECT r, COLORREF color) {
    // One brush per fill, deleted at once, so painting leaves no drawing objects behind.
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  // With 40 x 30, top-left covers x 0-19 and y 0-14, bottom-left covers x 0-19 and y 15-29, and
  // the right block covers x 20-39 over the full height.
  fill(RECT{0, 0, kWidth / 2, kHeight / 2}, kTopLeft);
  fill(RECT{0, kHeight / 2, kWidth / 2, kHeight}, kBottomLeft);
  fill(RECT{kWidth / 2, 0, kWidth, kHeight}, kRight);
  EndPaint(hwnd, &ps);
  return 0;
}

HWND MakeQuadrantWindow() {
  // Registered once per process, because a second registration of the same class name would fail.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = QuadrantProc;
    wc.lpszClassName = "Quadrants";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // A popup with no caption or border, so both its window rectangle and its client area are 40 x
  // 30, placed at 10, 10.
  HWND hwnd = CreateWindowExA(0, "Quadrants", "", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr, nullptr,
                              nullptr, nullptr);
  // Paints at once, so the pixels are there before any dump reads them.
  UpdateWindow(hwnd);
  return hwnd;
}

template <class T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  // An out-of-range read gives a zero-initialised value instead of reading past the string.
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The colour of a pixel of a 32-bit bottom-up BMP file, as COLORREF.
COLORREF PixelOf(const std::string& bmp, int x, int row_from_bottom) {
  // Offset 10 holds where the pixel data starts; rows are kWidth * 4 bytes with no padding, so
  // with a 54-byte header x 0, row 0 is at byte 54.
  std::size_t at = At<DWORD>(bmp, 10) + (static_cast<std::size_t>(row_from_bottom) * kWidth + x) * 4;
  // BMP stores each pixel as blue, green, red.
  return RGB(At<BYTE>(bmp, at + 2), At<BYTE>(bmp, at + 1), At<BYTE>(bmp, at));
}

// Live bitmaps with handles between two others (handles of drawing objects are handed out
// in rising order and never reused).
int LiveBitmapsBetween(HGDIOBJ first, HGDIOBJ last) {
  int live = 0;
  // Checks every handle value strictly between the two; any bitmap found there was made, and not
  // deleted, in between.
  for (auto h = reinterpret_cast<std::uintptr_t>(first) + 1; h < reinterpret_cast<std::uintptr_t>(last); ++h) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(h)) == OBJ_BITMAP) ++live;
  }
  return live;
}

// The printing service of the tests: printers, a printable area and a record of the jobs
// with the image each was given (read while the file still exists).
class FakeService : public printwnd::PrintService {
 public:
  // The flag marks the default printer, here office.
  std::vector<printwnd::Printer> printers{{"lab", false}, {"office", true}, {"plotter", false}};
  std::string list_error;
  // 200 x 270 mm printable on A4: 1181 x 1594 pixels at 150 dots per inch.
  std::optional<printwnd::PrintableArea> area = printwnd::PrintableArea{20000, 27000, "iso_a4_210x297mm"};
  std::string submit_error;
  std::vector<std::string> areas_asked;
  std::vector<printwnd::PrintJob> jobs;
  std::vector<std::string> images;

  // The error is always written, and is empty on success; with an error set, no printers come
  // back.
  std::vector<printwnd::Printer> Printers(std::string* error) override {
    *error = list_error;
    return list_error.empty() ? printers : std::vector<printwnd::Printer>{};
  }
  std::optional<printwnd::PrintableArea> Area(const std::string& printer, std::string* error) override {
    // Records each printer whose page is asked for, so tests can see whether, and for which
    // printer, the area was looked up.
    areas_asked.push_back(printer);
    if (!area) *error = "no paper size for " + printer;
    return area;
  }
  bool Submit(const printwnd::PrintJob& job, std::string* error) override {
    jobs.push_back(job);
    // Read at submission, because the image file is removed once the job has been handed over.
    images.push_back(ScratchDir::Read(job.file));
    *error = submit_error;
    return submit_error.empty();
  }
};

class WindowImageTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    // All printing in these tests goes to the fake service.
    printwnd::SetPrintService(&m_service);
  }
  void TearDown() override {
    // Unset before the fixture's own teardown, while m_service still exists.
    printwnd::SetPrintService(nullptr);
    FrameworkTest::TearDown();
  }

 protected:
  FakeService m_service;
};

TEST_F(WindowImageTest, TestBmpIsA32BitBottomUpImageOfTheWindow) {
  HWND window = MakeQuadrantWindow();
  ASSERT_TRUE(SaveWindowImage("Test.bmp", window));
  std::string bmp = ScratchDir::Read("Test.bmp");
  // 4 bytes x 40 x 30 = 4800 pixel bytes, so the file is 4854 bytes.
  const std::size_t pixels = 4u * kWidth * kHeight;
  ASSERT_EQ(bmp.size(), 54 + pixels);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(At<DWORD>(bmp, 2), 54 + pixels);
  EXPECT_EQ(At<DWORD>(bmp, 6), 0u) << "reserved";
  EXPECT_EQ(At<DWORD>(bmp, 10), 54u) << "no colour table";
  EXPECT_EQ(At<DWORD>(bmp, 14), 40u);
  EXPECT_EQ(At<LONG>(bmp, 18), kWidth);
  EXPECT_EQ(At<LONG>(bmp, 22), kHeight) << "positive: bottom-up";
  // One plane, 32 bits per pixel, uncompressed.
  EXPECT_EQ(At<WORD>(bmp, 26), 1);
  EXPECT_EQ(At<WORD>(bmp, 28), 32);
  EXPECT_EQ(At<DWORD>(bmp, 30), static_cast<DWORD>(BI_RGB));
  // row_from_bottom 29 is the window's top row.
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
  // A longer file stands in its place, so the equality check below proves the old bytes were
  // truncated, not partly overwritten.
  ScratchDir::Write("Test.bmp", std::string(100000, 'x'));
  ASSERT_TRUE(SaveWindowImage("Test.bmp", window));
  EXPECT_EQ(ScratchDir::Read("Test.bmp"), bmp);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE second = GetClipboardData(CF_BITMAP);
  CloseClipboard();
  // A new bitmap handle shows that the clipboard's data was replaced.
  EXPECT_NE(second, first);
}

TEST_F(WindowImageTest, DibBlocksOfEveryDepthAndTheirFileLayout) {
  struct Case {
    UINT bits;
    int width;
    DWORD entries;
    DWORD stride;
  };
  // Rows are padded to 4 bytes: 3 pixels take 1 byte at 1 bit (stride 4), 3 at 8 bits (4), 6 at 16
  // bits (8), 9 at 24 bits (12) and exactly 12 at 32 bits; only 1 and 8 bits have colour tables,
  // of 2 and 256 entries.
  const Case cases[] = {{1, 3, 2, 4}, {8, 3, 256, 4}, {16, 3, 0, 8}, {24, 3, 0, 12}, {32, 3, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    constexpr int kRows = 2;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(c.width, kRows, 1, c.bits, nullptr));
    HANDLE dib = BitmapToDib(&bitmap, BI_RGB);
    ASSERT_NE(dib, nullptr);
    // For example, at 8 bits: 40 + 1024 = 1064 header bytes, 1072 bytes in the block and 1086 in
    // the file.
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
  // Only BI_RGB blocks are made; BI_BITFIELDS gives null.
  EXPECT_EQ(BitmapToDib(&bitmap, BI_BITFIELDS), nullptr) << "not offered";

  // A block whose header uses two colours of an 8-bit table holds two: its pixels follow them.
  HGLOBAL two = GlobalAlloc(GMEM_MOVEABLE, 40 + 8 + 4);
  auto* bytes = static_cast<BYTE*>(GlobalLock(two));
  // biClrUsed is 2, so the table holds 2 entries rather than the 256 of a full 8-bit table.
  const BITMAPINFOHEADER header{40, 1, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
  std::memcpy(bytes, &header, sizeof header);
  GlobalUnlock(two);
  ASSERT_TRUE(WriteDibToFile("two.bmp", two));
  GlobalFree(two);
  // The pixel data offset counts only the two entries: 14 + 40 + 8 = 62.
  EXPECT_EQ(At<DWORD>(ScratchDir::Read("two.bmp"), 10), 14u + 40u + 8u);
}

TEST_F(WindowImageTest, BlocksAndFilesThatCannotBeWritten) {
  EXPECT_FALSE(WriteDibToFile("none.bmp", nullptr));
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 10);
  // Ten bytes cannot hold the 40-byte header.
  EXPECT_FALSE(WriteDibToFile("tiny.bmp", tiny)) << "smaller than its header";
  GlobalFree(tiny);
  // A refused write leaves no file behind.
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
  // The cast picks the CWnd overload, and a null window gives FALSE.
  EXPECT_FALSE(SaveWindowImage("Test.bmp", static_cast<CWnd*>(nullptr)));
}

TEST_F(WindowImageTest, ALinkUnderTheDumpsNameIsRefused) {
  ScratchDir::Write("elsewhere.bmp", "precious");
  // Test.bmp becomes a link to another file in the scratch directory.
  ASSERT_EQ(::symlink("elsewhere.bmp", "Test.bmp"), 0);
  HWND window = MakeQuadrantWindow();
  LogCapture log;
  EXPECT_FALSE(SaveWindowImage("Test.bmp", window));
  // The link's target keeps its content.
  EXPECT_EQ(ScratchDir::Read("elsewhere.bmp"), "precious");
  EXPECT_TRUE(log.Has('W', "Test.bmp is a symbolic link, not opened\n")) << log.Dump();
  EXPECT_TRUE(log.Has('W', "Window image not written to Test.bmp\n")) << log.Dump();
}

TEST_F(WindowImageTest, BitmapIsFreedWhenTheClipboardCannotTakeIt) {
  HWND window = MakeQuadrantWindow();
  // Another thread holds the clipboard, so the dump cannot hand its bitmap over.
  ClipboardHeldElsewhere held;
  SaveWindowImage("Test.bmp", window);  // the drawing layer makes its lasting objects on first use
  CBitmap before, after;
  // These two bitmaps bracket the handles made by the second dump.
  before.CreateBitmap(1, 1, 1, 32, nullptr);
  EXPECT_TRUE(SaveWindowImage("Test.bmp", window)) << "the file is still written";
  after.CreateBitmap(1, 1, 1, 32, nullptr);
  // No bitmap made during the dump is still alive: the one the clipboard could not take was
  // deleted.
  EXPECT_EQ(LiveBitmapsBetween(before.GetSafeHandle(), after.GetSafeHandle()), 0);
  EXPECT_TRUE(std::filesystem::exists("Test.bmp"));
}

// The colour of a pixel of a 24-bit bottom-up BMP file, counted from the top row.
COLORREF Pixel24(const std::string& bmp, int x, int y) {
  const LONG width = At<LONG>(bmp, 18), height = At<LONG>(bmp, 22);
  // Each row is rounded up to 4 bytes: width 1181 gives 3543, rounded up to 3544.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // Row y counted from the top is row height - 1 - y in the bottom-up file.
  std::size_t at = At<DWORD>(bmp, 10) + static_cast<std::size_t>(height - 1 - y) * stride +
                   static_cast<std::size_t>(x) * 3;
  return RGB(At<BYTE>(bmp, at + 2), At<BYTE>(bmp, at + 1), At<BYTE>(bmp, at));
}

TEST_F(WindowImageTest, TheImageIsStretchedOverTheWholePrintableArea) {
  HWND window = MakeQuadrantWindow();
  // Portrait, monochrome, vertical duplex and high resolution become the orientation, colour,
  // sides and quality options below.
  ASSERT_TRUE(PrintWindowImage(window, DMORIENT_PORTRAIT, DMCOLOR_MONOCHROME, DMDUP_VERTICAL, DMRES_HIGH));
  ASSERT_EQ(m_service.jobs.size(), 1u);
  const printwnd::PrintJob& job = m_service.jobs[0];
  EXPECT_EQ(job.printer, "office") << "the default printer";
  EXPECT_EQ(job.title, "Window Contents");
  EXPECT_EQ(job.options, (std::vector<std::string>{"fit-to-page", "orientation-requested=3",
                                                   "print-color-mode=monochrome",
                                                   "sides=two-sided-long-edge", "print-quality=5",
                                                   "media=iso_a4_210x297mm"}));
  EXPECT_FALSE(std::filesystem::exists(job.file)) << "the image file is removed afterwards";
  const std::string& printed = m_service.images[0];
  EXPECT_EQ(printed.substr(0, 2), "BM");
  // The printed image is 24-bit, not the 32-bit of the screen dump.
  EXPECT_EQ(At<WORD>(printed, 28), 24);
  // The shape of the printable area, not the window's (40 x 30): the aspect is not kept.
  const LONG width = At<LONG>(printed, 18), height = At<LONG>(printed, 22);
  // 200 mm / 25.4 x 150 = 1181.1 and 270 mm / 25.4 x 150 = 1594.5, both truncated.
  ASSERT_EQ(width, 1181);
  ASSERT_EQ(height, 1594);
  // 54 + 1594 x 3544 = 5,649,190 bytes.
  ASSERT_EQ(printed.size(), 54 + static_cast<std::size_t>(height) * ((width * 3 + 3) / 4 * 4));
  // The window's corners are the page's corners, its blocks stretched in both directions.
  EXPECT_EQ(Pixel24(printed, 0, 0), kTopLeft);
  EXPECT_EQ(Pixel24(printed, 0, height - 1), kBottomLeft);
  EXPECT_EQ(Pixel24(printed, width - 1, 0), kRight);
  EXPECT_EQ(Pixel24(printed, width - 1, height - 1), kRight);
  // Points 10 pixels from the centre stay clear of the borders between the stretched blocks.
  EXPECT_EQ(Pixel24(printed, width / 2 - 10, height / 2 - 10), kTopLeft);
  EXPECT_EQ(Pixel24(printed, width / 2 - 10, height / 2 + 10), kBottomLeft);
  EXPECT_EQ(Pixel24(printed, width / 2 + 10, height / 2), kRight);

  // A landscape page is the printable area turned.
  ASSERT_TRUE(PrintWindowImage(CWnd::FromHandle(window), DMORIENT_LANDSCAPE));
  ASSERT_EQ(m_service.images.size(), 2u);
  // Width and height swap for landscape.
  EXPECT_EQ(At<LONG>(m_service.images[1], 18), 1594);
  EXPECT_EQ(At<LONG>(m_service.images[1], 22), 1181);
}

// Runs steps on the print dialog while it is open, one each time the thread timer fires.
std::vector<std::function<void(HWND)>> g_steps;
void StepDialog(HWND, UINT, UINT_PTR id, DWORD) {
  // Ticks that come before the print dialog is active, or while another window is active, are
  // skipped.
  HWND dialog = GetActiveWindow();
  if (!dialog || !GetDlgItem(dialog, printwnd::kPrinterList)) return;
  if (g_steps.empty()) {
    KillTimer(nullptr, id);
    EndDialog(dialog, IDABORT);  // a script that ran out: never hang
    return;
  }
  auto step = g_steps.front();
  // Removed before it runs, so a step whose messages let the timer fire again cannot run twice.
  g_steps.erase(g_steps.begin());
  step(dialog);
}

BOOL PrintWithDialog(HWND window, std::vector<std::function<void(HWND)>> steps) {
  g_steps = std::move(steps);
  // A thread timer every 5 ms; it keeps firing inside the dialog's modal loop, which is how the
  // steps reach the open dialog.
  UINT_PTR timer = SetTimer(nullptr, 0, 5, StepDialog);
  // Called with only the window and no settings, so the printer dialog opens.
  BOOL printed = PrintWindowImage(window);
  // Also stops the timer when a step ended the dialog before the script ran out.
  KillTimer(nullptr, timer);
  return printed;
}

std::vector<std::string> ListedPrinters(HWND dialog) {
  std::vector<std::string> names;
  HWND list = GetDlgItem(dialog, printwnd::kPrinterList);
  // The count is re-read on each pass, and each name is read into 64 bytes.
  for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
    char name[64] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    names.push_back(name);
  }
  return names;
}

TEST_F(WindowImageTest, WithoutSettingsTheOperatorPicksThePrinterOrCancels) {
  HWND window = MakeQuadrantWindow();
  std::vector<std::string> listed;
  LRESULT selected = -1;
  auto look = [&](HWND dialog) {
    listed = ListedPrinters(dialog);
    selected = SendDlgItemMessageA(dialog, printwnd::kPrinterList, LB_GETCURSEL, 0, 0);
  };
  auto press = [](UINT vk) { return [vk](HWND) { headless::Key(vk); }; };

  // The look step records the list and its selection, then Escape cancels: FALSE and no job.
  EXPECT_FALSE(PrintWithDialog(window, {look, press(VK_ESCAPE)}));
  EXPECT_EQ(listed, (std::vector<std::string>{"lab", "office", "plotter"}));
  EXPECT_EQ(selected, 1) << "the default printer";
  EXPECT_TRUE(m_service.jobs.empty());
  // The page size is looked up only once a printer has been chosen.
  EXPECT_TRUE(m_service.areas_asked.empty());

  // Down moves the selection from office to plotter, and Return prints.
  EXPECT_TRUE(PrintWithDialog(window, {press(VK_DOWN), press(VK_RETURN)}));
  ASSERT_EQ(m_service.jobs.size(), 1u);
  EXPECT_EQ(m_service.jobs[0].printer, "plotter");
  EXPECT_EQ(m_service.areas_asked, std::vector<std::string>{"plotter"}) << "the chosen printer's page";
  // Without settings, only fit-to-page and the chosen printer's paper go along.
  EXPECT_EQ(m_service.jobs[0].options, (std::vector<std::string>{"fit-to-page", "media=iso_a4_210x297mm"}));

  // A double click picks as well; OK with nothing listed does nothing.
  auto double_click_first = [](HWND dialog) {
    HWND list = GetDlgItem(dialog, printwnd::kPrinterList);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(printwnd::kPrinterList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  };
  // A double click on the first printer, lab, prints without OK.
  EXPECT_TRUE(PrintWithDialog(window, {double_click_first}));
  EXPECT_EQ(m_service.jobs.back().printer, "lab");
  m_service.printers.clear();
  BOOL ok_enabled = TRUE;
  auto try_ok = [&](HWND dialog) {
    ok_enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  // The forced OK does nothing with an empty list; Escape then cancels, and the job count stays at
  // 2.
  EXPECT_FALSE(PrintWithDialog(window, {try_ok, press(VK_ESCAPE)}));
  EXPECT_FALSE(ok_enabled);
  EXPECT_EQ(m_service.jobs.size(), 2u);
}

TEST_F(WindowImageTest, PrintingFailuresAreReported) {
  HWND window = MakeQuadrantWindow();
  struct Case {
    const char* name;
    std::function<void(FakeService&)> set_up;
    short orientation;
    short quality;
    const char* warning;
  };
  const Case cases[] = {
      {"no printing service", [](FakeService& s) { s.list_error = "Bad file descriptor"; }, DMORIENT_PORTRAIT, 0,
       "Printing failed: no printing service (Bad file descriptor)\n"},
      {"no default printer", [](FakeService& s) { s.printers = {{"lab", false}}; }, DMORIENT_PORTRAIT, 0,
       "Printing failed: no default printer\n"},
      {"no paper size", [](FakeService& s) { s.area.reset(); }, DMORIENT_PORTRAIT, 0,
       "Printing failed: no paper size for office\n"},
      {"an empty printable area", [](FakeService& s) { s.area = printwnd::PrintableArea{0, 27000, "x"}; },
       DMORIENT_PORTRAIT, 0, "Printing failed: the printer office has no printable area\n"},
      {"the job refused", [](FakeService& s) { s.submit_error = "the job was refused (Forbidden)"; }, DMORIENT_PORTRAIT,
       0, "Printing failed: the job was refused (Forbidden)\n"},
      {"an unknown orientation", [](FakeService&) {}, 7, 0,
       "Printing failed: printer setting not supported (7 0 0 0)\n"},
      {"an unknown quality", [](FakeService&) {}, 0, -9, "Printing failed: printer setting not supported (0 0 0 -9)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh service per case, so one case's failure set-up does not reach the next.
    m_service = FakeService();
    c.set_up(m_service);
    LogCapture log;
    // The four numbers in the unsupported-setting warning are orientation, colour, duplex and
    // quality, as passed here.
    EXPECT_FALSE(PrintWindowImage(window, c.orientation, 0, 0, c.quality));
    EXPECT_TRUE(log.Has('W', c.warning)) << log.Dump();
  }
}

// A paper the service reports as huge still gives an image that fits in memory, of the
// printable area's shape.
TEST_F(WindowImageTest, AHugePaperIsHeldToAPageImageOfItsShape) {
  HWND window = MakeQuadrantWindow();
  // At 150 dots per inch this would be about 5906 x 295276 pixels.
  m_service.area = printwnd::PrintableArea{100000, 5000000, "roll"};  // 1 m x 50 m
  ASSERT_TRUE(PrintWindowImage(window, DMORIENT_PORTRAIT));
  ASSERT_EQ(m_service.images.size(), 1u);
  // 120 x 6000 keeps the 1 : 50 shape.
  EXPECT_EQ(At<LONG>(m_service.images[0], 18), 120);
  EXPECT_EQ(At<LONG>(m_service.images[0], 22), 6000);
}

// The CUPS client itself, with no print server to answer: a warning, no dialog.
TEST_F(WindowImageTest, WithoutAPrintServerCupsSaysSo) {
  HWND window = MakeQuadrantWindow();
  // The real CUPS client replaces the fake.
  printwnd::SetPrintService(nullptr);
  // A socket path in the scratch directory with no server behind it.
  std::string socket = m_scratch / "no-cupsd.sock";
  cupsSetServer(socket.c_str());
  LogCapture log;
  // Both the call that would open the dialog and the one with settings fail before any printing.
  EXPECT_FALSE(PrintWindowImage(window));
  EXPECT_FALSE(PrintWindowImage(window, DMORIENT_PORTRAIT));
  // Back to CUPS's default server for the tests that follow.
  cupsSetServer(nullptr);
  std::vector<std::string> warnings = log.Messages('W');
  ASSERT_EQ(warnings.size(), 2u) << log.Dump();
  for (const std::string& warning : warnings)
    EXPECT_EQ(warning.rfind("Printing failed: no printing service (", 0), 0u) << warning;
}

}  // namespace
}  // namespace framework_test
