// The header control's own state and the helpers its files share (items and order,
// geometry, mouse, painting). Internal to the window system.
#pragma once

#include <string>
#include <vector>

#include "platform/comctl/header_control.h"
#include "platform/user/controls/controls.h"

namespace platform::user {

struct HeaderEntry {
  int width = 0;
  std::string text;
  int fmt = HDF_LEFT;
  LPARAM lparam = 0;
  HBITMAP bitmap = nullptr;
  int image = 0;
};

// What the left button is doing: nothing, pressing an item (a click or the start of a
// drag), dragging an item to a new place, or tracking a divider.
enum class HeaderMouse { Idle, Press, Drag, Track };

struct HeaderState : ControlData {
  std::vector<HeaderEntry> items;
  std::vector<int> order;  // display position -> item index, always a permutation
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  HeaderMouse mouse = HeaderMouse::Idle;
  int item = -1;          // the pressed, dragged or tracked item
  bool over = true;       // a press: the pointer is still over the pressed item
  bool drag_refused = false;
  POINT down{};
  int start_width = 0;    // a track: the item's width when it began
};

HeaderState& HeaderOf(HWND hwnd);
bool ValidItem(const HeaderState& state, int index);
int PositionOf(const HeaderState& state, int index);

// WM_NOTIFY to the parent with an NMHEADERA; returns the parent's answer (0 without a
// parent). The header may be gone afterwards: callers check IsWindow before going on.
LRESULT NotifyHeader(HWND hwnd, UINT code, int item, int button, HDITEMA* pitem);
// NM_RCLICK and other plain codes.
LRESULT NotifyHeaderCode(HWND hwnd, UINT code);

// Items and order (header_control_items.cpp).
LRESULT InsertHeaderItem(HWND hwnd, int index, const HDITEMA* item);
LRESULT DeleteHeaderItem(HWND hwnd, int index);
LRESULT GetHeaderItem(HWND hwnd, int index, HDITEMA* item);
LRESULT SetHeaderItem(HWND hwnd, int index, const HDITEMA* item);
LRESULT GetOrderArray(HWND hwnd, int count, int* order);
LRESULT SetOrderArray(HWND hwnd, int count, const int* order);
LRESULT OrderToIndex(HWND hwnd, int position);
// Sets an item's width through HDM_SETITEMA, so the parent hears of it and a subclass can
// intercept it.
void SetHeaderItemWidth(HWND hwnd, int index, int width);
// Moves an item to a display position, the others keeping their relative order.
void MoveToPosition(HeaderState& state, int index, int position);

// Geometry (header_control_layout.cpp).
RECT HeaderItemRect(HWND hwnd, const HeaderState& state, int index);
int HeaderTotalWidth(const HeaderState& state);
LRESULT HeaderHitTest(HWND hwnd, HDHITTESTINFO* info);
// What is at a client point, asked with HDM_HITTEST so a subclass may answer.
HDHITTESTINFO HitAt(HWND hwnd, POINT p);
LRESULT HeaderLayout(HWND hwnd, HDLAYOUT* layout);
int HeaderHeight(HWND hwnd);
// The display position a dropped item goes to for a client x.
int DropPosition(const HeaderState& state, int x);

// Mouse (header_control_mouse.cpp): true when the message was handled.
bool HeaderMouseMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

// Painting (header_control_paint.cpp): into `dc` when given, else through BeginPaint.
void PaintHeader(HWND hwnd, HDC dc);

}  // namespace platform::user
