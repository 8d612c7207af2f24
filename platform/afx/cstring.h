// CString: the class library's text string, narrow (the program is ANSI). Positions and
// lengths are ints, as the class library counts them. Out-of-range positions and counts
// are clamped to the text, never undefined: GetAt past the end gives '\0', SetAt past the
// end does nothing.
#pragma once

#include <compare>
#include <concepts>
#include <cstdarg>
#include <string>

#include "platform/types/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* text);  // null gives an empty string
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  operator LPCTSTR() const { return m_text.c_str(); }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  // A template so that s[i] with any integer type prefers this over the built-in
  // subscript of the converted pointer.
  template <std::integral Index>
  char operator[](Index index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= m_text.size()) return '\0';
    return m_text[static_cast<std::size_t>(index)];
  }

  // A writable buffer of at least min_length characters plus the NUL, keeping the text.
  // ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n) takes n
  // characters (clamped to the buffer).
  LPTSTR GetBuffer(int min_length = 0);
  void ReleaseBuffer(int new_length = -1);

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Position of the first match at or after start, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;

  CString& MakeUpper();
  CString& MakeLower();
  // Without an argument these trim white space (space, tab, CR, LF, VT, FF).
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);

  // These return how many were replaced or removed; an empty old text replaces nothing.
  int Replace(char old_ch, char new_ch);
  int Replace(const char* old_text, const char* new_text);
  int Remove(char ch);
  // These return the new length; the position is clamped to the text.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // strcmp-like results; CompareNoCase folds ASCII letters.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;

  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  // The platform printf (platform/kernel/winprintf.h). Format is checked as printf by the
  // compiler, so 64-bit values are written "%lld" there; FormatV also takes "%I64d".
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  // The string resource id through the loader set below; FALSE (text unchanged) when
  // there is no loader or no such string.
  BOOL LoadString(UINT id);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_text.compare(b.m_text) <=> 0; }
  friend std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }

 private:
  std::string m_text;
};

namespace platform::afx {

// Finds string resources by id: the text, or null when there is none. The resources of the
// program install theirs at start-up.
using StringResourceLoader = const char* (*)(UINT id);
void SetStringResourceLoader(StringResourceLoader loader);

}  // namespace platform::afx
