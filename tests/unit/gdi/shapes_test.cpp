/*
 * Checks the pixels that the drawing calls leave on a small Canvas: lines, pens and raster
 * operations, rectangles, ellipses, polygons, focus rectangles, fills, gradients, edges, frame
 * controls and clipped pixels. Each test draws through canvas.dc() and then either compares a
 * Picture string, with one text row per pixel row, '#' for a pixel of the given colour and '.' for
 * any other, or reads single pixels with At. Pens and brushes that a test creates are put back and
 * deleted before the test ends, while stock objects are selected and left in place.
 */
#include <gtest/gtest.h>

#include "gdi_fixture.h"

using gdi_test::Canvas;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each case draws one line and leaves out its last point. For example, (0,0) to (4,0) sets columns
// 0-3 only, the diagonal to (3,3) sets three pixels, and a zero-length line at (2,2) draws
// nothing. Even so, LineTo must move the current position to the end point.
TEST(Shapes, LinesLeaveOutTheirEndPoint) {
  struct Case {
    POINT from, to;
    const char* picture;
  } cases[] = {
      {{0, 0}, {4, 0}, "####.\n.....\n.....\n.....\n"},
      {{4, 3}, {0, 3}, ".....\n.....\n.....\n.####\n"},
      {{1, 0}, {1, 3}, ".#...\n.#...\n.#...\n.....\n"},
      {{0, 0}, {3, 3}, "#....\n.#...\n..#..\n.....\n"},
      {{2, 2}, {2, 2}, ".....\n.....\n.....\n.....\n"},
  };
  // Each case gets a fresh canvas, so pixels from one case cannot show up in the picture of the
  // next.
  for (const auto& c : cases) {
    Canvas canvas(5, 4);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    EXPECT_EQ(canvas.Picture(kBlack), c.picture);
    POINT now{};
    GetCurrentPositionEx(canvas.dc(), &now);
    EXPECT_EQ(now.x, c.to.x);
    EXPECT_EQ(now.y, c.to.y);
  }
}

// The dotted pen draws over 8 pixels as "###...##". The second pass draws a solid white pen in XOR
// mode over the same span, which inverts every covered pixel.
TEST(Shapes, DottedPenAndXorPen) {
  Canvas canvas(8, 1);
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(canvas.dc(), dot);
  // TRANSPARENT leaves the gaps between the dots as the canvas had them.
  SetBkMode(canvas.dc(), TRANSPARENT);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 8, 0);
  EXPECT_EQ(canvas.Picture(kBlack), "###...##\n");
  SelectObject(canvas.dc(), GetStockObject(WHITE_PEN));
  // A white pen under R2_XORPEN flips each pixel. Black pixels 0-2 and 6-7 turn white and the
  // white gap 3-5 turns black, which gives "...###..".
  SetROP2(canvas.dc(), R2_XORPEN);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 8, 0);
  EXPECT_EQ(canvas.Picture(kBlack), "...###..\n");
  SelectObject(canvas.dc(), old);
  DeleteObject(dot);
}

// Rectangle(0,0,4,4) covers rows and columns 0-3 only. The black pen outlines that square, and the
// red brush fills just the 2x2 inside it.
TEST(Shapes, RectanglesEndBeforeRightAndBottom) {
  Canvas canvas(5, 4);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), red);
  ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 4, 4));
  EXPECT_EQ(canvas.Picture(kBlack), "####.\n#..#.\n#..#.\n####.\n");
  EXPECT_EQ(canvas.Picture(RGB(255, 0, 0)), ".....\n.##..\n.##..\n.....\n");
  // This clears the first drawing, so the next picture holds only what the call without a pen
  // paints.
  canvas.Fill(kWhite);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 4, 4));  // without a pen, one pixel smaller
  EXPECT_EQ(canvas.Picture(RGB(255, 0, 0)), "###..\n###..\n###..\n.....\n");
  SelectObject(canvas.dc(), old);
  DeleteObject(red);
}

// The ink box of the filled ellipse must equal its bounding rectangle, with the right and bottom
// edges exclusive, while the pixel at the box's corner stays white and the centre is black.
TEST(Shapes, EllipseStaysInsideItsBox) {
  Canvas canvas(12, 10);
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(canvas.dc(), 1, 1, 11, 9));
  RECT ink = canvas.InkBox(kWhite);
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.top, 1);
  EXPECT_EQ(ink.right, 11);
  EXPECT_EQ(ink.bottom, 9);
  EXPECT_EQ(canvas.At(1, 1), kWhite);  // corners stay clear
  EXPECT_EQ(canvas.At(6, 5), kBlack);
}

// With NULL_PEN only the brush paints. The square with corners at 1 and 5 fills rows and columns
// 1-4, so its edges at 5 are left out, as with Rectangle.
TEST(Shapes, PolygonFillsItsInside) {
  Canvas canvas(6, 6);
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  const POINT square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  ASSERT_TRUE(Polygon(canvas.dc(), square, 4));
  EXPECT_EQ(canvas.Picture(kBlack), "......\n.####.\n.####.\n.####.\n.####.\n......\n");
}

// The focus rectangle is a one-pixel border with every other pixel set. A second identical call
// must bring back the all-white canvas, so the drawing undoes itself.
TEST(Shapes, FocusRectangleIsDottedAndUndoesItself) {
  Canvas canvas(6, 4);
  RECT r{0, 0, 6, 4};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  EXPECT_EQ(canvas.Picture(kBlack), "#.#.#.\n.....#\n#.....\n.#.#.#\n");
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  EXPECT_EQ(canvas.Picture(kWhite), "######\n######\n######\n######\n");
}

TEST(Shapes, FillsFramesAndInversion) {
  Canvas canvas(4, 3);
  RECT r{0, 0, 4, 3};
  // A system colour index plus one, passed in place of a brush handle, fills with that system
  // colour.
  ASSERT_TRUE(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(canvas.At(2, 1), GetSysColor(COLOR_BTNFACE));
  // FrameRect paints a one-pixel border inside r. On a 4x3 area this leaves only the middle two
  // pixels of row 1 in the face colour.
  ASSERT_TRUE(FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(canvas.Picture(kBlack), "####\n#..#\n####\n");
  RECT inner{1, 1, 3, 2};
  // Inverting turns each channel c of the face colour into 255 - c, as the expected value at (1,1)
  // shows.
  ASSERT_TRUE(InvertRect(canvas.dc(), &inner));
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(canvas.At(1, 1), RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face)));
}

// The gradient runs vertically from full red at row 0 to blue, over 256 rows, with each channel at
// about value*y/256. Row 255 gives a blue of 255*255/256, which rounds down to 254. Row 128 gives
// 127 for both red and blue.
TEST(Shapes, GradientRunsFromFirstToLastColour) {
  Canvas canvas(4, 256);
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {4, 256, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT mesh{0, 1};
  ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(3, 255), RGB(0, 0, 254));
  EXPECT_EQ(canvas.At(1, 128), RGB(127, 0, 127));
  // A mesh that names vertex 7, when only two vertices are given, must make the call fail.
  GRADIENT_RECT bad{0, 7};
  EXPECT_FALSE(GradientFill(canvas.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

// A sunken edge is two rings. The outer ring has shadow on the top and left and highlight on the
// bottom and right; the inner ring has dark shadow and light in the same places. BF_ADJUST shrinks
// r by both rings, two pixels per side, so left becomes 2 and bottom becomes 4.
TEST(Shapes, EdgesUseTheThreeDimensionalColours) {
  Canvas canvas(6, 6);
  RECT r{0, 0, 6, 6};
  ASSERT_TRUE(DrawEdge(canvas.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.At(4, 4), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 4);
}

TEST(Shapes, FrameControlGlyphsShowTheirState) {
  // The same canvas and rectangle are used for every call, so each draws over the last. Each check
  // reads a pixel that the latest call is expected to paint: the centre shows the state, and the
  // corner shows the frame or its absence.
  Canvas canvas(13, 13);
  RECT r{0, 0, 13, 13};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(canvas.At(0, 0), kWhite);  // outside the circle
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO));
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_WINDOW));
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE));
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_3DSHADOW));
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_EQ(canvas.At(12, 12), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_BTNFACE));
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
  EXPECT_EQ(canvas.At(6, 7), GetSysColor(COLOR_BTNTEXT));
}

// On a 2x2 canvas, x=2 is one past the right edge. SetPixel returns the colour it set inside the
// canvas and CLR_INVALID outside it, and GetPixel at -1 fails the same way.
TEST(Shapes, PixelsOutsideTheClipAreRefused) {
  Canvas canvas(2, 2);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(canvas.dc(), 2, 0, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
}

}  // namespace
