// What the deal-menu page keeps for the whole process, as the machine's tray and the poll
// spacing outlive a show of the page: the timer's re-entry counter, the tray countdown and
// the time of the last "STAT" poll. Shared with the test support that puts it back as at
// program start; not part of the page's interface.
#pragma once

#include "app/dealing/tray_debounce.h"
#include "platform/types/wintypes.h"

namespace deal_menu_state {

extern int s_InService;
extern TrayDebounce s_Tray;
extern DWORD s_LastStatPoll;
extern bool s_StatPolled;

}  // namespace deal_menu_state
