/*
 * Converts between the wrappers' min/max pointer arguments and the flags-plus-two-SYSTEMTIME form
 * that the date controls' range messages carry: a DateRange is built from the pointers, then sent,
 * or asked for with a message, and then handed back through Give.
 */
#include "platform/afx/controls/date_range.h"

#include "platform/comctl/month_calendar.h"
#include "platform/user/api_messages.h"

namespace platform::afx {
namespace {

// Index 0 is the lower limit and index 1 the upper, so each loop below sets or tests that side's
// flag.
constexpr DWORD kSide[2] = {GDTR_MIN, GDTR_MAX};

}  // namespace

DateRange::DateRange(const SYSTEMTIME* min, const SYSTEMTIME* max) {
  const SYSTEMTIME* given[2] = {min, max};
  for (int i = 0; i < 2; ++i) {
    if (!given[i]) continue;
    limits[i] = *given[i];
    flags |= kSide[i];
  }
}

DateRange::DateRange(const COleDateTime* min, const COleDateTime* max) {
  const COleDateTime* given[2] = {min, max};
  for (int i = 0; i < 2; ++i) {
    // A side counts only when the value is valid and converts to a SYSTEMTIME; otherwise its flag
    // stays clear.
    if (given[i] && given[i]->GetStatus() == COleDateTime::valid && given[i]->GetAsSystemTime(limits[i])) flags |= kSide[i];
  }
}

DateRange DateRange::Ask(HWND control, UINT message) {
  DateRange range;
  range.flags = static_cast<DWORD>(::SendMessageA(control, message, 0, reinterpret_cast<LPARAM>(range.limits)));
  return range;
}

BOOL DateRange::Send(HWND control, UINT message) const {
  return static_cast<BOOL>(::SendMessageA(control, message, flags, reinterpret_cast<LPARAM>(limits)));
}

DWORD DateRange::Give(SYSTEMTIME* min, SYSTEMTIME* max) const {
  SYSTEMTIME* wanted[2] = {min, max};
  for (int i = 0; i < 2; ++i) {
    if (wanted[i] && (flags & kSide[i])) *wanted[i] = limits[i];
  }
  return flags;
}

DWORD DateRange::Give(COleDateTime* min, COleDateTime* max) const {
  COleDateTime* wanted[2] = {min, max};
  for (int i = 0; i < 2; ++i) {
    if (!wanted[i]) continue;
    if (flags & kSide[i]) *wanted[i] = COleDateTime(limits[i]);
    else wanted[i]->SetStatus(COleDateTime::null);
  }
  return flags;
}

}  // namespace platform::afx
