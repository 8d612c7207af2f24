// A full repaint of a dialog page of 324 x 247 dialog units (486 x 402 pixels at the
// default dialog font) with twenty controls' worth of fills, frames and text: the drawing
// layer's share of one page repaint. Reported as the median of repeated runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/gdi/surface_dc.h"
#include "platform/gdi/user_draw.h"

namespace {

// Every rectangle PaintPage draws lies inside this page, and both the surface and the off-screen
// bitmap are made at this size, so one BitBlt covers the whole page.
constexpr int kWidth = 486;
constexpr int kHeight = 402;

// A negative lfHeight asks GDI for a character height of 11 pixels rather than a cell height. The
// caller owns the font and deletes it only after deleting the DC it was selected into.
HFONT DialogFont() {
  LOGFONTA lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  // "%s" copies the face name, truncated to fit LF_FACESIZE with its terminator.
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Verdana");
  return CreateFontIndirectA(&lf);
}

// The text is centred over the whole frame. Only the first button (i == 0) gets the focus
// rectangle, which is inset 4 pixels on every side.
void PushButton(HDC dc, RECT r, const char* text, bool focused) {
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (focused) {
    RECT f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    DrawFocusRect(dc, &f);
  }
}

void GroupBox(HDC dc, RECT r, const char* text) {
  // The etched frame starts 6 pixels down, so the 13-pixel label that starts at r.top straddles
  // its top line.
  RECT frame{r.left, r.top + 6, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  // OPAQUE fills the label's box with the background colour, COLOR_BTNFACE as PaintPage sets it,
  // which hides the frame line behind the text. TRANSPARENT is restored because everything else on
  // the page is drawn transparent.
  SetBkMode(dc, OPAQUE);
  RECT label{r.left + 8, r.top, r.right - 8, r.top + 13};
  DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_NOCLIP);
  SetBkMode(dc, TRANSPARENT);
}

// The fill comes before the sunken edge so the edge is drawn over the border. DT_NOPREFIX draws an
// '&' literally.
void EditField(HDC dc, RECT r, const char* text) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  RECT inner{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
  DrawTextA(dc, text, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void RadioItem(HDC dc, RECT r, const char* text, bool checked) {
  int h = r.bottom - r.top;
  // The glyph is a square sized from the row height. For the 18-pixel row from 200 to 218 at left
  // 260, it is {262, 202, 275, 215}, which is 13 x 13, and the label starts 18 pixels in.
  RECT glyph{r.left + 2, r.top + 2, r.left + h - 3, r.bottom - 3};
  DrawFrameControl(dc, &glyph, DFC_BUTTON, DFCS_BUTTONRADIO | (checked ? DFCS_CHECKED : 0));
  RECT label{r.left + h, r.top, r.right, r.bottom};
  DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER);
}

void ColouredStatic(HDC dc, RECT r, const char* text, COLORREF colour) {
  // The text colour is reset afterwards so later controls are not tinted. DT_EXPANDTABS handles
  // the tab in the hand text, and DT_WORDBREAK wraps the long status line.
  SetTextColor(dc, colour);
  DrawTextA(dc, text, -1, &r, DT_WORDBREAK | DT_EXPANDTABS);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
}

// Twenty controls over the page background.
void PaintPage(HDC dc) {
  RECT page{0, 0, kWidth, kHeight};
  FillRect(dc, &page, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const char* buttons[6] = {"Start", "Reset", "Split 13", "Split 26", "Continue", "Stop"};
  // Buttons are 72 pixels wide at a 78-pixel pitch, so the sixth spans x 400 to 472, inside the
  // 486-pixel page.
  for (int i = 0; i < 6; ++i) PushButton(dc, RECT{10 + 78 * i, 360, 82 + 78 * i, 390}, buttons[i], i == 0);
  GroupBox(dc, RECT{8, 8, 236, 170}, "Just dealt");
  GroupBox(dc, RECT{248, 8, 478, 170}, "Deal");
  GroupBox(dc, RECT{8, 180, 236, 350}, "Copies");
  GroupBox(dc, RECT{248, 180, 478, 350}, "Status");
  EditField(dc, RECT{20, 200, 120, 222}, "12");
  EditField(dc, RECT{20, 230, 120, 252}, "3");
  EditField(dc, RECT{130, 200, 226, 222}, "tournament.bri");
  EditField(dc, RECT{130, 230, 226, 252}, "001");
  RadioItem(dc, RECT{260, 200, 460, 218}, "NESW", true);
  RadioItem(dc, RECT{260, 220, 460, 238}, "NEWS", false);
  RadioItem(dc, RECT{260, 240, 460, 258}, "SWEN", false);
  ColouredStatic(dc, RECT{20, 30, 226, 160}, "AKQJT98765432\nAKQ\tJT98\n-\nAKQJ", RGB(255, 0, 0));
  ColouredStatic(dc, RECT{260, 30, 466, 160}, "DEAL 12 of 32, copy 3: the machine reports that the deck is in the tray.",
                 RGB(32, 32, 32));
  ColouredStatic(dc, RECT{260, 270, 466, 340}, "Ready", RGB(0, 0, 0));
}

void BM_RepaintPage(benchmark::State& state) {
  auto surface = std::make_shared<platform::gdi::Surface>(kWidth, kHeight);
  platform::gdi::SurfaceDcParams params;
  params.surface = surface;
  HDC dc = platform::gdi::CreateSurfaceDC(params);
  HFONT font = DialogFont();
  SelectObject(dc, font);
  PaintPage(dc);  // warm the glyph cache, as any second paint finds it
  for (auto _ : state) {
    PaintPage(dc);
    // Reading a pixel of the surface keeps the drawing from being discarded as unused.
    benchmark::DoNotOptimize(surface->Row(0)[0]);
  }
  DeleteDC(dc);
  DeleteObject(font);
}
BENCHMARK(BM_RepaintPage)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same page painted off-screen and copied to the window in one transfer.
void BM_RepaintPageBuffered(benchmark::State& state) {
  auto surface = std::make_shared<platform::gdi::Surface>(kWidth, kHeight);
  platform::gdi::SurfaceDcParams params;
  params.surface = surface;
  HDC window = platform::gdi::CreateSurfaceDC(params);
  // The page is painted into a bitmap selected into a memory DC that is compatible with the
  // surface DC. The bitmap that was selected before is kept so it can be put back.
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, kWidth, kHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HFONT font = DialogFont();
  SelectObject(memory, font);
  PaintPage(memory);
  for (auto _ : state) {
    PaintPage(memory);
    // Each iteration times a full paint plus one whole-page copy to the surface.
    BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(surface->Row(0)[0]);
  }
  // The original bitmap is put back first, because a bitmap should not be deleted while it is
  // still selected into a DC.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DeleteDC(window);
  DeleteObject(font);
}
BENCHMARK(BM_RepaintPageBuffered)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
