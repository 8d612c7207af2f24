/*
 * Keeps each live drop as an owned path list in a map keyed by its own address. MakeDrop creates
 * and registers one, DragQueryFileA reads it only after finding it there, and DragFinish erases
 * and frees it.
 */
#include "platform/afx/drop_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/user/api_windows.h"

struct HDROP__ {
  std::vector<std::string> paths;
};

namespace {

// Live drops by handle, so that a stale or made-up handle is answered, never followed.
std::map<HDROP, std::unique_ptr<HDROP__>>& Drops() {
  static std::map<HDROP, std::unique_ptr<HDROP__>> drops;
  return drops;
}

const HDROP__* Find(HDROP drop) {
  auto it = Drops().find(drop);
  return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  const HDROP__* found = Find(drop);
  if (!found) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(found->paths.size());
  if (index >= found->paths.size()) return 0;
  const std::string& path = found->paths[index];
  if (file && size > 0) {
    // Copies at most size - 1 characters so the NUL fits: a 10-character path with size 4 writes 3
    // characters and still returns 10.
    std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), copied);
    file[copied] = '\0';
  }
  return static_cast<UINT>(path.size());
}

void DragFinish(HDROP drop) { Drops().erase(drop); }

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  style = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<DWORD>(WS_EX_ACCEPTFILES));
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(style));
}

namespace platform::afx {

HDROP MakeDrop(std::vector<std::string> paths) {
  auto drop = std::make_unique<HDROP__>();
  drop->paths = std::move(paths);
  // The handle is the object's address, taken before the move; moving the unique_ptr keeps that
  // address.
  HDROP handle = drop.get();
  Drops().emplace(handle, std::move(drop));
  return handle;
}

}  // namespace platform::afx
