#include "platform/user/cursor_resources.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

using platform::display::PointerShape;

// Program cursor handles: a range of their own above the system cursors' ids (which are
// their handles) and the icon handles, one per resource id.
constexpr std::uintptr_t kHandleBase = 0x40000000u;

struct CursorTable {
  std::mutex mutex;
  std::map<WORD, PointerShape> shapes;
};

CursorTable& Table() {
  static auto* table = new CursorTable;
  return *table;
}

HCURSOR HandleOf(WORD id) { return reinterpret_cast<HCURSOR>(kHandleBase + (std::uintptr_t{id} << 1)); }

}  // namespace

void RegisterCursorResource(WORD id, PointerShape shape) {
  CursorTable& table = Table();
  std::lock_guard<std::mutex> hold(table.mutex);
  table.shapes[id] = shape;
}

void ClearCursorResources() {
  CursorTable& table = Table();
  std::lock_guard<std::mutex> hold(table.mutex);
  table.shapes.clear();
}

HCURSOR FindCursorResource(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;  // program cursors are named by id only
  auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  CursorTable& table = Table();
  std::lock_guard<std::mutex> hold(table.mutex);
  return table.shapes.count(id) ? HandleOf(id) : nullptr;
}

std::optional<PointerShape> CursorResourceShape(HCURSOR cursor) {
  auto value = reinterpret_cast<std::uintptr_t>(cursor);
  if (value < kHandleBase || (value - kHandleBase) % 2 != 0 || (value - kHandleBase) / 2 > 0xFFFFu) return std::nullopt;
  auto id = static_cast<WORD>((value - kHandleBase) / 2);
  CursorTable& table = Table();
  std::lock_guard<std::mutex> hold(table.mutex);
  auto it = table.shapes.find(id);
  if (it == table.shapes.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform::user
