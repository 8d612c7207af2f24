// Completion routines, alertable waits, event-signalled transfers and CancelIo, driven
// through a pipe whose other end is a raw socket.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "pipe_fixture.h"
#include "platform/kernel/overlapped.h"

namespace {

class OverlappedTest : public ConnectedPipeTest {
 protected:
  void SetUp() override {
    g_completion = Completion{};
    ConnectedPipeTest::SetUp();
  }

  // Runs alertable waits until a routine ran, or until a wait passes with nothing to run.
  static bool WaitForCompletion() {
    while (g_completion.calls == 0 && SleepEx(60000, TRUE) == WAIT_IO_COMPLETION) {
    }
    return g_completion.calls > 0;
  }

  BYTE m_buffer[6500];
  OVERLAPPED m_ov{};
};

TEST_F(OverlappedTest, RoutineRunsOnlyInAnAlertableWaitOfTheIssuingThread) {
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
  SendMessage(m_client, 65, 0x11);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  // Non-alertable waits of the issuing thread and any wait of another thread never run it.
  Sleep(30);
  EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
  EXPECT_EQ(SleepEx(20, FALSE), 0u);
  std::thread([] { SleepEx(30, TRUE); }).join();
  EXPECT_EQ(g_completion.calls, 0);

  EXPECT_EQ(SleepEx(1000, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.calls, 1);
  EXPECT_EQ(g_completion.error, 0u);
  EXPECT_EQ(g_completion.bytes, 65u);
  EXPECT_EQ(m_buffer[64], 0x11);
  CloseHandle(event);
}

// What another thread does while the issuing thread waits alertably for its read: the
// waiting thread itself takes the result and runs the routine, in that same wait. On the
// frozen clock the other thread's 10 ms pass only once the waiting thread is blocked, and a
// wake that went astray would let the whole minute pass instead.
enum class Meanwhile { MessageArrives, HandleClosed, PeerLeaves };
struct WhileWaiting {
  Meanwhile what;
  bool event_wait;  // WaitForSingleObjectEx instead of SleepEx
  DWORD error;
  DWORD bytes;
};

TEST_F(OverlappedTest, TheWaitingThreadCarriesItsTransferOut) {
  const WhileWaiting cases[] = {
      {Meanwhile::MessageArrives, false, 0, 65},
      {Meanwhile::MessageArrives, true, 0, 65},
      {Meanwhile::HandleClosed, false, ERROR_OPERATION_ABORTED, 0},
      {Meanwhile::PeerLeaves, false, ERROR_BROKEN_PIPE, 0},  // never 0 bytes of success
  };
  for (const WhileWaiting& c : cases) {
    SCOPED_TRACE(&c - cases);
    Reconnect();
    g_completion = Completion{};
    platform::clock::SetRate(0.0);
    ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
    std::thread other([this, &c] {
      Sleep(10);
      if (c.what == Meanwhile::MessageArrives) SendMessage(m_client, 65, 0x77);
      if (c.what == Meanwhile::HandleClosed) CloseHandle(m_pipe);
      if (c.what == Meanwhile::PeerLeaves) close(m_client);
    });
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD start = GetTickCount();
    DWORD result = c.event_wait ? WaitForSingleObjectEx(event, 60000, TRUE) : SleepEx(60000, TRUE);
    DWORD waited = GetTickCount() - start;
    other.join();
    CloseHandle(event);
    platform::clock::ResetTestMode();
    if (c.what == Meanwhile::PeerLeaves) m_client = -1;
    EXPECT_EQ(result, WAIT_IO_COMPLETION);
    EXPECT_LT(waited, 60000u);
    EXPECT_EQ(g_completion.calls, 1);
    EXPECT_EQ(g_completion.error, c.error);
    EXPECT_EQ(g_completion.bytes, c.bytes);
  }
}

// A thread that waits for its own transfer in GetOverlappedResult gets the result there;
// the routine still runs only in its next alertable wait.
TEST_F(OverlappedTest, GetOverlappedResultWaitsOutATransferWithARoutine) {
  platform::clock::SetRate(0.0);
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
  std::thread sender([this] {
    Sleep(10);
    SendMessage(m_client, 40, 0x78);
  });
  DWORD done = 0;
  EXPECT_TRUE(GetOverlappedResult(m_pipe, &m_ov, &done, TRUE));
  sender.join();
  EXPECT_EQ(done, 40u);
  EXPECT_EQ(g_completion.calls, 0);
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.calls, 1);
  EXPECT_EQ(g_completion.bytes, 40u);
}

TEST_F(OverlappedTest, AlertableWaitsReturnEarlyOnlyForRoutines) {
  platform::clock::SetRate(0.0);  // time-outs pass at once
  EXPECT_EQ(SleepEx(5000, TRUE), 0u);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObjectEx(event, 50, TRUE), WAIT_TIMEOUT);
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObjectEx(event, 50, TRUE), WAIT_OBJECT_0);
  ResetEvent(event);

  // A routine already queued makes both waits return at once, and runs exactly once.
  SendMessage(m_client, 65, 0x22);
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
  EXPECT_EQ(WaitForSingleObjectEx(event, INFINITE, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.calls, 1);
  EXPECT_EQ(SleepEx(0, TRUE), 0u);
  EXPECT_EQ(g_completion.calls, 1);
  CloseHandle(event);
}

TEST_F(OverlappedTest, CancelIoQueuesTheAbortBeforeReturningAndLeavesTheBufferAlone) {
  std::memset(m_buffer, 0xEE, sizeof m_buffer);
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));

  // Another thread's CancelIo does not touch this thread's transfer.
  std::thread([this] { EXPECT_TRUE(CancelIo(m_pipe)); }).join();
  EXPECT_FALSE(HasOverlappedIoCompleted(&m_ov));

  ASSERT_TRUE(CancelIo(m_pipe));
  EXPECT_TRUE(HasOverlappedIoCompleted(&m_ov));
  SendMessage(m_client, 65, 0x33);  // arrives after the cancel: must stay in the pipe
  Sleep(30);
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);  // already queued when CancelIo returned
  EXPECT_EQ(g_completion.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(g_completion.bytes, 0u);
  EXPECT_EQ(m_buffer[0], 0xEE);

  g_completion = Completion{};
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(g_completion.bytes, 65u);
  EXPECT_EQ(m_buffer[0], 0x33);
}

TEST_F(OverlappedTest, ClosingTheHandleAbortsPendingTransfers) {
  ASSERT_TRUE(ReadFileEx(m_pipe, m_buffer, sizeof m_buffer, &m_ov, RecordCompletion));
  ASSERT_TRUE(CloseHandle(m_pipe));
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  // The value is never handed out again: a stale handle stays invalid.
  DWORD flags = 1;
  EXPECT_FALSE(GetHandleInformation(m_pipe, &flags));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFileEx(m_pipe, m_buffer, 65, &m_ov, RecordCompletion));
  m_pipe = CreateServer();
  EXPECT_TRUE(GetHandleInformation(m_pipe, &flags));
  EXPECT_EQ(flags, 0u);
}

TEST_F(OverlappedTest, EventSignalledReadsCompleteAtOnceOrLater) {
  m_ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD done = 99;
  ASSERT_FALSE(ReadFile(m_pipe, m_buffer, sizeof m_buffer, &done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  EXPECT_FALSE(GetOverlappedResult(m_pipe, &m_ov, &done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));

  SendMessage(m_client, 65, 0x44);
  EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(m_pipe, &m_ov, &done, FALSE));
  EXPECT_EQ(done, 65u);

  // Data already waiting: the call finishes at once ("direct") and still sets the event.
  SendMessage(m_client, 65, 0x55);
  Sleep(20);
  ASSERT_TRUE(ReadFile(m_pipe, m_buffer, sizeof m_buffer, &done, &m_ov));
  EXPECT_EQ(done, 65u);
  EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 0), WAIT_OBJECT_0);

  // Waiting in GetOverlappedResult.
  ASSERT_FALSE(ReadFile(m_pipe, m_buffer, sizeof m_buffer, &done, &m_ov));
  std::thread sender([this] {
    Sleep(20);
    SendMessage(m_client, 30, 0x66);
  });
  ASSERT_TRUE(GetOverlappedResult(m_pipe, &m_ov, &done, TRUE));
  EXPECT_EQ(done, 30u);
  sender.join();
  CloseHandle(m_ov.hEvent);
}

TEST_F(OverlappedTest, CallsOnWrongHandlesFailCleanly) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(ReadFileEx(event, m_buffer, 65, &m_ov, RecordCompletion));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_FALSE(ReadFileEx(m_pipe, m_buffer, 65, nullptr, RecordCompletion));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(CancelIo(reinterpret_cast<HANDLE>(0x7777770)));
  EXPECT_TRUE(CancelIo(event));  // nothing pending
  CloseHandle(event);
}

}  // namespace
