// The clipboard, kept in this process: one handle per format, owned by the clipboard once
// set (EmptyClipboard and replacing a format free it). The window system mirrors it to
// the desktop's CLIPBOARD selection through the hooks below.
#pragma once

#include <functional>

#include "platform/kernel/handles.h"

#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_DIB 8u

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// FALSE (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND owner);
// Frees every format's data and makes the opener the owner; FALSE unless open.
BOOL EmptyClipboard();
// Takes ownership of data for the format, freeing what the format held; returns data, or
// null (ERROR_CLIPBOARD_NOT_OPEN) unless the caller has the clipboard open. A null data
// handle (rendering on request) is not supported and is refused (ERROR_INVALID_PARAMETER).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The format's handle, still owned by the clipboard; null unless open or when absent.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// FALSE (ERROR_CLIPBOARD_NOT_OPEN) unless open. Tells the change listener when the
// contents changed while it was open.
BOOL CloseClipboard();

namespace platform::clipboard {

// Frees a handle the clipboard owns. Global-memory formats (CF_TEXT, CF_DIB) are freed
// with GlobalFree; a bitmap (CF_BITMAP) goes to the bitmap releaser, which the drawing
// layer sets (without one the handle is left alone).
void SetBitmapReleaser(std::function<void(HANDLE bitmap)> releaser);
// Called after CloseClipboard when the program changed the contents (the window system
// then takes the desktop selection). Null removes it.
void SetChangeListener(std::function<void()> listener);
// For the window system: replaces the contents with data from the desktop selection (the
// clipboard takes ownership), without calling the change listener.
void ReplaceFromDesktop(UINT format, HANDLE data);
// The formats present, for serving the desktop selection.
bool HasFormat(UINT format);

}  // namespace platform::clipboard
