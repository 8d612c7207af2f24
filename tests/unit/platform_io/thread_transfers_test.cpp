// Transfers and the threads around them: a thread that ends takes its transfers with it,
// and a transfer started while another thread closes the handle is either refused or
// completed, never left pending.
#include <alloca.h>
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "pipe_fixture.h"
#include "platform/kernel/overlapped.h"
#include "tests/support/kernel/kernel_test_support.h"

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
enum class Start { Routine, Event, Blocking };
const char* Name(Start start) {
  return start == Start::Routine ? "ReadFileEx" : start == Start::Event ? "ReadFile with an event" : "blocking ReadFile";
}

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

// A transfer that signals an event, started on a worker thread.
enum class Transfer { Read, Connect };
struct EventTransfer {
  Transfer transfer;
  HANDLE handle;
  HANDLE event;
  bool close_event;  // the worker closes the event's handle before it ends
};

// Starts the transfer with its record and buffer in this frame and returns with it
// pending. What a returned frame held is soon overwritten: here it is scribbled over, and
// poisoned so that a sanitizer build reports any later touch of it. The function is not
// instrumented, so its return leaves the poison in place.
__attribute__((noinline, no_sanitize_address)) void LeavePendingInFrame(const EventTransfer& t) {
  struct {
    BYTE buffer[100];
    OVERLAPPED ov;
  } frame{};
  frame.ov.hEvent = t.event;
  EXPECT_FALSE(t.transfer == Transfer::Read ? ReadFile(t.handle, frame.buffer, sizeof frame.buffer, nullptr, &frame.ov)
                                            : ConnectNamedPipe(t.handle, &frame.ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  if (t.close_event) {
    EXPECT_TRUE(CloseHandle(t.event));
  }
  auto* bytes = reinterpret_cast<volatile BYTE*>(&frame);  // stores the compiler keeps
  for (std::size_t i = 0; i < sizeof frame; ++i) bytes[i] = 0xCD;
  ASAN_POISON_MEMORY_REGION(&frame, sizeof frame);
}

// The same, with the frame well below this one, so the frames that end the thread never
// reach it (they would take the poison off).
__attribute__((noinline, no_sanitize_address)) void LeavePendingDeepOnStack(EventTransfer t) {
  auto* pad = static_cast<volatile BYTE*>(alloca(32768));
  pad[0] = 0;
  LeavePendingInFrame(t);
  pad[1] = 0;
}

// A worker starts a transfer that signals an event, with its record on its own stack, and
// ends; another thread waits on the event meanwhile. The event is set as the transfer is
// cancelled, though the record is gone by then. An event handle closed meanwhile does not
// stop it: the waiter already waits on the event itself.
TEST_F(ThreadTransfersTest, AnEndingThreadsTransferSetsItsEventThoughItsRecordIsGone) {
  HANDLE listening = CreateServer("\\\\.\\pipe\\tppipe01");  // no client: a connect waits
  ASSERT_NE(listening, INVALID_HANDLE_VALUE);
  for (EventTransfer t : {EventTransfer{Transfer::Read, m_pipe, nullptr, false},
                          EventTransfer{Transfer::Read, m_pipe, nullptr, true},
                          EventTransfer{Transfer::Connect, listening, nullptr, false}}) {
    SCOPED_TRACE(std::string(t.transfer == Transfer::Read ? "ReadFile" : "ConnectNamedPipe") +
                 (t.close_event ? ", event handle closed" : ""));
    t.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD waited = WAIT_FAILED;
    std::thread waiter([&] { waited = WaitForSingleObject(t.event, 60000); });
    Sleep(1);  // on the frozen clock, passes once the waiter waits

    std::thread(LeavePendingDeepOnStack, t).join();
    waiter.join();

    // On the frozen clock a wait that nothing ends times out instead of hanging.
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    if (!t.close_event) CloseHandle(t.event);
  }
  CloseHandle(listening);
}

// A reader thread that reads once a round while the test's thread closes the handle. Its
// waits are on the frozen clock, so a read that never ends shows as a wait that passed.
struct CloseRace {
  enum class Outcome { Refused, Ended, Lost };

  std::atomic<int> round{0};  // the reader reads once in each
  std::atomic<int> started{0};
  std::atomic<bool> quit{false};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  Start start = Start::Routine;
  Outcome outcome = Outcome::Lost;
  DWORD error = 0;
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  BYTE buffer[100];
  OVERLAPPED ov{};

  // Sleeps between rounds: the frozen clock moves only while every thread sleeps.
  void Run() {
    for (int next = 1;; ++next) {
      round.wait(next - 1);
      if (quit) return;
      started = next;
      // A little later in each round, to meet the close at each of its steps.
      for (int spin = next % 32 * 20; spin > 0; --spin) std::atomic_signal_fence(std::memory_order_seq_cst);
      Read();
      SetEvent(done);
    }
  }

  void Read() {
    g_ran.clear();
    ov = OVERLAPPED{};
    ov.hEvent = start == Start::Event ? event : nullptr;
    if (start == Start::Blocking) {
      ReadFile(pipe, buffer, sizeof buffer, nullptr, nullptr);
      error = GetLastError();
      outcome = Outcome::Ended;  // it returned
      return;
    }
    if (!StartRead(start, pipe, buffer, sizeof buffer, &ov)) {
      error = GetLastError();
      outcome = Outcome::Refused;
      return;
    }
    bool ended = false;
    if (start == Start::Event) {
      ended = WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
    } else {
      while (g_ran.empty() && SleepEx(60000, TRUE) == WAIT_IO_COMPLETION) {
      }
      ended = !g_ran.empty();
    }
    error = !ended || GetOverlappedResult(pipe, &ov, nullptr, FALSE) ? 0 : GetLastError();
    outcome = ended ? Outcome::Ended : Outcome::Lost;
  }
};

// Holds a round's read where it meets the close: the read has looked its handle up before
// the close began, and is submitted once the close has ended what was pending.
std::atomic<int> g_meeting{0};  // 1: the read waits to be submitted; 2: the close is under way
void HoldTheSubmit() {
  if (g_meeting.load() != 0) return;
  g_meeting = 1;
  g_meeting.notify_all();
  g_meeting.wait(1);
}
void LetTheReadIn() {
  g_meeting = 2;
  g_meeting.notify_all();
  Sleep(1);  // on the frozen clock, passes once the reader sleeps: it has done what it could
}
enum class Meeting { Raced, Held };

class CloseRaceTest : public ThreadTransfersTest {
 protected:
  void SetUp() override {
    ThreadTransfersTest::SetUp();
    m_reader = std::thread([race = m_race] { race->Run(); });
  }
  void TearDown() override {
    platform::kernel::SetTransferPausesForTesting(nullptr, nullptr);
    m_race->quit = true;
    m_race->round = -1;
    m_race->round.notify_all();
    // A reader stuck for good in a failing round keeps what it uses.
    m_stuck ? m_reader.detach() : m_reader.join();
    ThreadTransfersTest::TearDown();
  }

  // One round: the reader reads on a fresh pipe as it is closed. False when the read was
  // accepted and never ended.
  bool Round(int round, Start start, Meeting meeting = Meeting::Raced) {
    Reconnect();
    if (meeting == Meeting::Held) {
      g_meeting = 0;
      platform::kernel::SetTransferPausesForTesting(HoldTheSubmit, LetTheReadIn);
    }
    m_race->pipe = m_pipe;
    m_race->start = start;
    m_race->outcome = CloseRace::Outcome::Lost;
    m_race->round = round;
    m_race->round.notify_all();
    while (m_race->started != round) std::this_thread::yield();
    if (meeting == Meeting::Held) g_meeting.wait(0);
    CloseHandle(m_pipe);
    platform::kernel::SetTransferPausesForTesting(nullptr, nullptr);
    // The reader's own waits end on the frozen clock; a blocking read has none.
    m_stuck = WaitForSingleObject(m_race->done, start == Start::Blocking ? 60000 : INFINITE) != WAIT_OBJECT_0;
    return !m_stuck && m_race->outcome != CloseRace::Outcome::Lost;
  }

  std::shared_ptr<CloseRace> m_race = std::make_shared<CloseRace>();
  std::thread m_reader;
  bool m_stuck = false;
};

constexpr Start kStarts[] = {Start::Routine, Start::Event, Start::Blocking};

// Rounds of a read started just as another thread closes the handle: it is refused, or it
// ends (995); none is left pending.
TEST_F(CloseRaceTest, EveryReadAcceptedAsTheHandleClosesEnds) {
  for (int round = 1; round <= 400; ++round) {
    Start start = kStarts[round % 3];
    ASSERT_TRUE(Round(round, start)) << "round " << round << ": " << Name(start) << " never ended";
    EXPECT_TRUE(m_race->error == ERROR_INVALID_HANDLE || m_race->error == ERROR_OPERATION_ABORTED) << m_race->error;
  }
}

// The moment the race above seldom meets, held open.
TEST_F(CloseRaceTest, AReadSubmittedWhileTheHandleClosesIsRefused) {
  int round = 0;
  for (Start start : kStarts) {
    SCOPED_TRACE(Name(start));
    ASSERT_TRUE(Round(++round, start, Meeting::Held)) << "accepted and never ended";
    EXPECT_EQ(m_race->outcome, start == Start::Blocking ? CloseRace::Outcome::Ended : CloseRace::Outcome::Refused);
    EXPECT_EQ(m_race->error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
