// The common controls' start-up: InitCommonControlsEx registers the classes of the groups
// a program asks for. Registering a group twice is harmless.
#pragma once

#include "platform/types/wintypes.h"

#define ICC_LISTVIEW_CLASSES 0x00000001u  // the list view and its header
#define ICC_BAR_CLASSES 0x00000004u  // the tooltip
#define ICC_DATE_CLASSES 0x00000100u

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

// Registers the common control classes asked for; FALSE for a missing or wrongly sized
// structure.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
