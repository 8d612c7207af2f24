// FooButton's drawing: frame, bitmap, check glyph, drop arrow, text, focus rectangle and
// default-button frame, in that order, into the DC the window system hands over.
#include <cmath>

#include "common/log/log.h"
#include "mfcctrls/enbitmap/enbitmap.h"
#include "mfcctrls/foobutton/foobutton.h"
#include "mfcctrls/foobutton/foobutton_shared.h"

namespace {

// Gradient faces: white to a light blue-grey, or to a light grey while hovered.
constexpr COLORREF kGradientTop = RGB(255, 255, 255);
constexpr COLORREF kGradientBottom = RGB(200, 200, 216);
constexpr COLORREF kGradientHoverBottom = RGB(220, 220, 220);
constexpr COLORREF kHyperlinkColour = RGB(0, 0, 224);
// Raster operation "where the source is black, the brush; elsewhere the destination".
constexpr DWORD kPatternWhereSourceBlack = 0x00B8074Au;
// Distance within which colours that shrinking blended into the mask colour snap back.
constexpr int kMaskSnapTolerance = 10;
// Room kept free around a bitmap that is shrunk to fit.
constexpr int kBitmapMargin = 8;

}  // namespace

// Draws the steps in a fixed order, and the order matters. The left edge returned by the bitmap
// and the check glyph is where the caption starts. The right edge returned by the caption bounds
// the focus rectangle. The default frame comes last so nothing paints over it.
void FooButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  ASSERT(lpDrawItemStruct != nullptr);
  if (!lpDrawItemStruct) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  ASSERT(pDC != nullptr);
  if (!pDC) return;
  const CRect item(lpDrawItemStruct->rcItem);
  CRect client;
  GetClientRect(&client);
  const UINT state = lpDrawItemStruct->itemState;
  const bool selected = (state & ODS_SELECTED) != 0;
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool focused = (state & ODS_FOCUS) != 0;
  const bool glyph = m_nType == kCheckBox || m_nType == kRadio;

  // Check-box and radio types have no button frame, only their glyph.
  if (!glyph) DrawFrame(pDC, item, client, selected, disabled);
  int left = DrawButtonBitmap(pDC, client, selected, disabled);
  if (glyph) left = DrawCheckGlyph(pDC, item, left, selected, disabled);
  DrawDropArrow(pDC, client, selected, disabled);
  const int text_right = DrawCaption(pDC, client, left, selected, disabled);

  // Frameless and hot-tracking types never get a focus rectangle, whatever their focus mark is set
  // to.
  if (!m_bFrameless && !m_bHotTracking && m_nFocusMark != kNoFocusMark && focused) {
    CRect focus(left + 4, client.top + 4, text_right - 4, client.bottom - 4);
    pDC->DrawFocusRect(&focus);
  }
  const bool push_kind = m_nType == kPush || m_nType == kDropArrow || m_nType == kSplit;
  // The default frame needs a plain push, drop-arrow or split type that was subclassed from a
  // button with a type style set.
  if (push_kind && m_nFocusMark == kFocusRectAndDefault && focused && m_bDefaultStyle) {
    DrawDefaultFrame(pDC, item, selected);
  }
}

void FooButton::DrawFrame(CDC* pDC, const CRect& item, const CRect& client, bool selected, bool disabled) {
  if (m_bFrameless || m_bHyperlink) return;
  // A hot-tracking button that is checked, or has a gradient, takes the normal framed path below.
  if (m_bHotTracking && !m_bChecked && !m_bGradient) {
    // Flat until the mouse is over it.
    if (!m_bHovering) return;
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    COLORREF light = ::GetSysColor(COLOR_3DHILIGHT), dark = ::GetSysColor(COLOR_3DSHADOW);
    pDC->Draw3dRect(&client, selected ? dark : light, selected ? light : dark);
    if (m_bDropPressed) DrawPressedDropPart(pDC, item);
    return;
  }
  UINT look = DFCS_BUTTONPUSH;
  if (m_bChecked) {
    look |= DFCS_CHECKED;
  } else if (selected && !m_bSplitDrop) {
    look |= DFCS_PUSHED;
  }
  if (disabled) look |= DFCS_INACTIVE;
  CRect frame = item;
  pDC->DrawFrameControl(&frame, DFC_BUTTON, look);
  if (m_bGradient) {
    // The face is inset one pixel at the top and left and two at the right and bottom, so the
    // frame's edges stay visible around the gradient.
    CRect face(item.left + 1, item.top + 1, item.right - 2, item.bottom - 2);
    GradientFillRect(pDC, face, kGradientTop, m_bHovering ? kGradientHoverBottom : kGradientBottom, true);
  }
  if (m_bDropPressed) DrawPressedDropPart(pDC, item);
}

void FooButton::DrawPressedDropPart(CDC* pDC, const CRect& item) {
  // The part covers the 14 rightmost pixels and stops one pixel short of the bottom edge.
  CRect part(item.right - 14, item.top, item.right, item.bottom - 1);
  pDC->DrawFrameControl(&part, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
}

bool FooButton::MovesWhenPushed() const {
  return m_nType != kCheckBox && m_nType != kRadio && !m_bFrameless && !m_bHyperlink && !m_bDropPressed;
}

int FooButton::DrawButtonBitmap(CDC* pDC, const CRect& client, bool selected, bool disabled) {
  // Returning 0 lets the glyph and the caption start at the left edge.
  if (m_nBitmapId == 0) return 0;
  CEnBitmap bitmap(RGB(255, 255, 255));
  if (!bitmap.LoadBitmap(m_nBitmapId)) return 0;
  int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  ASSERT(width >= 1 && height >= 1);
  if (width < 1 || height < 1) return 0;

  // The scale fits the bitmap into the client area less kBitmapMargin. For example, a 32×32 bitmap
  // in a 40×24 button gives sx = 1.0 and sy = 0.5, so scale = 0.5 and the bitmap is drawn 16×16. A
  // scale of 1 or more leaves the bitmap at its own size, so bitmaps are only ever shrunk.
  const double sx = static_cast<double>(client.Width() - kBitmapMargin) / width;
  const double sy = static_cast<double>(client.Height() - kBitmapMargin) / height;
  const double scale = sx < sy ? sx : sy;
  // A button of kBitmapMargin pixels or less leaves no room to scale into: the bitmap is
  // drawn as it is (clipped by the button) rather than scaled by a factor of zero or less.
  if (scale > 0.0 && scale < 1.0) {
    LOG_T("%i remapped %f\n", m_nBitmapId, scale);
    bitmap.ScaleBy(scale);
    // The snap runs after the scaling, because shrinking blends edge pixels into near-mask colours
    // that the exact-match mask in DrawTransparent would otherwise leave visible.
    bitmap.SnapNearColor(m_crMask, kMaskSnapTolerance, m_crMask);
    width = bitmap.GetWidth();
    height = bitmap.GetHeight();
  }

  const bool glyph = m_nType == kCheckBox || m_nType == kRadio;
  // The bitmap is centred only when it is the button's only content. Otherwise it sits 5 pixels
  // from the left, with the glyph or the text to its right.
  int x = !m_bTextShown && !glyph ? (client.right - width) / 2 : 5;
  int y = (client.bottom - height) / 2;
  // The right edge is taken before the one-pixel pushed offset, so the glyph and the text do not
  // move when the button is pressed.
  const int right = x + width;
  if (selected && MovesWhenPushed()) {
    ++x;
    ++y;
  }
  if (disabled) {
    DrawEmbossed(pDC, bitmap, x, y, width, height);
  } else {
    DrawTransparent(pDC, bitmap, x, y, width, height, m_crMask);
  }
  return right;
}

void FooButton::DrawEmbossed(CDC* pDC, CBitmap& bitmap, int x, int y, int width, int height) {
  ASSERT(width >= 1 && height >= 1);
  if (width < 1 || height < 1) return;
  // A black-and-white copy: dark pixels black, light ones white.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } mono_info{};
  mono_info.header.biSize = sizeof(BITMAPINFOHEADER);
  mono_info.header.biWidth = width;
  mono_info.header.biHeight = height;
  mono_info.header.biPlanes = 1;
  mono_info.header.biBitCount = 1;
  mono_info.header.biCompression = BI_RGB;
  mono_info.colors[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  // Colour table entry 0 stays zero (black) and entry 1 is white.
  HBITMAP mono = ::CreateDIBSection(pDC->GetSafeHdc(), reinterpret_cast<BITMAPINFO*>(&mono_info), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  if (!mono) return;
  CDC image_dc, mono_dc;
  if (image_dc.CreateCompatibleDC(pDC) && mono_dc.CreateCompatibleDC(pDC)) {
    CBitmap* old_image = image_dc.SelectObject(&bitmap);
    HGDIOBJ old_mono = mono_dc.SelectObject(mono);
    // Blitting colour into this one-bit copy gives the black-and-white copy described above.
    mono_dc.BitBlt(0, 0, width, height, &image_dc, 0, 0, SRCCOPY);

    CRect place(x, y, x + width, y + height);
    // The bitmap's area is cleared to the button face first, so only the two brushes show where
    // the copy is black.
    pDC->FillRect(&place, CBrush::FromHandle(::GetSysColorBrush(COLOR_BTNFACE)));
    // The copy is read as black and white whatever colours earlier steps left in the DC.
    COLORREF old_text = pDC->SetTextColor(RGB(0, 0, 0));
    COLORREF old_back = pDC->SetBkColor(RGB(255, 255, 255));
    CBrush highlight(::GetSysColor(COLOR_3DHILIGHT)), shadow(::GetSysColor(COLOR_3DSHADOW));
    CBrush* old_brush = pDC->SelectObject(&highlight);
    // The highlight is laid one pixel down and to the right, and the shadow is then laid over it
    // at the bitmap's own position. The highlight therefore shows only along the bottom and right
    // edges of dark shapes, which gives the etched disabled look.
    pDC->BitBlt(x + 1, y + 1, width, height, &mono_dc, 0, 0, kPatternWhereSourceBlack);
    pDC->SelectObject(&shadow);
    pDC->BitBlt(x, y, width, height, &mono_dc, 0, 0, kPatternWhereSourceBlack);
    pDC->SelectObject(old_brush);
    pDC->SetTextColor(old_text);
    pDC->SetBkColor(old_back);

    mono_dc.SelectObject(old_mono);
    image_dc.SelectObject(old_image);
  }
  ::DeleteObject(mono);
}

void FooButton::DrawTransparent(CDC* pDC, CBitmap& bitmap, int x, int y, int width, int height, COLORREF mask,
                                CPalette* palette) {
  // The palette is selected and realised only on palette devices. It is not restored afterwards.
  if (palette && (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE)) {
    pDC->SelectPalette(palette, FALSE);
    pDC->RealizePalette();
  }
  CDC image_dc, copy_dc, mask_dc;
  CBitmap copy, mask_bitmap;
  // If any DC or bitmap cannot be created, nothing is drawn. The objects already created are
  // released by their destructors.
  if (!image_dc.CreateCompatibleDC(pDC) || !copy_dc.CreateCompatibleDC(pDC) || !mask_dc.CreateCompatibleDC(pDC) ||
      !copy.CreateCompatibleBitmap(pDC, width, height) || !mask_bitmap.CreateBitmap(width, height, 1, 1, nullptr)) {
    return;
  }
  CBitmap* old_image = image_dc.SelectObject(&bitmap);
  CBitmap* old_copy = copy_dc.SelectObject(&copy);
  CBitmap* old_mask = mask_dc.SelectObject(&mask_bitmap);
  copy_dc.BitBlt(0, 0, width, height, &image_dc, 0, 0, SRCCOPY);
  // Mask bit 1 where the pixel has the mask colour.
  image_dc.SetBkColor(mask);
  // In a colour-to-monochrome blit, pixels equal to the source DC's background colour become 1.
  // With the background set to mask, the mask bitmap is 1 exactly where the image has the mask
  // colour.
  mask_dc.BitBlt(0, 0, width, height, &image_dc, 0, 0, SRCCOPY);
  // Masked pixels of the copy black ...
  copy_dc.SetBkColor(RGB(0, 0, 0));
  copy_dc.SetTextColor(RGB(255, 255, 255));
  // In a monochrome-to-colour blit, bits of 1 take the background colour (black) and bits of 0
  // take the text colour (white). ANDing with that result blacks out the masked pixels and leaves
  // the others unchanged.
  copy_dc.BitBlt(0, 0, width, height, &mask_dc, 0, 0, SRCAND);
  // ... the rest of the destination black, then the copy laid in.
  COLORREF old_back = pDC->SetBkColor(RGB(255, 255, 255));
  COLORREF old_text = pDC->SetTextColor(RGB(0, 0, 0));
  // With the background white and the text black, the destination is kept where the mask is 1 and
  // cleared where the image will go. The SRCPAINT that follows ORs the copy into those cleared
  // pixels.
  pDC->BitBlt(x, y, width, height, &mask_dc, 0, 0, SRCAND);
  pDC->BitBlt(x, y, width, height, &copy_dc, 0, 0, SRCPAINT);
  pDC->SetBkColor(old_back);
  pDC->SetTextColor(old_text);
  // Every DC gets its old bitmap back before the destructors run, because selected bitmaps cannot
  // be deleted.
  mask_dc.SelectObject(old_mask);
  copy_dc.SelectObject(old_copy);
  image_dc.SelectObject(old_image);
}

int FooButton::DrawCheckGlyph(CDC* pDC, const CRect& item, int left, bool selected, bool disabled) {
  // After a bitmap the glyph leaves a 5-pixel gap. Without a bitmap it starts at the left edge.
  if (left) left += 5;
  const int size = ::GetSystemMetrics(SM_CXSIZE) - 5;
  // The glyph is centred vertically in the item rectangle.
  const int top = item.top + (item.Height() - size) / 2;
  CRect glyph(left, top, left + size, top + size);
  UINT look = m_nType == kCheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
  if (m_bChecked) look |= DFCS_CHECKED;
  if (selected) look |= DFCS_PUSHED;
  if (disabled) look |= DFCS_INACTIVE;
  pDC->DrawFrameControl(&glyph, DFC_BUTTON, look);
  return glyph.right;
}

void FooButton::DrawDropArrow(CDC* pDC, const CRect& client, bool selected, bool disabled) {
  if (!m_bDropArrow && !m_bSplitDrop) return;
  CPen pen(PS_INSIDEFRAME, 1, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  CPen* old_pen = pDC->SelectObject(&pen);
  // The arrow moves one pixel down and right while the button or its drop part is pressed,
  // matching the pushed look of the frame.
  const int offset = selected || m_bDropPressed ? 1 : 0;
  const int x = client.right - 10 + offset, y = client.bottom - 8 + offset;
  // Rows of 5, 3 and 1 pixels: lines leave out their end point.
  for (int row = 0; row < 3; ++row) {
    pDC->MoveTo(x + row, y + row);
    pDC->LineTo(x + 5 - row, y + row);
  }
  pDC->SelectObject(old_pen);
  // The separator is drawn only while the drop part is not pressed, because a pressed part has its
  // own frame from DrawPressedDropPart.
  if (m_bSplitDrop && !m_bDropPressed) {
    CRect separator(client.right - 15, client.top + 3, client.right - 13, client.bottom - 3);
    pDC->DrawEdge(&separator, BDR_SUNKENOUTER, BF_RECT);
  }
}

UINT FooButton::TextFormat() const {
  // Multi-line text breaks at words and takes its width from the client rectangle. Vertical
  // centring is done by DrawCaption, which positions the text itself.
  if (m_bTextMultiLine) return DT_WORDBREAK | DT_VCENTER | DT_WORD_ELLIPSIS;
  return DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_bTextCentred ? DT_CENTER : DT_LEFT);
}

int FooButton::DrawCaption(CDC* pDC, const CRect& client, int left, bool selected, bool disabled) {
  if (!m_bTextShown) return 0;
  if (!m_bTextCentred) left += 5;
  // Room is kept on the right for the drop arrow (6 pixels) or the split part (12 pixels).
  const int right = client.right - (m_bDropArrow ? 6 : m_bSplitDrop ? 12 : 0);
  // When the text has no room, the right edge is still returned, so the focus rectangle keeps its
  // bound.
  if (right - left <= 0) return right;

  CString text;
  GetWindowText(text);
  const UINT format = TextFormat();
  CRect measured = client;
  // The measurement uses the client width, so wrapped text is measured at the width it may take.
  pDC->DrawText(text, &measured, format | DT_CALCRECT);
  CRect place(left, 0, right, 0);
  const int available = right - left;
  // Centred text is narrowed to its measured width, centred in the available room. For example,
  // with left 0, right 100 and a measured width of 60, the text is placed from 20 to 80. Text
  // wider than the room keeps the full width and is cut with an ellipsis.
  if (m_bTextCentred && available > measured.Width()) place.DeflateRect((available - measured.Width()) / 2, 0);
  // The text is centred vertically by its measured height, so multi-line text is centred too.
  place.top = (client.Height() - measured.Height()) / 2;
  place.bottom = place.top + measured.Height();
  if (selected && MovesWhenPushed()) place.OffsetRect(1, 1);

  pDC->SetBkMode(TRANSPARENT);
  pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
  pDC->SetTextColor(m_bHyperlink ? kHyperlinkColour : m_crText);
  CFont underlined;
  CFont* old_font = nullptr;
  if (m_bHyperlink) {
    // A button that never got a font takes the dialog font, as the window system draws it.
    CFont* font = GetFont();
    HGDIOBJ source = font ? font->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT);
    LOGFONT logfont{};
    if (source && ::GetObjectA(source, sizeof(logfont), &logfont)) {
      logfont.lfUnderline = 1;
      if (underlined.CreateFontIndirect(&logfont)) old_font = pDC->SelectObject(&underlined);
    }
  }
  if (disabled) {
    // Disabled text is drawn twice: first in the highlight colour one pixel down and right, then
    // in grey text at its own place, giving an etched look.
    CRect raised = place;
    raised.OffsetRect(1, 1);
    pDC->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    pDC->DrawTextEx(text, &raised, format, nullptr);
    pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  }
  pDC->DrawTextEx(text, &place, format, nullptr);
  // The original font is reselected before the underlined font goes out of scope and is destroyed.
  if (old_font) pDC->SelectObject(old_font);
  return right;
}

void FooButton::DrawDefaultFrame(CDC* pDC, const CRect& item, bool selected) {
  CBrush frame(::GetSysColor(COLOR_3DDKSHADOW));
  if (selected) {
    // When pressed, a dark frame is drawn one pixel up and to the left of the item. The item's own
    // frame below is drawn in either case.
    CRect outer(item.left - 1, item.top - 1, item.right - 1, item.bottom - 1);
    pDC->FrameRect(&outer, &frame);
  } else {
    struct Path {
      int colour;
      POINT points[3];
    };
    // Each path is an L of two lines. The first is a dark shadow along the right and bottom edges,
    // the second a highlight along the top and left, and the third a shadow one pixel inside the
    // right and bottom.
    const Path paths[] = {
        {COLOR_3DDKSHADOW, {{item.right - 2, item.top + 1}, {item.right - 2, item.bottom - 2}, {item.left, item.bottom - 2}}},
        {COLOR_3DHILIGHT, {{item.right - 3, item.top + 1}, {item.left + 1, item.top + 1}, {item.left + 1, item.bottom - 2}}},
        {COLOR_3DSHADOW, {{item.right - 3, item.top + 2}, {item.right - 3, item.bottom - 3}, {item.left + 1, item.bottom - 3}}},
    };
    for (const Path& path : paths) {
      CPen pen(PS_SOLID, 1, ::GetSysColor(path.colour));
      CPen* old_pen = pDC->SelectObject(&pen);
      pDC->MoveTo(path.points[0]);
      pDC->LineTo(path.points[1]);
      pDC->LineTo(path.points[2]);
      pDC->SelectObject(old_pen);
    }
  }
  CRect item_rect = item;
  pDC->FrameRect(&item_rect, &frame);
}

void FooButton::GradientFillRect(CDC* pDC, const CRect& rect, COLORREF first, COLORREF second, bool vertical) {
  // The gradient routine is called only when GradientEntry returns a function. Otherwise the bands
  // below are drawn.
  if (foobutton::GradientFillProc entry = foobutton::GradientEntry()) {
    // TRIVERTEX holds 16-bit channels, so each 8-bit channel is shifted up 8 bits; for example,
    // 200 becomes 51200.
    TRIVERTEX corners[2] = {
        {rect.left, rect.top, static_cast<COLOR16>(GetRValue(first) << 8), static_cast<COLOR16>(GetGValue(first) << 8),
         static_cast<COLOR16>(GetBValue(first) << 8), 0},
        {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(second) << 8),
         static_cast<COLOR16>(GetGValue(second) << 8), static_cast<COLOR16>(GetBValue(second) << 8), 0},
    };
    GRADIENT_RECT mesh{0, 1};
    entry(pDC->GetSafeHdc(), corners, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    return;
  }
  // Without the library: 255 bands of solid colour.
  const float step = static_cast<float>(vertical ? rect.Height() : rect.Width()) / 255.0f;
  // Linear interpolation, truncated toward zero. The last band, 254, stops just short of the
  // second colour; for example, from 255 to 200 it gives 255 + (int)(-54.8) = 201.
  auto channel = [](int from, int to, int band) { return from + static_cast<int>((to - from) * band / 255.0); };
  for (int band = 0; band < 255; ++band) {
    const int start = static_cast<int>(band * step), end = static_cast<int>((band + 1) * step);
    const COLORREF colour = RGB(channel(GetRValue(first), GetRValue(second), band),
                                channel(GetGValue(first), GetGValue(second), band),
                                channel(GetBValue(first), GetBValue(second), band));
    if (vertical) {
      pDC->FillSolidRect(rect.left, rect.top + start, rect.Width(), end - start, colour);
    } else {
      pDC->FillSolidRect(rect.left + start, rect.top, end - start, rect.Height(), colour);
    }
  }
}
