/*
 * Implements CString over a std::string, so a NUL always follows the last character for the
 * LPCTSTR conversion. Positions and counts pass through Clamp before they reach std::string, which
 * keeps out-of-range arguments from throwing. Edits work in place and return the string or a
 * count. Format writes through the platform printf, and LoadString reads through a loader that
 * SetStringResourceLoader installs for the whole process.
 */
#include "platform/afx/cstring.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kernel/winprintf.h"

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

// Null until SetStringResourceLoader stores one; loads and stores are atomic.
std::atomic<platform::afx::StringResourceLoader> g_string_loader{nullptr};

// Clamps a position or count to 0..limit.
std::size_t Clamp(long long value, std::size_t limit) {
  // Example: Clamp(-3, 5) is 0 and Clamp(9, 5) is 5. Once value is known not to be negative, the
  // next line compares it as unsigned.
  if (value < 0) return 0;
  return static_cast<unsigned long long>(value) > limit ? limit : static_cast<std::size_t>(value);
}

// Only A–Z and a–z change, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CString::CString(const char* text) : m_text(text ? text : "") {}

CString::CString(const char* text, int length) {
  // Takes at most length characters and stops early at a NUL: ("abc", 10) gives "abc" and
  // ("abcdef", 2) gives "ab". A null text or a length of 0 or less leaves it empty.
  if (text && length > 0) m_text.assign(text, strnlen(text, static_cast<std::size_t>(length)));
}

CString::CString(char ch, int repeat) : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}

CString& CString::operator=(const char* text) {
  m_text = text ? text : "";
  return *this;
}

CString& CString::operator=(char ch) {
  m_text.assign(1, ch);
  return *this;
}

char CString::GetAt(int index) const { return (*this)[index]; }

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_text[static_cast<std::size_t>(index)] = ch;
}

LPTSTR CString::GetBuffer(int min_length) {
  // Only grows, padding with NULs; a smaller min_length leaves the text and its length as they
  // are.
  if (min_length > GetLength()) m_text.resize(static_cast<std::size_t>(min_length));
  return m_text.data();
}

void CString::ReleaseBuffer(int new_length) {
  if (new_length < 0) {
    // Cuts at the first NUL written into the buffer; without one the length stays the same.
    m_text.resize(strnlen(m_text.c_str(), m_text.size()));
    return;
  }
  m_text.resize(Clamp(new_length, m_text.size()));
}

CString CString::Left(int count) const {
  CString out;
  out.m_text = m_text.substr(0, Clamp(count, m_text.size()));
  return out;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const std::size_t start = Clamp(first, m_text.size());
  CString out;
  // count is clamped to what remains after start: "hello".Mid(2) becomes Mid(2, 5), which takes 3
  // characters, "llo".
  out.m_text = m_text.substr(start, Clamp(count, m_text.size() - start));
  return out;
}

CString CString::Right(int count) const {
  const std::size_t n = Clamp(count, m_text.size());
  CString out;
  // n is at most the size, so the start never underflows; "hello".Right(9) is the whole text.
  out.m_text = m_text.substr(m_text.size() - n);
  return out;
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  const std::size_t at = m_text.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  const std::size_t at = m_text.find(sub, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const std::size_t at = m_text.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper() {
  std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
  return *this;
}

CString& CString::MakeLower() {
  std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(char target) {
  const char targets[2] = {target, '\0'};
  return TrimLeft(targets);
}

CString& CString::TrimRight(char target) {
  const char targets[2] = {target, '\0'};
  return TrimRight(targets);
}

CString& CString::TrimLeft(const char* targets) {
  if (!targets || !*targets) return *this;
  // find_first_not_of gives npos when every character is a target; the min turns that into erasing
  // the whole text.
  m_text.erase(0, std::min(m_text.find_first_not_of(targets), m_text.size()));
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  if (!targets || !*targets) return *this;
  const std::size_t last = m_text.find_last_not_of(targets);
  m_text.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

int CString::Replace(char old_ch, char new_ch) {
  int count = 0;
  for (char& c : m_text) {
    if (c != old_ch) continue;
    c = new_ch;
    ++count;
  }
  return count;
}

int CString::Replace(const char* old_text, const char* new_text) {
  if (!old_text || !*old_text) return 0;
  const std::size_t old_length = std::strlen(old_text);
  const std::string replacement = new_text ? new_text : "";  // new_text may point into this string
  int count = 0;
  // Building into a separate string leaves m_text, and any old_text pointing into it, unchanged
  // until the swap.
  std::string out;
  std::size_t from = 0;
  // Matches are found left to right without overlap: replacing "aa" with "b" in "aaa" gives "ba"
  // and a count of 1.
  for (std::size_t at; (at = m_text.find(old_text, from, old_length)) != std::string::npos; from = at + old_length) {
    out.append(m_text, from, at - from).append(replacement);
    ++count;
  }
  if (count == 0) return 0;
  out.append(m_text, from);
  m_text.swap(out);
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_text.size();
  m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch) {
  m_text.insert(Clamp(index, m_text.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (text) m_text.insert(Clamp(index, m_text.size()), std::string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  const std::size_t start = Clamp(index, m_text.size());
  // Example: "hello".Delete(3, 10) clamps the count to the 2 characters left, giving "hel" and
  // returning 3.
  m_text.erase(start, Clamp(count, m_text.size() - start));
  return GetLength();
}

int CString::Compare(const char* text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

int CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  // Walks both texts byte by byte and stops at the first difference or where both end together, so
  // the sign tells the order as with strcmp.
  for (;; ++a, ++b) {
    const int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    const int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString& CString::operator+=(const CString& text) {
  m_text += text.m_text;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) m_text += text;
  return *this;
}

CString& CString::operator+=(char ch) {
  m_text += ch;
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// Formats into a new text first: an argument may be this string's own text.
void CString::FormatV(const char* format, va_list args) {
  char small[256];
  va_list again;
  // The first pass consumes args, so a copy is kept for a second pass when the text is too long.
  va_copy(again, args);
  const int length = platform::kernel::WinVsnprintf(small, sizeof small, format, args);
  // length excludes the NUL, so a result of up to 255 characters fits small; a 300-character
  // result takes the second branch.
  if (length < static_cast<int>(sizeof small)) {
    m_text = small;  // also a failed format: what was written before the fault
  } else {
    std::string text(static_cast<std::size_t>(length), '\0');
    // size + 1 lets the NUL land on the string's own terminator, so all length characters are
    // written.
    platform::kernel::WinVsnprintf(text.data(), text.size() + 1, format, again);
    m_text.swap(text);
  }
  va_end(again);
}

BOOL CString::LoadString(UINT id) {
  // Loaded once, so the check and the call use the same loader even if another thread replaces it
  // meanwhile.
  const platform::afx::StringResourceLoader loader = g_string_loader.load();
  const char* text = loader ? loader(id) : nullptr;
  if (!text) return FALSE;
  m_text = text;
  return TRUE;
}

CString operator+(const CString& a, const CString& b) {
  // Each operator+ copies its left side into a new CString and appends the right, so neither
  // operand changes; a null const char* counts as empty.
  CString out(a);
  return out += b;
}

CString operator+(const CString& a, const char* b) {
  CString out(a);
  return out += b;
}

CString operator+(const char* a, const CString& b) {
  CString out(a);
  return out += b;
}

CString operator+(const CString& a, char b) {
  CString out(a);
  return out += b;
}

CString operator+(char a, const CString& b) {
  CString out(a);
  return out += b;
}

namespace platform::afx {

void SetStringResourceLoader(StringResourceLoader loader) { g_string_loader.store(loader); }

}  // namespace platform::afx
