// Bitmaps given to the clipboard (CF_BITMAP) become the clipboard's: it frees the one it
// holds when it is emptied or the format is replaced, through the releaser installed
// here. Every bitmap creation installs it (once), so it is in place before any bitmap
// can reach the clipboard.
#pragma once

namespace platform::gdi {

void InstallClipboardBitmapReleaser();

}  // namespace platform::gdi
