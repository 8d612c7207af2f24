/*
 * Text helpers for the date edit field. StepDateField finds the separators around the caret and
 * decides whether the field is first, middle or last. PicturePart cuts the matching part out of
 * the short date picture, and FieldBounds turns that part into a range and a zero-padded width.
 * The field's number is stepped and wrapped inside that range. The other functions filter typed
 * characters and check a date against optional limits.
 */
#include "mfcctrls/dtedit/date_fields.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int FindFirstOf(const char* text, const char* characters, int start) {
  // A negative start or a null string gives -1, as does no match.
  if (!text || !characters || start < 0) return -1;
  const int length = static_cast<int>(std::strlen(text));
  for (int i = start; i < length; ++i) {
    if (std::strchr(characters, text[i])) return i;
  }
  return -1;
}

int FindLastOf(const char* text, const char* characters) {
  if (!text || !characters) return -1;
  for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; --i) {
    if (std::strchr(characters, text[i])) return i;
  }
  return -1;
}

namespace dtedit {

t_fieldbounds FieldBounds(const std::string& picturePart) {
  t_fieldbounds bounds;
  if (picturePart.empty()) return bounds;
  const std::size_t length = picturePart.size();
  // Only a two-letter part keeps the default width of 2. Any other length is written without
  // padding, except a four-letter year.
  if (length != 2) bounds.width = 0;
  switch (picturePart[0]) {
    case 'd':
    case 'D': bounds.lower = 1; bounds.upper = 31; break;
    case 'm':
    case 'M': bounds.lower = 1; bounds.upper = 12; break;
    case 'y':
    case 'Y':
      bounds.lower = 0;
      // For example, "y" gives 0..9, "yy" gives 0..99 at width 2, "yyyy" gives 0..9999 at width 4,
      // and "yyy" gives 0..9999 with no padding.
      if (length == 1) {
        bounds.upper = 9;
      } else if (length == 2) {
        bounds.upper = 99;
      } else {
        // Any longer year picture holds the full year.
        bounds.upper = 9999;
        if (length == 4) bounds.width = 4;
      }
      break;
    // An unknown letter keeps the defaults of 1..12 at width 2.
    default: break;
  }
  return bounds;
}

std::string PicturePart(const std::string& picture, const std::string& separators, FieldPlace place) {
  const char* p = picture.c_str();
  const char* seps = separators.c_str();
  switch (place) {
    case FieldPlace::first: {
      int end = FindFirstOf(p, seps, 0);
      return end < 0 ? picture : picture.substr(0, static_cast<std::size_t>(end));
    }
    case FieldPlace::middle: {
      int first = FindFirstOf(p, seps, 0);
      if (first < 0) return std::string();
      int second = FindFirstOf(p, seps, first + 1);
      auto from = static_cast<std::size_t>(first + 1);
      return second < 0 ? picture.substr(from) : picture.substr(from, static_cast<std::size_t>(second) - from);
    }
    case FieldPlace::last: {
      int last = FindLastOf(p, seps);
      // With no separator, last is -1 and the whole picture is returned.
      return picture.substr(static_cast<std::size_t>(last + 1));
    }
  }
  return std::string();
}

t_fieldstep StepDateField(const std::string& text, int nEnd, const std::string& picture,
                          const std::string& separators, int delta) {
  const int length = static_cast<int>(text.size());
  // The caret is clamped into the text. A caret sitting on a separator belongs to the field before
  // it.
  nEnd = nEnd < 0 ? 0 : (nEnd > length ? length : nEnd);
  const char* seps = separators.c_str();

  int fieldEnd = FindFirstOf(text.c_str(), seps, nEnd);
  const bool separatorAfter = fieldEnd >= 0;
  if (!separatorAfter) fieldEnd = length;
  const int before = FindLastOf(text.substr(0, static_cast<std::size_t>(fieldEnd)).c_str(), seps);
  const int fieldStart = before + 1;
  // No separator after the caret means the last field. A separator after it with none before means
  // the first field.
  const FieldPlace place = !separatorAfter ? FieldPlace::last : (before < 0 ? FieldPlace::first : FieldPlace::middle);

  const t_fieldbounds bounds = FieldBounds(PicturePart(picture, separators, place));
  const std::string field = text.substr(static_cast<std::size_t>(fieldStart), static_cast<std::size_t>(fieldEnd - fieldStart));
  // Digits that do not parse count as 0 before the step.
  long number = std::strtol(field.c_str(), nullptr, 10) + delta;
  // The step wraps around. For example, text "12/31/99" with caret 4, picture "MM/dd/yy" and delta
  // +1 steps the middle field "dd": 31 becomes 32, which wraps to 1. The result is "12/01/99" with
  // the field at 3..5.
  if (number < bounds.lower) {
    number = bounds.upper;
  } else if (number > bounds.upper) {
    number = bounds.lower;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*ld", bounds.width, number);

  t_fieldstep step;
  step.text = text.substr(0, static_cast<std::size_t>(fieldStart)) + digits + text.substr(static_cast<std::size_t>(fieldEnd));
  step.fieldStart = fieldStart;
  step.fieldEnd = fieldStart + static_cast<int>(std::strlen(digits));
  return step;
}

std::string SteppingSeparators(const std::string& dateSeparator, const std::string& allowed) {
  if (allowed.empty()) return dateSeparator.substr(0, 1);
  std::string separators;
  for (char c : allowed) {
    if (!std::isdigit(static_cast<unsigned char>(c))) separators += c;
  }
  return separators;
}

bool IsCharAllowed(unsigned ch, const std::string& allowed, const std::string& dateSeparator) {
  // Control characters (below 32) always pass, and anything above one byte never does.
  if (ch < 32) return true;
  if (ch > 0xFF) return false;
  const char c = static_cast<char>(ch);
  if (allowed.empty()) return std::isdigit(static_cast<unsigned char>(c)) || (!dateSeparator.empty() && c == dateSeparator[0]);
  return allowed.find(c) != std::string::npos;
}

const COleDateTime* PassedLimit(const COleDateTime& date, const COleDateTime* pMin, const COleDateTime* pMax) {
  if (date.GetStatus() != COleDateTime::valid) return nullptr;
  // A limit that is null or not valid is ignored.
  if (pMin && pMin->GetStatus() == COleDateTime::valid && date < *pMin) return pMin;
  if (pMax && pMax->GetStatus() == COleDateTime::valid && date > *pMax) return pMax;
  return nullptr;
}

}  // namespace dtedit
