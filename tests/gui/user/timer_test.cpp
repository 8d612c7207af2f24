// Timers on the project clock: due times, one pending WM_TIMER per timer, delivery to
// disabled windows, timer procedures and their guard, and killing.
#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

// Each test starts with the project clock frozen, so time moves only through Advance or while
// GetMessage waits, and UserTest's TearDown resets the clock's test mode afterwards.
class TimerTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    platform::clock::SetRate(0.0);
  }
  // Timer messages now waiting, each taken and dispatched.
  int DrainTimers(HWND hwnd) {
    // Filtering on WM_TIMER as both bounds takes only timer messages; a null hwnd takes them for
    // any window of the thread, and -1 takes those with no window.
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      DispatchMessageA(&msg);
      ++count;
    }
    return count;
  }
};

TEST_F(TimerTest, FiresWhenTheClockReachesItsPeriodAndNotBefore) {
  HWND top = MakeTop();
  // A window timer returns the id it was given; with a period of 20, advancing 19 leaves it one
  // short and the 20th millisecond makes it due.
  ASSERT_EQ(SetTimer(top, 1074, 20, nullptr), 1074u);
  platform::clock::Advance(19);
  EXPECT_EQ(DrainTimers(top), 0);
  platform::clock::Advance(1);
  EXPECT_EQ(DrainTimers(top), 1);
  // The recorder logs the message only when DrainTimers dispatches it, and its wparam is the timer
  // id.
  EXPECT_EQ(Of(WM_TIMER, top).back().wparam, 1074u);
}

TEST_F(TimerTest, AtMostOneIsPendingHoweverLongTheThreadWasBusy) {
  HWND top = MakeTop();
  SetTimer(top, 1, 20, nullptr);
  // 1000 ms covers 50 periods, yet a single WM_TIMER waits; 20 ms after draining, exactly one more
  // comes.
  platform::clock::Advance(1000);
  EXPECT_EQ(DrainTimers(top), 1);
  platform::clock::Advance(20);
  EXPECT_EQ(DrainTimers(top), 1);
}

TEST_F(TimerTest, GetMessageWaitsForTheNextTimerOnAFrozenClock) {
  HWND top = MakeTop();
  // Pumping first keeps messages left from creating the window from satisfying GetMessage before
  // the timer.
  platform::user::PumpPending();
  std::uint64_t start = platform::clock::NowMs();
  SetTimer(top, 102, 1200, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GE(platform::clock::NowMs() - start, 1200u);
}

// A timer that tolerates being late fires when the thread wakes anyway, and wakes it by
// itself only once its tolerance has passed.
TEST_F(TimerTest, ACoalescableTimerWaitsForAWakeUpUpToItsTolerance) {
  HWND top = MakeTop();
  platform::user::PumpPending();
  std::uint64_t start = platform::clock::NowMs();
  // Period 100 plus tolerance 200: with no other wake-up, the message comes no sooner than 300 ms.
  ASSERT_EQ(SetCoalescableTimer(top, 7, 100, nullptr, 200), 7u);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_GE(platform::clock::NowMs() - start, 300u) << "alone, it wakes the thread when its tolerance is up";

  start = platform::clock::NowMs();
  SetCoalescableTimer(top, 7, 100, nullptr, 200);
  // Timer 8 wakes the thread at 150 ms, and timer 7, due since 100, is handed out at that wake-up.
  // GetMessage does not dispatch, so only timer 8, taken by DrainTimers, reaches the log.
  SetTimer(top, 8, 150, nullptr);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_GE(platform::clock::NowMs() - start, 150u);
  EXPECT_LT(platform::clock::NowMs() - start, 300u);
  EXPECT_EQ(msg.wParam, 7u) << "due since 100 ms, it goes first at the wake-up the other timer makes";
  EXPECT_EQ(DrainTimers(top), 1);
  EXPECT_EQ(Of(WM_TIMER, top).back().wparam, 8u);
}

TEST_F(TimerTest, DisabledWindowsGetTheirTimers) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 5, 0, 0, 10, 10);
  EnableWindow(top, FALSE);
  EnableWindow(child, FALSE);
  SetTimer(top, 1, 20, nullptr);
  SetTimer(child, 2, 20, nullptr);
  platform::clock::Advance(20);
  // A null filter drains both windows' timers; being disabled holds back neither.
  EXPECT_EQ(DrainTimers(nullptr), 2);
  EXPECT_EQ(Count(WM_TIMER, top), 1);
  EXPECT_EQ(Count(WM_TIMER, child), 1);
}

TEST_F(TimerTest, KillingAndDestroyingStopTimers) {
  HWND top = MakeTop();
  HWND other = MakeTop();
  SetTimer(top, 1, 20, nullptr);
  SetTimer(other, 1, 20, nullptr);
  EXPECT_TRUE(KillTimer(top, 1));
  // The second kill finds no timer and returns false; destroying the other window drops its timer
  // as well.
  EXPECT_FALSE(KillTimer(top, 1));
  DestroyWindow(other);
  platform::clock::Advance(100);
  EXPECT_EQ(DrainTimers(nullptr), 0);
}

TEST_F(TimerTest, ResettingATimerRestartsItsPeriod) {
  HWND top = MakeTop();
  SetTimer(top, 1, 20, nullptr);
  platform::clock::Advance(15);
  // Setting the same id at 15 ms restarts the period: nothing is due at 30 ms, and one message is
  // due at 35.
  SetTimer(top, 1, 20, nullptr);
  platform::clock::Advance(15);
  EXPECT_EQ(DrainTimers(top), 0);
  platform::clock::Advance(5);
  EXPECT_EQ(DrainTimers(top), 1);
}

// Global because a TIMERPROC cannot capture; it is reset at the start of the test that uses it.
int g_proc_calls = 0;
void CountingProc(HWND, UINT, UINT_PTR, DWORD) { ++g_proc_calls; }

TEST_F(TimerTest, ThreadTimersCallTheirProcedureAndForgedOnesAreRefused) {
  g_proc_calls = 0;
  // A thread timer has no window, so the id comes back from SetTimer rather than being the 0
  // passed in.
  UINT_PTR id = SetTimer(nullptr, 0, 20, CountingProc);
  ASSERT_NE(id, 0u);
  platform::clock::Advance(20);
  // The thread timer's message has no window, so the -1 filter takes it; dispatching it calls
  // CountingProc once.
  EXPECT_EQ(DrainTimers(reinterpret_cast<HWND>(-1)), 1);
  EXPECT_EQ(g_proc_calls, 1);
  KillTimer(nullptr, id);
  // A posted WM_TIMER naming a procedure of no live timer is not called.
  MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(CountingProc), 0, {}};
  // The timer was killed, so dispatching a message that names CountingProc in lParam leaves the
  // count at 1.
  DispatchMessageA(&forged);
  EXPECT_EQ(g_proc_calls, 1);
}

}  // namespace
}  // namespace user_test
