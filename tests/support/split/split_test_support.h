// For tests only: the state the split page's unit keeps for the whole process (tray
// countdown, next "STAT" time) back as at program start, for tests that run several
// scenarios in one process. Linked only by tests, never by the program.
#pragma once

void ResetSplitUnitStateForTest();
