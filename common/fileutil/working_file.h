// The files the program writes in its working folder: the log ("Tavelon.txt"), the trace
// dump ("test.txt"), the window image ("Test.bmp") and the paint program's "tmp" files.
// They are never opened through a symbolic link, so a link planted under such a name
// cannot make the program write, cut or replace some other file.
#pragma once

#include "platform/types/wintypes.h"

// CreateFileA without following a link in the last component. A symbolic link under the
// name is refused with the warning entry "%s is a symbolic link, not opened\n" and
// INVALID_HANDLE_VALUE (last error ERROR_STOPPED_ON_SYMLINK); other failures only set the
// last error.
HANDLE OpenWorkingFile(const char* name, DWORD access, DWORD share, DWORD creation);

// Removes what an earlier run left under the name, so that the file can be created anew
// (exclusively, CREATE_NEW). True when nothing is left there; false, with the warning
// above, when the name is a symbolic link (the link stays), or when the file cannot be
// removed.
bool RemoveWorkingFile(const char* name);
