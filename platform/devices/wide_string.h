// UTF-16 strings as the device calls return them, and their conversion to the program's
// 8-bit code page. Wide strings here are char16_t, as on the original platform; the
// program's own code page is Windows-1252 (Latin-1 with the 0x80-0x9F printables).
#pragma once

#include <string>
#include <string_view>

#include "platform/types/wintypes.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_1252 1252u

namespace platform::devices {

// UTF-8 (as sysfs holds USB strings) to UTF-16; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace platform::devices

// Converts UTF-16 to Windows-1252 (CP_ACP, CP_THREAD_ACP or 1252; others fail with
// ERROR_INVALID_PARAMETER). wide_length -1 converts up to and including the NUL. Returns
// the bytes written, or the bytes needed when out_size is 0. Characters outside the code
// page become default_char ('?' when null) and set *used_default. When out is too small
// the call fails with ERROR_INSUFFICIENT_BUFFER, but out still holds as much as fits,
// NUL-terminated, so a caller that ignores the result never reads past its buffer.
int WideCharToMultiByte(UINT code_page, DWORD flags, const char16_t* wide, int wide_length, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default);
