// For tests only: makes AfxSocketInit or AfxOleInit fail, so that a test walks the
// callers' failure paths. Linked only by tests, never by the program.
#pragma once

namespace platform::afx {

enum class StartupCheck { Sockets, Ole };
void SetStartupCheckFailureForTest(StartupCheck check, bool fail);

}  // namespace platform::afx
