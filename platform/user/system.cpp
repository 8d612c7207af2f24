// System metrics, the cursor and the beep: fixed metrics at 96 DPI, the screen size of
// the display backend, system and program cursors mapped to the backend's cursor shapes.
#include "platform/display/display.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/user/api_input.h"
#include "platform/user/api_paint.h"
#include "platform/user/cursor_resources.h"
#include "platform/user/metrics.h"
#include "platform/user/winuser_styles.h"

// Error set by LoadCursorA when the name matches neither a system cursor nor a program cursor.
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

namespace {

using platform::display::PointerShape;

// Pairs a system cursor id with the backend pointer shape shown for it. A system cursor's handle
// is its id, so SetCursor compares handles against these ids.
struct SystemCursor {
  ULONG_PTR id;
  PointerShape shape;
};

constexpr SystemCursor kCursors[] = {
    {32512, PointerShape::Arrow},   {32513, PointerShape::IBeam},   {32514, PointerShape::Wait},
    {32515, PointerShape::Cross},   {32516, PointerShape::UpArrow}, {32642, PointerShape::SizeNWSE},
    {32643, PointerShape::SizeNESW}, {32644, PointerShape::SizeWE}, {32645, PointerShape::SizeNS},
    {32646, PointerShape::SizeAll}, {32648, PointerShape::No},      {32649, PointerShape::Hand},
    {32650, PointerShape::AppStarting}, {32651, PointerShape::Help}};

// The cursor last passed to SetCursor; GetCursor returns it unchanged.
HCURSOR g_cursor = nullptr;

}  // namespace

// The system cursors (no instance), whose handle is the IDC_* id itself, or the program's
// registered cursors (the program's instance; other modules have no resources).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // The name is read as an integer, so a resource id carried in the pointer compares directly
  // against the table.
  auto id = reinterpret_cast<ULONG_PTR>(name);
  if (!instance) {
    for (const SystemCursor& c : kCursors) {
      if (c.id == id) return reinterpret_cast<HCURSOR>(id);
    }
  } else if (instance == GetModuleHandleA(nullptr)) {
    if (HCURSOR own = platform::user::FindCursorResource(name)) return own;
  }
  // Reached for an id not in the table with no instance, for any other module's instance, or when
  // the program has no cursor of that name.
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  // Shape resolution starts at Hidden, which is what a null cursor gives. A table match sets the
  // shape, and a program cursor's own shape overrides it. Any other non-null handle falls back to
  // Arrow. The backend is told only when the handle changes.
  PointerShape shape = PointerShape::Hidden;
  for (const SystemCursor& c : kCursors) {
    if (reinterpret_cast<HCURSOR>(c.id) == cursor) shape = c.shape;
  }
  if (auto own = platform::user::CursorResourceShape(cursor)) shape = *own;
  if (cursor && shape == PointerShape::Hidden) shape = PointerShape::Arrow;
  if (old != cursor) platform::display::Current().SetPointerShape(shape);
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

// The beep type is ignored: every call makes the backend's one beep and returns TRUE.
BOOL MessageBeep(UINT) {
  platform::display::Current().Beep();
  return TRUE;
}

// Any index not listed returns 0. SM_CYFULLSCREEN is the screen height less kCaptionHeight; the
// other screen metrics pass the backend's size through.
int GetSystemMetrics(int index) {
  using namespace platform::user;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return platform::display::Current().ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return platform::display::Current().ScreenSize().cy;
    case SM_CYFULLSCREEN: return platform::display::Current().ScreenSize().cy - kCaptionHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    // Every scroll bar width, height and thumb size share the single kScrollBarSize.
    case SM_CXHTHUMB: return kScrollBarSize;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrameWidth;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrameWidth;
    case SM_CXEDGE:
    case SM_CYEDGE: return kClientEdgeWidth;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return kIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON: return kSmallIconSize;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaptionButton;
    // These metrics are fixed numbers that do not follow the named layout constants.
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClickDistance;
    case SM_CXDRAG:
    case SM_CYDRAG: return kDragDistance;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}
