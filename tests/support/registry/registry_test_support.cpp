/*
 * Lets tests turn the registry's simulated write denial on and off.
 */
#include "tests/support/registry/registry_test_support.h"

#include "platform/registry/hive_store.h"

namespace platform::registry {

void SetWriteAccessDeniedForTest(bool denied) { g_write_denied = denied; }

}  // namespace platform::registry
