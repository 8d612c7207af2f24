/*
 * Covers GDI object handles and drawing surfaces: how deleted, stock and mistyped handles behave,
 * that GetObject returns descriptions as they were created, that a bitmap is selected into one DC
 * at a time, and how compatible bitmaps and regions behave. The Surface tests cover window-system
 * pixel buffers. Memory is taken only for pixels that are written. DCs from CreateSurfaceDC map a
 * window origin and visible region onto the shared surface, can be moved with UpdateSurfaceDC, and
 * end with ReleaseSurfaceDC. Canvas from the fixture supplies the plain memory-DC cases.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gdi_fixture.h"
#include "platform/gdi/surface_dc.h"

using gdi_test::Canvas;
using platform::gdi::Surface;

namespace {

TEST(Objects, StaleAndWrongHandlesFail) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(DeleteObject(brush));
  // Clearing the error first shows that ERROR_INVALID_HANDLE comes from the second DeleteObject
  // and not from an earlier call.
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HDC dc = CreateCompatibleDC(nullptr);
  // A deleted brush can be neither selected nor used to fill, and a brush handle passed where a DC
  // is expected fails as well.
  EXPECT_EQ(SelectObject(dc, brush), nullptr);
  RECT r{0, 0, 1, 1};
  EXPECT_FALSE(FillRect(dc, &r, brush));
  EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(brush), 0), CLR_INVALID);
  EXPECT_FALSE(DeleteObject(dc));  // a DC is ended with DeleteDC
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, StockAndSystemObjectsStay) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  // Deleting a stock object reports success but leaves it in place and still typed as a brush.
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), static_cast<DWORD>(OBJ_BRUSH));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // System colour brushes behave the same way, and their colour stays tied to GetSysColor.
  EXPECT_TRUE(DeleteObject(face));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(face, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // Indices with nothing behind them return null instead of an object.
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  EXPECT_EQ(GetStockObject(9), nullptr);
}

TEST(Objects, DescriptionsComeBackAsCreated) {
  HPEN pen = CreatePen(PS_INSIDEFRAME, 1, RGB(9, 8, 7));
  LOGPEN lp{};
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  LOGFONTA in{};
  in.lfHeight = -16;
  in.lfUnderline = 1;
  std::strcpy(in.lfFaceName, "Verdana");
  HFONT font = CreateFontIndirectA(&in);
  LOGFONTA out{};
  ASSERT_EQ(GetObject(font, sizeof out, &out), static_cast<int>(sizeof out));
  // The whole LOGFONTA, face name and zeroed fields included, is compared byte for byte.
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  // With a zero size and null buffer, GetObject returns the size it would write.
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(pen);
  DeleteObject(font);
}

TEST(Objects, ABitmapLivesInOneDcAtATime) {
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  // SelectObject returns the DC's previous bitmap, which is kept so that it can be put back later.
  HGDIOBJ old = SelectObject(first, bitmap);
  ASSERT_NE(old, nullptr);
  // Selecting the same bitmap into a second DC fails while the first still holds it.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));  // still selected
  EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), bitmap);
  SelectObject(first, old);
  // Once the first DC has its original bitmap back, the second DC can take this one.
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);  // ending a DC releases its bitmap
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(first);
}

TEST(Objects, CompatibleBitmapsFollowTheDc) {
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);  // still holding its 1 x 1 monochrome bitmap
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = platform::gdi::CreateScreenDC();
  // A screen DC gives bitmaps of its own 32-bit depth.
  HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 4), nullptr);
  // 2^20 x 2^20 pixels at 4 bytes each is 4 TiB, which is refused with ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The screen reports fixed values: 96 dots per inch, 32 bits per pixel and no palette.
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(memory);
  DeleteDC(screen);
}

TEST(Regions, CombineOperations) {
  struct Case {
    int mode;
    int expected_type;
    RECT box;
    POINT inside, outside;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {3, 3}, {1, 1}},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {5, 5}, {5, 0}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {1, 1}, {3, 3}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {1, 1}, {3, 3}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {3, 3}, {5, 5}},
  };
  // a covers (0,0)-(4,4) and b covers (2,2)-(6,6), overlapping in (2,2)-(4,4). Under OR the box is
  // (0,0)-(6,6), yet (5,0) lies in neither square. XOR and DIFF drop the overlap, so (3,3) is
  // outside.
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  for (const auto& c : cases) {
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // CombineRgn returns the type of the result: a single rectangle is SIMPLEREGION and any other
    // shape COMPLEXREGION.
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.expected_type) << c.mode;
    RECT box{};
    GetRgnBox(out, &box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y)) << c.mode;
    DeleteObject(out);
  }
  // Equal sets compare equal however they were built.
  HRGN left = CreateRectRgn(0, 0, 2, 4);
  HRGN right = CreateRectRgn(2, 0, 4, 4);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  // The two halves meet edge to edge, so their union is one rectangle equal to a.
  EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, a));
  for (HRGN h : {a, b, left, right, joined}) DeleteObject(h);
}

// A surface takes memory only where it is drawn on: the screen's surface, as large as the
// display, is hardly ever drawn on at all. Its pixels still read as black.
TEST(Surfaces, OnlyDrawnPixelsTakeMemory) {
  // Reads the second field of /proc/self/statm, the resident page count, and converts it to KiB
  // using the page size; it gives -1 if the file cannot be read.
  auto resident_kib = [] {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1L;
    int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1L;
  };
  const long before = resident_kib();
  Surface screen(3840, 2160);  // 32 MiB of pixels
  for (int y : {0, 1079, 2159}) {
    // Corners and middle rows read as black without ever being written.
    EXPECT_EQ(screen.GetColor(0, y), 0u);
    EXPECT_EQ(screen.GetColor(3839, y), 0u);
  }
  // One written row is 3840 x 4 bytes, 15 KiB, far below the 4096 KiB of growth the check allows.
  std::fill(screen.Row(5), screen.Row(5) + screen.Width(), 0x00FFFFFFu);
  EXPECT_EQ(screen.GetColor(100, 5), 0xFFFFFFu);
  EXPECT_LT(resident_kib() - before, 4096);
}

TEST(SurfaceDc, DrawsAtTheOriginInsideTheVisibleRegion) {
  auto surface = std::make_shared<Surface>(8, 6);
  // The window's client area starts at (2, 1); a sibling covers surface x >= 5.
  HRGN visible = CreateRectRgn(0, 0, 5, 6);
  platform::gdi::SurfaceDcParams params;
  params.surface = surface;
  // With origin (2,1), DC point (0,0) is surface pixel (2,1).
  params.origin = POINT{2, 1};
  params.visible = visible;
  params.window = reinterpret_cast<HWND>(0x77);
  HDC dc = platform::gdi::CreateSurfaceDC(params);
  DeleteObject(visible);  // the DC keeps its own copy
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(platform::gdi::WindowOfDC(dc), reinterpret_cast<HWND>(0x77));
  RECT clip{};
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  // The visible region, surface x 0 to 5, shifted by the origin gives DC x -2 to 3.
  EXPECT_EQ(clip.left, -2);
  EXPECT_EQ(clip.right, 3);
  RECT all{0, 0, 10, 10};
  // The fill covers DC (0,0)-(10,10). Clipped to the visible region and the surface, it lands on
  // surface x 2 to 4 and y 1 to 5.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  std::string picture;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) picture += surface->GetColor(x, y) ? '#' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture, "........\n..###...\n..###...\n..###...\n..###...\n..###...\n");
  // Moving the DC (the window moved) keeps its state and its own clip.
  SetTextColor(dc, RGB(1, 2, 3));
  HRGN whole = CreateRectRgn(0, 0, 8, 6);
  // Moves the origin to (0,0) and makes the whole surface visible, so surface pixel (7,0) becomes
  // reachable.
  ASSERT_TRUE(platform::gdi::UpdateSurfaceDC(dc, POINT{0, 0}, whole));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(dc, 7, 0, RGB(0, 0, 255)), RGB(0, 0, 255));
  EXPECT_EQ(surface->GetColor(7, 0), RGB(0, 0, 255));
  DeleteObject(whole);
  EXPECT_TRUE(platform::gdi::ReleaseSurfaceDC(dc));
  // Params with no surface give no DC.
  EXPECT_EQ(platform::gdi::CreateSurfaceDC(platform::gdi::SurfaceDcParams{}), nullptr);
}

TEST(SurfaceDc, ClipFunctionsWorkInDeviceCoordinates) {
  Canvas canvas(6, 6);
  HRGN region = CreateRectRgn(1, 1, 5, 5);
  SetViewportOrgEx(canvas.dc(), 3, 0, nullptr);  // clip regions ignore the origins
  EXPECT_EQ(SelectClipRgn(canvas.dc(), region), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(canvas.dc(), -1, 2, 0, 3), COMPLEXREGION);  // logical -1..0 is device 2..3
  SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
  PatBlt(canvas.dc(), 0, 0, 6, 6, BLACKNESS);
  // The hole at (2,2) is the excluded rectangle, device (2,2)-(3,3).
  EXPECT_EQ(canvas.Picture(RGB(0, 0, 0)), "......\n.####.\n.#.##.\n.####.\n.####.\n......\n");
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 and copies the clip while one is set, and 0 once it has been removed.
  EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 1);
  EXPECT_FALSE(PtInRegion(copy, 2, 2));
  EXPECT_EQ(SelectClipRgn(canvas.dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 0);
  DeleteObject(region);
  DeleteObject(copy);
}

}  // namespace

namespace {

TEST(SurfaceDc, ScreenDumpsReadBackWithAZeroUnusedByte) {
  // The window system may leave anything in the unused byte of its surfaces; a copy into
  // a device bitmap and out through GetDIBits always shows 0 there.
  auto surface = std::make_shared<Surface>(2, 1);
  // The high byte is set while the colour bytes hold 0x112233.
  surface->Row(0)[0] = 0xFF112233u;
  platform::gdi::SurfaceDcParams params;
  params.surface = surface;
  HDC window = platform::gdi::CreateSurfaceDC(params);
  HDC memory = CreateCompatibleDC(window);
  // Compatible with the surface DC, so the copy is a separate 32-bit device bitmap.
  HBITMAP copy = CreateCompatibleBitmap(window, 2, 1);
  HGDIOBJ old = SelectObject(memory, copy);
  ASSERT_TRUE(BitBlt(memory, 0, 0, 2, 1, window, 0, 0, SRCCOPY));
  // The copy is taken out of the memory DC before GetDIBits reads it.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Both pixels are pre-filled with a nonzero value so that a written 0 shows.
  DWORD pixels[2] = {0xDEADBEEF, 0xDEADBEEF};
  ASSERT_EQ(GetDIBits(window, copy, 0, 1, pixels, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(pixels[0], 0x00112233u);
  // The second surface pixel was never written and reads as black.
  EXPECT_EQ(pixels[1], 0u);
  DeleteObject(copy);
  DeleteDC(memory);
  platform::gdi::ReleaseSurfaceDC(window);
}

}  // namespace
