// The bitmap class running each image processor over a 256 x 256 32-bit bitmap (pixels
// read out of the bitmap, processed, written into a new bitmap), and one full drawing of
// the owner-drawn button. Targets: at most 5 ms median per processor, 0.5 ms per drawing;
// run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

#include "common/log/log.h"
#include "mfcctrls/enbitmap/enbitmap.h"
#include "mfcctrls/foobutton/foobutton.h"
#include "platform/display/display.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/bmp_file.h"

namespace {

constexpr int kSide = 256;

// A 256 x 256 bitmap of random colours, made once; each run starts from a copy.
HBITMAP Original() {
  static HBITMAP bitmap = [] {
    std::vector<std::uint32_t> pixels(kSide * kSide);
    std::mt19937 random(7);
    for (std::uint32_t& p : pixels) p = random() & 0xFFFFFF;
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, kSide, kSide);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
    SetDIBits(screen, b, 0, kSide, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return b;
  }();
  return bitmap;
}

void RunOnBitmap(benchmark::State& state, const std::function<BOOL(CEnBitmap&)>& operation) {
  LogSetFlags(0, 0x3);  // no echo and no trace ring: measure the pixels, not the log
  CEnBitmap bitmap;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap.CopyFrom(Original());
    state.ResumeTiming();
    if (!operation(bitmap)) state.SkipWithError("the operation failed");
    benchmark::ClobberMemory();
  }
}

#define ON_BITMAP(name, call) \
  BENCHMARK_CAPTURE(RunOnBitmap, name, [](CEnBitmap& b) { return b.call; })->Unit(benchmark::kMillisecond)

ON_BITMAP(rotate_90, Rotate(90, FALSE));
ON_BITMAP(rotate_30_weighted, Rotate(30, TRUE));
ON_BITMAP(shear_weighted, Shear(20, 10, TRUE));
ON_BITMAP(gray, MakeGray());
ON_BITMAP(blur, Blur(5));
ON_BITMAP(sharpen, Sharpen(5));
ON_BITMAP(enlarge_1_5, ScaleBy(1.5));
ON_BITMAP(shrink_0_6, ScaleBy(0.6));
ON_BITMAP(flip, Flip(TRUE, TRUE));
ON_BITMAP(negate, Negate());
ON_BITMAP(replace_color, ReplaceExactColor(RGB(1, 2, 3), RGB(4, 5, 6)));
ON_BITMAP(snap_near_color, SnapNearColor(RGB(255, 0, 255), 10, RGB(255, 0, 255)));

class BenchButton : public FooButton {
 public:
  using FooButton::DrawItem;
};

// One full DrawItem of a push button with text (and, for the second, a 40 x 40 bitmap that
// is shrunk to fit and drawn transparent), into a memory DC as the window system hands it.
void DrawButton(benchmark::State& state, WORD bitmap_id) {
  LogSetFlags(0, 0x3);
  platform::display::UseHeadless();
  if (bitmap_id) {
    std::vector<std::uint32_t> rows(40 * 40, 0xFF00FF);
    for (int i = 10; i < 30 * 40; ++i) rows[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB};
    platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, bitmap_id,
                                    platform::gdi::bmp::EncodeBmp(&info, rows.data()));
  }
  HWND top = CreateWindowExA(0, "Button", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND item = CreateWindowExA(0, "Button", "Deal", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 96, 32, top,
                              reinterpret_cast<HMENU>(static_cast<LONG_PTR>(1000)), nullptr, nullptr);
  {
    BenchButton button;
    button.SubclassWindow(item);
    button.SetBitmap(bitmap_id, RGB(255, 0, 255));
    button.SetTextStyle(bitmap_id ? FooButton::kTextLeft : FooButton::kTextCentred);
    RECT client;
    button.GetClientRect(&client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, canvas);
    SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    DRAWITEMSTRUCT draw{ODT_BUTTON, 1000, 0, ODA_DRAWENTIRE, ODS_FOCUS, item, memory, client, 0};
    for (auto _ : state) {
      button.DrawItem(&draw);
      benchmark::ClobberMemory();
    }
    SelectObject(memory, old);
    DeleteObject(canvas);
    DeleteDC(memory);
  }
  DestroyWindow(top);
}

BENCHMARK_CAPTURE(DrawButton, text, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawButton, bitmap_and_text, 900)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
