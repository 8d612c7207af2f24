// For tests only: while set, every open asking for a write right fails with
// ERROR_ACCESS_DENIED and every change fails the same way, as for a user without write
// access (tests run as root, for whom file permissions prove nothing). Linked only by
// tests, never by the program.
#pragma once

namespace platform::registry {

void SetWriteAccessDeniedForTest(bool denied);

}  // namespace platform::registry
