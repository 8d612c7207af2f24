// The user's locale as the program asks for it. The process runs in the C locale, whose
// dates COleDateTime reads and writes as "MM/dd/yyyy"; the short date picture and the
// date separator given here are that form, so a picture-driven caller agrees with it.
#pragma once

#include "platform/types/wintypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define LOCALE_SDATE 0x001Du       // the date separator
#define LOCALE_SSHORTDATE 0x001Fu  // the short date picture (d, M and y fields)

// Copies the value with its terminator into data and returns the characters written,
// terminator included; with size 0 only returns the size needed. 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small, ERROR_INVALID_FLAGS for a type
// that is not served, ERROR_INVALID_PARAMETER for a null buffer with a size. Every locale
// id gets the user's values.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
