// For tests only: the deal-menu page's timer re-entry counter, tray countdown and time of
// the last "STAT" poll live for the whole process; tests start each scenario from program
// start with this. Linked only by tests, never by the program.
#pragma once

void ResetDealMenuProcessStateForTest();
