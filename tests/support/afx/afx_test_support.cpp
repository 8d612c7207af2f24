/*
 * Writes the chosen startup check's failure flag; any check other than Sockets sets the OLE one.
 */
#include "tests/support/afx/afx_test_support.h"

#include "platform/afx/afx_startup_checks.h"

namespace platform::afx {

void SetStartupCheckFailureForTest(StartupCheck check, bool fail) {
  (check == StartupCheck::Sockets ? g_fail_sockets : g_fail_ole) = fail;
}

}  // namespace platform::afx
