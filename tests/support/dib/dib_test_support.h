// For tests only: the bitmap trace's current nesting level. Linked only by tests, never by
// the program.
#pragma once

int MyTraceLevel();
