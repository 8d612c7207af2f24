// The modal loop: idle processing that asks for more never spins, idle counts, the end of
// the loop by EndDialog, destruction and WM_QUIT (posted again for the outer loop).
#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

class ModalLoopTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    platform::clock::SetRate(0.0);
  }
};

TEST_F(ModalLoopTest, IdleThatAlwaysWantsMoreIsPacedNotSpun) {
  HWND top = MakeTop();
  std::vector<std::uint64_t> calls;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG) {
    calls.push_back(platform::clock::NowMs());
    if (calls.size() == 20) PostQuitMessage(0);
    return true;
  };
  loop.idle_interval_ms = 10;
  (void)top;
  EXPECT_EQ(platform::user::RunModalLoop(loop), platform::user::ModalEnd::Quit);
  ASSERT_EQ(calls.size(), 20u);
  // With nothing queued, each further call waits for the clock to move on.
  for (std::size_t i = 2; i < calls.size(); ++i) EXPECT_GE(calls[i] - calls[i - 1], 10u) << i;
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));  // posted again for the outer loop
}

TEST_F(ModalLoopTest, IdleThatDefersIsCalledAgainOnlyWhenItAskedOrAMessageCame) {
  HWND top = MakeTop();
  platform::user::PumpPending();
  std::vector<std::uint64_t> calls;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG) {
    calls.push_back(platform::clock::NowMs());
    if (calls.size() == 3) PostMessageA(top, WM_USER, 0, 0);  // wakes the loop at once
    if (calls.size() == 6) PostQuitMessage(0);
    platform::user::DeferNextIdle(200);
    return true;
  };
  loop.idle_interval_ms = 40;
  platform::user::RunModalLoop(loop);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[1] - calls[0], 200u);
  EXPECT_EQ(calls[2] - calls[1], 200u);
  EXPECT_EQ(calls[3], calls[2]) << "the message ended the wait";
  EXPECT_EQ(calls[5] - calls[4], 200u);
}

TEST_F(ModalLoopTest, ADeferralHoldsForOneWaitOnly) {
  MakeTop();
  platform::user::PumpPending();
  std::vector<std::uint64_t> calls;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG) {
    calls.push_back(platform::clock::NowMs());
    if (calls.size() == 1) platform::user::DeferNextIdle(200);
    if (calls.size() == 3) PostQuitMessage(0);
    return true;
  };
  loop.idle_interval_ms = 40;
  platform::user::RunModalLoop(loop);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1] - calls[0], 200u);
  EXPECT_EQ(calls[2] - calls[1], 40u) << "the interval again";
}

TEST_F(ModalLoopTest, IdleCountRestartsAfterMessagesButNotAfterPaints) {
  HWND top = MakeTop();
  platform::user::PumpPending();
  std::vector<LONG> counts;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG count) {
    counts.push_back(count);
    if (counts.size() == 2) InvalidateRect(top, nullptr, FALSE);
    if (counts.size() == 4) PostMessageA(top, WM_USER, 0, 0);
    if (counts.size() == 6) PostQuitMessage(0);
    return true;
  };
  platform::user::RunModalLoop(loop);
  EXPECT_EQ(counts, (std::vector<LONG>{0, 1, 2, 3, 0, 1}));
}

TEST_F(ModalLoopTest, IdleThatIsDoneSleepsUntilTheNextMessage) {
  HWND top = MakeTop();
  int calls = 0;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG) {
    ++calls;
    return false;
  };
  SetTimer(top, 1, 1000, nullptr);
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_TIMER) PostQuitMessage(0);
    return false;
  });
  platform::user::RunModalLoop(loop);
  EXPECT_EQ(calls, 1);
}

// A timer whose handler outlasts its period (a poll that waits out a time-out) is due
// again as soon as it returns; the idle handler still gets its turns.
TEST_F(ModalLoopTest, ATimerThatIsAlwaysDueLeavesIdleItsTurns) {
  HWND top = MakeTop();
  static int ticks;
  ticks = 0;
  SetTimer(top, 1, 20, nullptr);
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message != WM_TIMER) return false;
    platform::clock::Advance(1000);  // a poll of a machine that does not answer
    if (++ticks == 20) PostQuitMessage(0);
    return true;
  });
  int idle_calls = 0;
  platform::user::ModalLoop loop;
  loop.idle = [&](LONG) {
    ++idle_calls;
    return false;
  };
  platform::user::RunModalLoop(loop);
  EXPECT_EQ(ticks, 20);
  EXPECT_GE(idle_calls, 19);
}

TEST_F(ModalLoopTest, DestroyingTheDialogEndsTheLoop) {
  HWND top = MakeTop();
  SetHook([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_USER) DestroyWindow(hwnd);
    return false;
  });
  PostMessageA(top, WM_USER, 0, 0);
  platform::user::ModalLoop loop;
  loop.dialog = top;
  EXPECT_EQ(platform::user::RunModalLoop(loop), platform::user::ModalEnd::Destroyed);
}

}  // namespace
}  // namespace user_test
