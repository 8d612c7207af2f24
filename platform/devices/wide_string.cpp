/*
 * Converts text between UTF-8, UTF-16 and Windows-1252. Utf8ToUtf16 decodes UTF-8 into char16_t
 * strings. WideCharToMultiByte, a global function with the Windows signature, maps UTF-16 to
 * single bytes through the private ToCp1252. The conversion builds the whole result first and only
 * then compares it with the caller's buffer, so a size query (out_size 0) and the real call count
 * the same bytes.
 */
#include "platform/devices/wide_string.h"

#include <string>

#include "platform/kernel/handles.h"

namespace platform::devices {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // extra is how many continuation bytes the lead byte announces: 0 for ASCII, 1 for 110xxxxx, 2
    // for 1110xxxx, 3 for 11110xxx, and -1 for a stray continuation byte or any other lead.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    // The whole sequence must fit inside the text, so a lead byte near the end whose continuation
    // bytes are cut off is invalid.
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (valid && (code < kMinimum[extra < 0 ? 0 : extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    // Only one byte is consumed on error, so each bad byte yields one U+FFFD and decoding resumes
    // at the next byte: "\xC3(" gives U+FFFD then '('.
    if (!valid) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // Characters above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 where the code page leaves a byte undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The byte of a character in Windows-1252, or -1.
int ToCp1252(char16_t c) {
  // ASCII and 0xA0-0xFF have the same values in Windows-1252 and UTF-16.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) return 0x80 + i;
  }
  // Undefined bytes map to the same code points, so they travel unchanged.
  if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] == 0) return c;
  return -1;
}

}  // namespace

}  // namespace platform::devices

int WideCharToMultiByte(UINT code_page, DWORD, const char16_t* wide, int wide_length, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default) {
  // CP_OEMCP is rejected as well; every accepted code page converts as Windows-1252.
  if (code_page != CP_ACP && code_page != CP_THREAD_ACP && code_page != CP_1252) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // These are rejected before anything is written: a null input, a length of 0 or below -1, and a
  // positive size without a buffer.
  if (!wide || wide_length == 0 || wide_length < -1 || out_size < 0 || (out_size > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = 0;
  if (wide_length == -1) {
    while (wide[length]) ++length;
    ++length;  // the NUL travels too
  } else {
    length = static_cast<size_t>(wide_length);
  }
  // Only the first character of default_char is used.
  char fallback = default_char ? *default_char : '?';
  if (used_default) *used_default = FALSE;
  std::string converted;
  converted.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    int byte = platform::devices::ToCp1252(wide[i]);
    if (byte < 0) {
      if (used_default) *used_default = TRUE;
      // A surrogate pair is one character, so it becomes one default character.
      if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) ++i;
      converted.push_back(fallback);
    } else {
      converted.push_back(static_cast<char>(byte));
    }
  }
  // A size query leaves out untouched, and its count includes the NUL when wide_length was -1.
  if (out_size == 0) return static_cast<int>(converted.size());
  // Example: 5 bytes needed and out_size 3 copies two bytes, then a NUL, and returns 0.
  if (converted.size() > static_cast<size_t>(out_size)) {
    converted.copy(out, static_cast<size_t>(out_size) - 1);
    out[out_size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // No NUL is added here; out ends in one only when the input carried it.
  converted.copy(out, converted.size());
  return static_cast<int>(converted.size());
}
