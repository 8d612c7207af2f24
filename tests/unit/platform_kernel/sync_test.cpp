/*
 * Tests the mutexes and events of the kernel layer. Mutexes are recursive and owned per thread,
 * are abandoned when their owner thread ends, and time their waits on the project clock. Named
 * objects are shared within the process and free their name with the last handle, and events reset
 * according to their kind. OnOtherThread runs a call on a joined thread, so ownership checks see a
 * thread other than the test's own. TearDown restores the clock's normal mode after each test.
 */
#include "platform/kernel/sync.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock/clock.h"

namespace {

// Runs f on another thread and returns its result.
template <class F>
auto OnOtherThread(F f) {
  // result is value-initialised and assigned on the thread. join before returning ends the
  // reference capture's use and makes the write visible.
  decltype(f()) result{};
  std::thread([&] { result = f(); }).join();
  return result;
}

class Sync : public ::testing::Test {
 protected:
  void TearDown() override { platform::clock::ResetTestMode(); }
};

TEST_F(Sync, MutexIsRecursiveAndOnlyItsOwnerReleasesIt) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(m, nullptr);
  // Two waits by the owner succeed, so it holds the mutex twice. Two releases are needed before
  // another thread can take it, and a third fails with ERROR_NOT_OWNER.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);

  EXPECT_EQ(OnOtherThread([m] { return ReleaseMutex(m); }), FALSE);
  EXPECT_EQ(OnOtherThread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT);

  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(OnOtherThread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT) << "still held once";
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(m);
}

TEST_F(Sync, InitialOwnerHoldsTheMutex) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_EQ(OnOtherThread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST_F(Sync, TimedWaitRunsOnTheProjectClock) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  // With the rate at 0, the 5000 ms wait still times out and the project clock shows at least 5000
  // ms gone, so the timeout is measured on that clock.
  platform::clock::SetRate(0.0);
  std::uint64_t before = platform::clock::NowMs();
  EXPECT_EQ(OnOtherThread([m] { return WaitForSingleObject(m, 5000); }), WAIT_TIMEOUT);
  EXPECT_GE(platform::clock::NowMs() - before, 5000u);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(Sync, MutexLeftByAnEndedThreadIsAbandonedOnce) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  // The other thread takes the mutex and ends without releasing it. The next wait returns
  // WAIT_ABANDONED, and a wait after the release gives plain WAIT_OBJECT_0, so the abandonment is
  // reported once.
  EXPECT_EQ(OnOtherThread([m] { return WaitForSingleObject(m, 0); }), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m)) << "an abandoned wait makes the caller the owner";
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(Sync, WaiterIsReleasedWhenTheOwnerReleases) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  std::thread waiter([m] {
    // The waiter may start before or after the release and must succeed either way. It releases so
    // its ending does not leave the mutex abandoned.
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    ReleaseMutex(m);
  });
  ReleaseMutex(m);
  waiter.join();
  CloseHandle(m);
}

TEST_F(Sync, NamedObjectsAreSharedWithinTheProcess) {
  HANDLE a = CreateMutexA(nullptr, TRUE, "tavelon-test-mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // An existing name returns a new handle to the same mutex and sets ERROR_ALREADY_EXISTS. The
  // second TRUE initial owner is not applied again, so one release through b frees the mutex and a
  // release through a then fails.
  HANDLE b = CreateMutexA(nullptr, TRUE, "tavelon-test-mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(OnOtherThread([b] { return WaitForSingleObject(b, 0); }), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(b)) << "the same mutex, owned once through a";
  EXPECT_FALSE(ReleaseMutex(a));

  // A name held by a mutex cannot name an event; CreateEventA returns null with
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "tavelon-test-mutex"), nullptr) << "a mutex's name";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(a);
  CloseHandle(b);
  HANDLE fresh = CreateMutexA(nullptr, FALSE, "tavelon-test-mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the name went with its last handle";
  CloseHandle(fresh);
}

TEST_F(Sync, EventsResetByTheirKind) {
  struct Case {
    BOOL manual;
    BOOL initial;
    DWORD first;
    DWORD second;
  };
  // A successful wait leaves a manual-reset event set and clears an auto-reset one. An initially
  // set auto event therefore satisfies only the first wait.
  const Case cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " initial " << c.initial);
    HANDLE e = CreateEventA(nullptr, c.manual, c.initial, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.first);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.second);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
  }
}

TEST_F(Sync, SetEventWakesAWaiterOnAnotherThread) {
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::thread waiter([e] { EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0); });
  SetEvent(e);
  waiter.join();
  CloseHandle(e);
}

TEST_F(Sync, WrongKindOfHandleIsRefused) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(m));
  EXPECT_FALSE(ResetEvent(m));
  EXPECT_FALSE(ReleaseMutex(e));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(m);
  CloseHandle(e);
  // After CloseHandle the event handle is refused.
  EXPECT_FALSE(SetEvent(e));
}

}  // namespace
