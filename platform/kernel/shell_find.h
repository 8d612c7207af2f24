// Finding the program that opens a file. The desktop's associations live in XDG files
// (mimeapps.list, mimeinfo.cache and .desktop entries); the one setting the program
// knows, TAVELON_PAINT_PROGRAM, comes before them for bitmap files so a user (or a test)
// can choose an editor that stays until the picture is closed. The association files are
// read as regular files only (anything else is refused at once with a warning entry) and
// within bounds on a line and a file.
#pragma once

#include "platform/types/wintypes.h"

// FindExecutableA's results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Looks up the program for file (relative to directory when that is given and the file's
// path is relative): the paint-program setting for ".bmp" files, then the XDG default
// for the file's type (image/bmp; other types have none here). The result is an
// absolute program path, or the setting as given when it names no program on PATH, and
// fits in MAX_PATH characters. Returns a value above 32 on success, SE_ERR_FNF when the
// file does not exist, SE_ERR_NOASSOC (result empty) when nothing is associated.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
