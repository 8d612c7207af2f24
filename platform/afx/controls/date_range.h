// The SYSTEMTIME pair with GDTR_* flags that the date controls' range messages carry,
// filled from and given back to the wrappers' pointer arguments.
#pragma once

#include "platform/afx/afx_oledatetime.h"
#include "platform/types/wintypes.h"

namespace platform::afx {

struct DateRange {
  DWORD flags = 0;
  SYSTEMTIME limits[2]{};

  DateRange() = default;
  // A null pointer leaves that side open.
  DateRange(const SYSTEMTIME* min, const SYSTEMTIME* max);
  // A null pointer or a value that is not valid leaves that side open.
  DateRange(const COleDateTime* min, const COleDateTime* max);

  // The range a control gives for a get-range message.
  static DateRange Ask(HWND control, UINT message);
  // Sends the range with a set-range message; the control's answer.
  BOOL Send(HWND control, UINT message) const;

  // Copies the sides set into the non-null pointers (a side not set is left alone);
  // returns the flags.
  DWORD Give(SYSTEMTIME* min, SYSTEMTIME* max) const;
  // A side not set becomes a null value.
  DWORD Give(COleDateTime* min, COleDateTime* max) const;
};

}  // namespace platform::afx
