/*
 * Installs, at most once however many threads call it, the releaser the clipboard uses to free
 * bitmaps it owns, through DeleteObject.
 */
#include "platform/gdi/clipboard_bitmaps.h"

#include <mutex>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"

namespace platform::gdi {

void InstallClipboardBitmapReleaser() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::clipboard::SetBitmapReleaser([](HANDLE bitmap) { DeleteObject(static_cast<HGDIOBJ>(bitmap)); });
  });
}

}  // namespace platform::gdi
