// Bitmaps and icons built into the program. The application registers each resource's
// bytes at start-up (a .bmp file image or a packed DIB for bitmaps, an .ico file image for
// icons); LoadBitmapA and LoadImageA without LR_LOADFROMFILE look them up by id or name.
// The window system, which owns icons and cursors, installs the loader that turns icon
// bytes into an HICON.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::gdi {

enum class ResourceKind { Bitmap, Icon, Cursor };

// Registers (or replaces) a resource by numeric id or by name (names compare without case).
void RegisterResource(ResourceKind kind, WORD id, std::vector<std::uint8_t> bytes);
void RegisterResource(ResourceKind kind, const std::string& name, std::vector<std::uint8_t> bytes);
// The bytes of a resource named as LoadImageA names it (MAKEINTRESOURCE id or a string),
// or null when none is registered.
const std::vector<std::uint8_t>* FindResourceBytes(ResourceKind kind, LPCSTR name);
// Forgets every registered resource (tests).
void ClearResources();

// Makes an icon or cursor handle from resource or file bytes; the window system installs
// it. Without one, LoadImageA for icons and cursors fails with ERROR_NOT_SUPPORTED.
using IconLoader = std::function<HANDLE(ResourceKind kind, const std::vector<std::uint8_t>& bytes, int cx, int cy,
                                        UINT flags)>;
void SetIconLoader(IconLoader loader);
IconLoader CurrentIconLoader();

}  // namespace platform::gdi
