// FooButton: the program's push button. Attached to a dialog's button item it makes the
// item owner-drawn and draws it as one of twelve types (see SetType), with an optional
// bitmap, text in one of four styles, hover tracking, check and radio behaviour with named
// groups, a drop-down arrow or a split drop part, and a hyperlink look.
//
// Buttons of one group act as radio buttons: checking one unchecks the others. Groups are
// kept by name for the whole program and hold the members' window handles (the window
// system never reuses a handle, so a member that is gone is simply skipped).
#pragma once

#include "platform/afx/afxwin.h"

class CEnBitmap;

class FooButton : public CButton {
  DECLARE_DYNAMIC(FooButton)

 public:
  // Button types.
  enum : UINT {
    kFrameless = 0,
    kPush = 1,
    kHotPush = 2,
    kDropArrow = 3,
    kHotDropArrow = 4,
    kSplit = 5,
    kHotSplit = 6,
    kCheckPush = 7,
    kHotCheckPush = 8,
    kCheckBox = 9,
    kRadio = 10,
    kHyperlink = 11,
  };
  // Text styles: none, left-aligned single line, centred single line, word-wrapped.
  enum : UINT { kNoText = 0, kTextLeft = 1, kTextCentred = 2, kTextMultiLine = 3 };
  // Focus marks: none, a focus rectangle, a focus rectangle and the default-button frame.
  enum : UINT { kNoFocusMark = 0, kFocusRect = 1, kFocusRectAndDefault = 2 };

  FooButton();
  ~FooButton() override;

  // Each setter but SetCaptionColor redraws the button when its window exists.
  void SetType(UINT type);
  void SetTextStyle(UINT style);
  void SetCaptionColor(COLORREF colour);
  void SetFocusMark(UINT mark);
  // A bitmap resource (0: none) and its transparent colour.
  void SetBitmap(UINT id, COLORREF mask);
  void SetCheck(bool check);
  bool GetCheck() const { return m_bChecked; }
  UINT GetType() const { return m_nType; }
  UINT GetFocusMark() const { return m_nFocusMark; }
  bool HasGradient() const { return m_bGradient; }
  void Enable(bool enable);

  // A button is in at most one group; joining one leaves the last. False for an empty name.
  bool AddToGroup(CString name);
  bool LeaveGroup();

  // Shows the menu below the button for its parent; the chosen command, 0 for none.
  UINT TrackDropMenu(CMenu* menu);
  // Split types: shows the drop part released again.
  void ReleaseDropPart();

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  // Drawing steps, in the order DrawItem takes them.
  void DrawFrame(CDC* pDC, const CRect& item, const CRect& client, bool selected, bool disabled);
  void DrawPressedDropPart(CDC* pDC, const CRect& item);
  // Each gives the right edge the next steps start from.
  int DrawButtonBitmap(CDC* pDC, const CRect& client, bool selected, bool disabled);
  int DrawCheckGlyph(CDC* pDC, const CRect& item, int left, bool selected, bool disabled);
  void DrawDropArrow(CDC* pDC, const CRect& client, bool selected, bool disabled);
  int DrawCaption(CDC* pDC, const CRect& client, int left, bool selected, bool disabled);
  void DrawDefaultFrame(CDC* pDC, const CRect& item, bool selected);
  // Pressed-in look of the bitmap and text: not for check glyph, frameless or hyperlink
  // types, nor while the drop part is pressed.
  bool MovesWhenPushed() const;
  UINT TextFormat() const;

  // The bitmap drawn in the button's colours as a disabled image.
  static void DrawEmbossed(CDC* pDC, CBitmap& bitmap, int x, int y, int width, int height);
  // The bitmap drawn with every pixel of the mask colour left out.
  static void DrawTransparent(CDC* pDC, CBitmap& bitmap, int x, int y, int width, int height, COLORREF mask,
                              CPalette* palette = nullptr);
  // A rectangle filled with a gradient from the first colour (top or left) to the second.
  static void GradientFillRect(CDC* pDC, const CRect& rect, COLORREF first, COLORREF second, bool vertical);

  UINT m_nType = kPush;
  UINT m_nTextStyle = kTextCentred;
  UINT m_nFocusMark = kNoFocusMark;
  COLORREF m_crText = 0;
  BOOL m_bHovering = FALSE;
  UINT m_nBitmapId = 0;
  bool m_bTextCentred = false;
  bool m_bTextMultiLine = false;
  bool m_bChecked = false;
  bool m_bTextShown = false;
  bool m_bDropArrow = false;
  bool m_bSplitDrop = false;
  bool m_bDropPressed = false;
  bool m_bFrameless = false;
  bool m_bHotTracking = false;
  bool m_bHyperlink = false;
  bool m_bGradient = false;  // no operation sets it; owners that want it derive
  COLORREF m_crMask = RGB(255, 0, 255);
  bool m_bDefaultStyle = false;
  CString m_sGroup;
};
