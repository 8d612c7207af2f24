// Transfers and the threads around them: a thread that ends takes its transfers with it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "pipe_fixture.h"
#include "platform/kernel/overlapped.h"

namespace {

// Which transfer's routine ran, with what.
struct Ran {
  OVERLAPPED* overlapped;
  DWORD error;
  DWORD bytes;
};
std::vector<Ran> g_ran;
void RecordRan(DWORD error, DWORD bytes, LPOVERLAPPED overlapped) { g_ran.push_back({overlapped, error, bytes}); }

// How a read is started.
enum class Start { Routine, Event };
const char* Name(Start start) { return start == Start::Routine ? "ReadFileEx" : "ReadFile with an event"; }

// Starts a read with a routine or an event; true when it was accepted.
bool StartRead(Start start, HANDLE pipe, BYTE* buffer, DWORD length, OVERLAPPED* ov) {
  if (start == Start::Routine) return ReadFileEx(pipe, buffer, length, ov, RecordRan);
  return ReadFile(pipe, buffer, length, nullptr, ov) || GetLastError() == ERROR_IO_PENDING;
}

class ThreadTransfersTest : public ConnectedPipeTest {
 protected:
  void SetUp() override {
    g_ran.clear();
    ConnectedPipeTest::SetUp();
  }

  // Alertable waits until a routine ran, or until a wait passes with nothing to run.
  static bool WaitForRoutine() {
    while (g_ran.empty() && SleepEx(60000, TRUE) == WAIT_IO_COMPLETION) {
    }
    return !g_ran.empty();
  }
};

// A worker starts a read and ends. Its read ends with it (995, and its event is set); the
// next message goes to the read another thread starts afterwards, and nothing is written
// into the worker's buffer. A record on the worker's own stack is left alone.
TEST_F(ThreadTransfersTest, AThreadThatEndsTakesItsPendingReadsWithIt) {
  struct Case {
    Start start;
    bool on_worker_stack;
  };
  for (Case c : {Case{Start::Routine, false}, Case{Start::Event, false}, Case{Start::Routine, true}}) {
    SCOPED_TRACE(std::string(Name(c.start)) + (c.on_worker_stack ? " on the worker's stack" : ""));
    g_ran.clear();
    BYTE worker_buffer[100];
    std::memset(worker_buffer, 0xEE, sizeof worker_buffer);
    OVERLAPPED worker_ov{};
    if (c.start == Start::Event) worker_ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread([&] {
      if (!c.on_worker_stack) {
        EXPECT_TRUE(StartRead(c.start, m_pipe, worker_buffer, sizeof worker_buffer, &worker_ov));
        return;
      }
      BYTE buffer[100];
      OVERLAPPED ov{};
      EXPECT_TRUE(StartRead(c.start, m_pipe, buffer, sizeof buffer, &ov));
    }).join();

    if (!c.on_worker_stack) {
      EXPECT_TRUE(HasOverlappedIoCompleted(&worker_ov));
      DWORD done = 99;
      EXPECT_FALSE(GetOverlappedResult(m_pipe, &worker_ov, &done, FALSE));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
      EXPECT_EQ(done, 0u);
    }
    if (worker_ov.hEvent) {
      EXPECT_EQ(WaitForSingleObject(worker_ov.hEvent, 0), WAIT_OBJECT_0);
      CloseHandle(worker_ov.hEvent);
    }

    BYTE buffer[100] = {};
    OVERLAPPED ov{};
    ASSERT_TRUE(ReadFileEx(m_pipe, buffer, sizeof buffer, &ov, RecordRan));
    ASSERT_EQ(send(m_client, "MSG1", 4, MSG_NOSIGNAL), 4);
    ASSERT_TRUE(WaitForRoutine());
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].overlapped, &ov);
    EXPECT_EQ(g_ran[0].error, 0u);
    EXPECT_EQ(g_ran[0].bytes, 4u);
    EXPECT_EQ(std::memcmp(buffer, "MSG1", 4), 0);
    EXPECT_EQ(worker_buffer[0], 0xEE);
    EXPECT_EQ(std::memcmp(worker_buffer, worker_buffer + 1, sizeof worker_buffer - 1), 0);
  }
}

}  // namespace
