/*
 * A process-wide clipboard kept in memory, with the platform's clipboard calls over it. One
 * Clipboard object guarded by one mutex holds a handle per format, the thread that opened it and
 * whether its data changed. A thread opens it, then empties, sets or gets data, then closes it;
 * closing after a change calls the change listener. Handles handed in are owned from then on:
 * replaced or emptied ones are freed, bitmaps through the releaser. ReplaceFromDesktop swaps in
 * the desktop's data without opening.
 */
#include "platform/clipboard/clipboard.h"

#include <map>
#include <mutex>

#include "platform/kernel/global_memory.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

namespace platform::clipboard {
namespace {

struct Clipboard {
  std::mutex lock;
  DWORD opener = 0;  // thread id, 0 while closed
  HWND owner = nullptr;
  // Set by EmptyClipboard and SetClipboardData, reported and cleared by CloseClipboard.
  bool changed = false;
  // The map owns its handles; they are freed through Release when replaced or cleared.
  std::map<UINT, HANDLE> formats;
  std::function<void(HANDLE)> release_bitmap;
  std::function<void()> on_change;
};

Clipboard& TheClipboard() {
  // Never deleted, so it stays usable while other statics are destroyed.
  static Clipboard* clipboard = new Clipboard;
  return *clipboard;
}

// Under the lock.
void Release(Clipboard& c, UINT format, HANDLE data) {
  // Null handles are skipped.
  if (!data) return;
  // Bitmaps are not freed with GlobalFree; with no releaser set, a bitmap handle is not freed
  // here.
  if (format == CF_BITMAP) {
    if (c.release_bitmap) c.release_bitmap(data);
    return;
  }
  GlobalFree(data);
}

void ReleaseAll(Clipboard& c) {
  for (auto& [format, data] : c.formats) Release(c, format, data);
  c.formats.clear();
}

bool OpenedByCaller(const Clipboard& c) {
  // Only the opening thread passes; any other caller, or a call while closed, gets
  // ERROR_CLIPBOARD_NOT_OPEN.
  if (c.opener != 0 && c.opener == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

void SetBitmapReleaser(std::function<void(HANDLE bitmap)> releaser) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  c.release_bitmap = std::move(releaser);
}

void SetChangeListener(std::function<void()> listener) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  c.on_change = std::move(listener);
}

void ReplaceFromDesktop(UINT format, HANDLE data) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  // Does not check the opener, so this replaces the data even while a thread has the clipboard
  // open. It leaves changed alone, so the listener is not called.
  ReleaseAll(c);
  // Null data leaves the clipboard empty.
  if (data) c.formats[format] = data;
  c.owner = nullptr;
}

bool HasFormat(UINT format) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  // Needs no open clipboard.
  return c.formats.count(format) != 0;
}

}  // namespace platform::clipboard

using platform::clipboard::TheClipboard;

BOOL OpenClipboard(HWND owner) {
  auto& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  DWORD me = GetCurrentThreadId();
  // The opening thread may open again; there is no count, so one CloseClipboard closes it.
  if (c.opener != 0 && c.opener != me) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Reopening replaces the recorded owner.
  c.opener = me;
  c.owner = owner;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!platform::clipboard::OpenedByCaller(c)) return FALSE;
  platform::clipboard::ReleaseAll(c);
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  auto& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!platform::clipboard::OpenedByCaller(c)) return nullptr;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto it = c.formats.find(format);
  // Setting the same handle again keeps it; a different handle frees the old one first.
  if (it != c.formats.end() && it->second != data) platform::clipboard::Release(c, format, it->second);
  c.formats[format] = data;
  c.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  auto& c = TheClipboard();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!platform::clipboard::OpenedByCaller(c)) return nullptr;
  auto it = c.formats.find(format);
  // The handle stays owned by the clipboard and is freed when replaced or emptied.
  return it == c.formats.end() ? nullptr : it->second;
}

// Needs no open clipboard, unlike GetClipboardData.
BOOL IsClipboardFormatAvailable(UINT format) { return platform::clipboard::HasFormat(format) ? TRUE : FALSE; }

BOOL CloseClipboard() {
  std::function<void()> notify;
  {
    auto& c = TheClipboard();
    std::lock_guard<std::mutex> hold(c.lock);
    if (!platform::clipboard::OpenedByCaller(c)) return FALSE;
    c.opener = 0;
    // The listener is copied under the lock and called after it is released.
    if (c.changed) notify = c.on_change;
    c.changed = false;
  }
  // Outside the lock: the listener reads the clipboard to serve the desktop.
  if (notify) notify();
  return TRUE;
}
