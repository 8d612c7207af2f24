// Replies that come after the PC gave up on their exchange: a reply that timed out, and the
// rest of a reply refused at its first packet (foreign, malformed, a refusal with more
// behind it). Whatever has arrived by the time the next exchange starts is discarded
// first, on every transport, so it is never taken for the next command's reply and every
// later exchange gets its own.
#include <gmock/gmock.h>

#include "link_fixture.h"
#include "platform/clock/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/named_pipe.h"
#include "platform/kernel/overlapped.h"

using termsim::Fault;
using termsim::FaultSpec;
using termsim::PacketRecord;
using termsim::Reply;

namespace {

// Later than the limits of any command exchange, bulk included.
constexpr DWORD kLateMs = 60000;

class LateReplyTest : public TransportTest {
 protected:
  // The packets the machine has sent since the tick `since`.
  std::size_t SentSince(DWORD since) {
    std::size_t count = 0;
    for (const PacketRecord& r : Machine().Records())
      if (r.from == PacketRecord::From::Machine && static_cast<DWORD>(r.time_ms) >= since) ++count;
    return count;
  }
};

TEST_P(LateReplyTest, AReplyThatComesAfterThePcGaveUpIsNeverTakenForTheNextOne) {
  struct Case {
    const char* name;
    const char* exchange;  // "SLOW" or a "DOWNLOAD" of a file of the machine's
    Reply reply;
    std::vector<FaultSpec> faults;
  };
  const FaultSpec late{.fault = Fault::Late, .exchange = "SLOW", .delay_ms = kLateMs};
  // The reply's first packet comes at once, the rest (from its second packet on) late.
  const FaultSpec restLate{.fault = Fault::Pause, .delay_ms = kLateMs};
  // A bare status 0 is the dangerous one: taken for the next command's reply, it would pass
  // that command as accepted with nothing to return.
  const Case cases[] = {
      {"a bare status 0", "SLOW", Reply::Bare(0), {late}},
      {"a reply with data", "SLOW", Reply::Coded("00 too late"), {late}},
      {"a foreign reply", "SLOW", Reply::Coded("00 too late"), {{.fault = Fault::WrongTransaction}, restLate}},
      {"a malformed reply", "SLOW", Reply::Coded("00 too late"), {{.fault = Fault::SizeMismatch}, restLate}},
      {"a refusal with a status behind it", "SLOW", Reply::Bare(5, "refused"), {{.fault = Fault::Surplus}, restLate}},
      {"a foreign download", "DOWNLOAD", {}, {{.fault = Fault::WrongTransaction}, restLate}},
  };
  Machine().PutFile("late.bin", std::string(150, 'f'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine().ScriptReplies("SLOW", {c.reply});
    for (FaultSpec fault : c.faults) {
      fault.exchange = c.exchange;
      Machine().Arm(fault);
    }
    const DWORD asked = GetTickCount();
    if (std::string(c.exchange) == "DOWNLOAD") {
      EXPECT_NE(Link()->DownloadFile("late.bin", PcPath("late.bin").c_str(), 0), kTransferOk);
    } else {
      EXPECT_FALSE(Command(Link(), "SLOW"));
    }
    // The program goes on with other work; meanwhile the late reply comes in.
    SleepEx(kLateMs + 5000, FALSE);
    ASSERT_GT(SentSince(asked + kLateMs), 0u) << "the late reply never went out";
    for (int round = 0; round < 2; ++round) {
      std::string reply;
      EXPECT_TRUE(Command(Link(), "FIRMWARE", &reply)) << ::testing::PrintToString(m_log.Entries());
      EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00") << "round " << round;
    }
  }
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

// A late bare status that reaches the PC just as its next request does passes as that
// request's reply: a status carries no transaction number, so nothing can tell. The
// request's own status, which comes after it, is never taken for the reply of the one
// after that.
TEST_P(LateReplyTest, ALateBareStatusTakenByTheNextRequestShiftsNoLaterReply) {
  Machine().ScriptReplies("SLOW", {Reply::Bare(0)});
  Machine().Arm({.fault = Fault::Late, .exchange = "SLOW", .delay_ms = kLateMs});
  EXPECT_FALSE(Command(Link(), "SLOW"));
  // The machine sends the late status as it takes this request, then this one's own.
  EXPECT_TRUE(Command(Link(), "SETACTIVE 1"));
  SleepEx(100, FALSE);
  std::string reply;
  EXPECT_TRUE(Command(Link(), "FIRMWARE", &reply)) << ::testing::PrintToString(m_log.Entries());
  EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

// A packet the machine sends unasked after a reply taken whole (a bare status, or that
// reply once more) is discarded before the next exchange, as a late reply is.
TEST_P(LateReplyTest, APacketSentUnaskedAfterAWholeReplyIsNeverTakenForTheNextOne) {
  for (Fault stray : {Fault::StrayStatus, Fault::StrayReply}) {
    SCOPED_TRACE(stray == Fault::StrayStatus ? "a bare status" : "the reply once more");
    Machine().Arm({.fault = stray, .exchange = "STAT", .delay_ms = 30});
    std::string reply;
    EXPECT_TRUE(Command(Link(), "STAT", &reply));
    EXPECT_EQ(reply, "00 Ready");
    SleepEx(100, FALSE);  // the stray packet comes meanwhile
    EXPECT_TRUE(Command(Link(), "FIRMWARE", &reply)) << ::testing::PrintToString(m_log.Entries());
    EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
  }
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

// A completion routine of another transfer left queued on this thread, as another
// machine's read leaves one when it ends while the program is busy: a write on a pipe
// of its own finishes at once, and its routine waits for the thread's next alertable wait.
class RoutineLeftQueued {
 public:
  RoutineLeftQueued() {
    m_server = CreateNamedPipeA("\\\\.\\pipe\\elsewhere", PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096, 4096, 100, nullptr);
    m_client = CreateFileA("\\\\.\\pipe\\elsewhere", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
  }
  ~RoutineLeftQueued() {
    SleepEx(0, TRUE);  // runs the routine, should it still be queued
    CloseHandle(m_client);
    CloseHandle(m_server);
  }
  bool Leave() {
    m_ran = false;
    m_block = {};
    m_block.hEvent = this;
    return WriteFileEx(m_client, "x", 1, &m_block, [](DWORD, DWORD, OVERLAPPED* block) {
             static_cast<RoutineLeftQueued*>(block->hEvent)->m_ran = true;
           }) &&
           !m_ran;
  }

 private:
  HANDLE m_server;
  HANDLE m_client;
  OVERLAPPED m_block{};
  bool m_ran = false;
};

// The look before the next exchange takes in what the machine sent unasked though the
// thread has another transfer's routine queued: running that routine ends one alertable
// wait before it has looked for input.
TEST_P(LateReplyTest, APacketSentUnaskedIsDiscardedThoughAnotherTransfersRoutineWaitsToRun) {
  RoutineLeftQueued other;
  Machine().Arm({.fault = Fault::StrayStatus, .exchange = "STAT", .delay_ms = 30});
  std::string reply;
  EXPECT_TRUE(Command(Link(), "STAT", &reply));
  SleepEx(100, FALSE);  // the stray status comes meanwhile
  ASSERT_TRUE(other.Leave());
  EXPECT_TRUE(Command(Link(), "FIRMWARE", &reply)) << ::testing::PrintToString(m_log.Entries());
  EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

LINK_ON_EVERY_TRANSPORT(LateReplyTest);

}  // namespace
