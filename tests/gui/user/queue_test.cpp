// The per-thread queue: the order messages come out in, sent versus posted, WM_QUIT,
// handles that are never reused, and messages between threads.
#include <atomic>
#include <thread>

#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

class QueueTest : public UserTest {};

// Posted before input before the quit request before paint before timers, whatever
// order they arrived in.
TEST_F(QueueTest, HandsOutMessagesInTheQueueOrder) {
  platform::clock::SetRate(0.0);
  HWND top = MakeTop();
  platform::user::PumpPending();
  // The inputs go in roughly the reverse of the order expected back: the timer is made due first,
  // then paint, quit, mouse and the two posted messages. So the order seen can only come from the
  // queue's own priorities, not from arrival order.
  SetTimer(top, 7, 20, nullptr);
  platform::clock::Advance(50);
  InvalidateRect(top, nullptr, TRUE);
  PostQuitMessage(3);
  platform::display::headless::MouseMove(ScreenOf(top, 10, 10));
  PostMessageA(top, WM_USER + 1, 0, 0);
  PostMessageA(top, WM_USER + 2, 0, 0);

  std::vector<UINT> order;
  MSG msg;
  // PeekMessageA returns TRUE for WM_QUIT too, so the loop goes on past it. WM_PAINT keeps coming
  // while the update area is non-empty, so the window is validated to let the loop reach WM_TIMER.
  // The break at WM_TIMER ends the loop at the last kind expected.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    if (msg.message == WM_TIMER) break;
  }
  std::vector<UINT> expected{WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER};
  EXPECT_EQ(order, expected);
}

TEST_F(QueueTest, SentMessagesRunAtOnceAndPostedOnesWaitForDispatch) {
  HWND top = MakeTop();
  Log().clear();
  // The post goes in first. The send is still handled inside SendMessageA, so the log holds only
  // the sent message until the pump delivers the posted one.
  PostMessageA(top, WM_USER, 1, 0);
  EXPECT_EQ(SendMessageA(top, WM_USER + 5, 2, 0), 0);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_USER + 5));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_USER, top), 1);
}

TEST_F(QueueTest, GetMessageReportsQuitWithItsExitCode) {
  // With no window, the quit request makes GetMessageA return FALSE. The exit code comes back in
  // wParam.
  PostQuitMessage(42);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 42u);
  // A WM_QUIT posted to a window is an ordinary posted message that also ends GetMessage.
  HWND top = MakeTop();
  // msg.hwnd shows that this WM_QUIT is the posted one, not the thread's quit request.
  PostMessageA(top, WM_QUIT, 1, 0);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.hwnd, top);
}

TEST_F(QueueTest, HandlesAreNeverReusedAndStaleOnesFail) {
  std::vector<HWND> seen;
  // Each window is destroyed at once, before the next is made, so a freed handle could be handed
  // out again. Each new handle is checked against all earlier ones.
  for (int i = 0; i < 50; ++i) {
    HWND hwnd = MakeTop();
    ASSERT_NE(hwnd, nullptr);
    for (HWND old : seen) ASSERT_NE(old, hwnd);
    seen.push_back(hwnd);
    DestroyWindow(hwnd);
  }
  for (HWND old : seen) EXPECT_FALSE(IsWindow(old));
  // Clearing the error first means the check below sees the error PostMessageA set, not a leftover
  // one.
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(seen.front(), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageA(seen.front(), WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(QueueTest, PostingFromAnotherThreadWakesAWaitingGetMessage) {
  HWND top = MakeTop();
  // The poster sleeps so that GetMessageA is most likely already waiting when the post arrives.
  // The filter range holds only WM_USER + 9, so no other message can end the wait.
  std::thread poster([top] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessageA(top, WM_USER + 9, 5, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, WM_USER + 9, WM_USER + 9));
  EXPECT_EQ(msg.wParam, 5u);
  poster.join();
}

TEST_F(QueueTest, SendingFromAnotherThreadRunsOnTheWindowsThread) {
  // The variable is static so the captureless lambda given to SetHook can write it.
  static std::thread::id handler_thread;
  SetHook([](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    if (message != WM_USER + 3) return false;
    handler_thread = std::this_thread::get_id();
    *result = static_cast<LRESULT>(wparam * 2);
    return true;
  });
  HWND top = MakeTop();
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  // The sender blocks in SendMessageA until this thread handles the message. This loop keeps
  // taking messages until the sender sets done. The handler doubles wParam: 21 gives 42.
  std::thread sender([&] {
    answer = SendMessageA(top, WM_USER + 3, 21, 0);
    done = true;
  });
  MSG msg;
  while (!done) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handler_thread, std::this_thread::get_id());
}

TEST_F(QueueTest, FiltersSelectByWindowAndRange) {
  HWND a = MakeTop();
  HWND b = MakeTop();
  platform::user::PumpPending();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  MSG msg;
  // The filter on b skips a's message even though it was posted earlier.
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // A window filter of -1 selects only messages posted with no window.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  // The range WM_USER..WM_USER + 1 matches only a's message, since b's was already removed.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  UINT first = RegisterWindowMessageA("{FA64A90B-F367-410c-85B5-EBDE2BAF525B}");
  // Registered messages are numbered from 0xC000 up. The same name in other letter case gives the
  // same number.
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("{fa64a90b-f367-410C-85b5-ebde2baf525b}"), first);
  EXPECT_NE(RegisterWindowMessageA("{BBFFEF8A-1916-4663-ADBE-0CBDCA7EBC6D}"), first);
  // An empty or null name registers nothing and gives 0.
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

}  // namespace
}  // namespace user_test
