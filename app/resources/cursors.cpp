// The program's own cursors. The extended header loads 149 over a column divider and 150
// over the divider of a zero-width column; both are horizontal resize pointers, since the
// display offers no split pointer of its own.
#include "app/resources/register_resources.h"
#include "platform/user/cursor_resources.h"

namespace app::resources {

namespace {

constexpr WORD kDividerCursor = 149;
constexpr WORD kOpenDividerCursor = 150;

}  // namespace

void RegisterCursors() {
  using platform::display::PointerShape;
  platform::user::RegisterCursorResource(kDividerCursor, PointerShape::SizeWE);
  platform::user::RegisterCursorResource(kOpenDividerCursor, PointerShape::SizeWE);
}

}  // namespace app::resources
