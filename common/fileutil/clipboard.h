// Putting text or a bitmap on the clipboard (the screen dump's copy).
#pragma once

#include "platform/types/wintypes.h"

class CString;

// Copies the text with its NUL into a global block set as CF_TEXT. 1 when it is on the
// clipboard, 0 when the clipboard could not take it (the block is then freed).
int CopyTextToClipboard(const char* text);
int CopyTextToClipboard(const CString& text);
// Sets the bitmap as CF_BITMAP; the clipboard then owns the handle and the caller must not
// delete it. 0 when the clipboard cannot be opened or refuses it (the caller keeps it).
int CopyBitmapToClipboard(HBITMAP bitmap);
