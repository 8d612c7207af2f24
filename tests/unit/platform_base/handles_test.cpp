/*
 * Checks that the kernel handle table hands out a fresh value on every Register. A closed value
 * stays dead for Lookup and CloseHandle, and OnClose runs once per object.
 */
#include "platform/kernel/handles.h"

#include <gtest/gtest.h>

namespace {

// Counts its OnClose calls into a caller-owned int, so a test can check how many closes reached
// the object.
struct Counted : platform::kernel::KernelObject {
  int* closed;
  explicit Counted(int* c) : closed(c) {}
  void OnClose() override { ++*closed; }
};

TEST(Handles, ValuesAreNeverReused) {
  int closed = 0;
  HANDLE first = platform::kernel::Register(std::make_shared<Counted>(&closed));
  ASSERT_TRUE(CloseHandle(first));
  HANDLE second = platform::kernel::Register(std::make_shared<Counted>(&closed));
  EXPECT_NE(first, second);
  // The closed value resolves to nothing, even after another Register, and the failed lookup sets
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(platform::kernel::Lookup(first), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(closed, 2);
}

TEST(Handles, ClosingTwiceFails) {
  int closed = 0;
  HANDLE h = platform::kernel::Register(std::make_shared<Counted>(&closed));
  EXPECT_TRUE(CloseHandle(h));
  // The second close fails and leaves the count at 1, so OnClose never runs twice.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(closed, 1);
}

TEST(Handles, WaitOnAnObjectThatCannotBeWaitedOnFails) {
  int closed = 0;
  HANDLE h = platform::kernel::Register(std::make_shared<Counted>(&closed));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  CloseHandle(h);
}

}  // namespace
