// A machine that sends packets nobody asked for without pause (its log lines, some 1000 a
// second, or bare statuses, as one gone wrong): the link still connects to it, its
// exchanges and pings go on at their usual pace, and a flush ends, on every transport.
// Times are those of the frozen test clock, on which the machine's packets come exactly
// 1 ms apart.
#include <gmock/gmock.h>

#include "link_fixture.h"
#include "platform/clock/clock.h"

using termsim::UnaskedStream;

namespace {

// Longer than anything here may take, so a link held up by the stream shows as a time
// past a limit rather than as a test that never ends (5 s of the clock).
constexpr std::uint64_t kStreamPackets = 5000;
// A flush goes on for up to 20 ms, then for one more read of up to 10 ms.
constexpr DWORD kQuietFlushMs = 40;
// What a flush, or the flushes that arm a bulk connection, may take at most while the
// machine keeps sending: the drain limit and one read.
constexpr DWORD kDrainedFlushMs = 1000 + 20;

UnaskedStream LogLines() { return {.kind = UnaskedStream::Kind::LogLines, .count = kStreamPackets}; }

class UnaskedStreamTest : public LinkTest, public ::testing::WithParamInterface<termsim::TransportKind> {
 protected:
  termsim::Machine& Machine() { return *m_machines.front(); }
  void StopStream() { Machine().Stream({.count = 0}); }
};

TEST_P(UnaskedStreamTest, ExchangesAndPingsKeepTheirPaceWhileTheMachineStreamsLogLines) {
  ASSERT_NE(StartConnected(GetParam()), nullptr);
  Machine().Stream(LogLines());
  // The deal menu's rhythm: a poll, a ping, 20 ms apart.
  const DWORD start = GetTickCount();
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    const DWORD asked = GetTickCount();
    std::string reply;
    EXPECT_TRUE(Command(m_link, "FIRMWARE", &reply));
    EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
    EXPECT_TRUE(m_link->Ping());
    ASSERT_LE(GetTickCount() - asked, 20u) << "a poll and a ping";
    Sleep(20);
  }
  EXPECT_LE(GetTickCount() - start, 25u * 40);
  StopStream();
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

// A flush ends once the machine is quiet, or sends only what it sends unasked; and at the
// latest after its limit, whatever the machine keeps sending.
TEST_P(UnaskedStreamTest, AFlushEndsWhateverTheMachineKeepsSending) {
  ASSERT_NE(StartConnected(GetParam()), nullptr);
  const struct {
    const char* name;
    UnaskedStream::Kind kind;
    DWORD limit;
  } cases[] = {{"log lines", UnaskedStream::Kind::LogLines, kQuietFlushMs},
               {"bare statuses", UnaskedStream::Kind::BareStatus, kDrainedFlushMs}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine().Stream({.kind = c.kind, .count = kStreamPackets});
    Sleep(5);
    const DWORD start = GetTickCount();
    m_link->FlushReceiveBuffer();
    EXPECT_LE(GetTickCount() - start, c.limit);
    StopStream();
    Sleep(50);
    std::string reply;
    EXPECT_TRUE(Command(m_link, "FIRMWARE", &reply));
    EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
  }
}

// A machine that keeps sending what may belong to a reply (a bare status, over and over)
// holds an exchange back no longer than the drain limit: the look before it and the flush
// that look starts share that limit. Whether one of those statuses passes for the reply is
// the protocol's limit; the time is the link's.
TEST_P(UnaskedStreamTest, AnExchangeIsHeldBackNoLongerThanTheDrainLimit) {
  ASSERT_NE(StartConnected(GetParam()), nullptr);
  Machine().Stream({.kind = UnaskedStream::Kind::BareStatus, .count = kStreamPackets});
  Sleep(5);
  const DWORD start = GetTickCount();
  char reply[280];
  DWORD bytes = 0;
  m_link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes);
  EXPECT_LE(GetTickCount() - start, kDrainedFlushMs);
  StopStream();
  Sleep(50);
  std::string text;
  EXPECT_TRUE(Command(m_link, "FIRMWARE", &text));
  EXPECT_EQ(text, "00 1.30 08.09.01.10:00.00");
}

// A machine that already streams its log lines is connected: the flushes that arm a bulk
// connection do not wait for the machine to fall silent.
TEST_P(UnaskedStreamTest, AMachineThatStreamsLogLinesIsConnected) {
  StartMachine(GetParam()).Stream(LogLines());
  Sleep(5);
  const DWORD start = GetTickCount();
  m_link = Connect();
  ASSERT_NE(m_link, nullptr);
  EXPECT_LE(GetTickCount() - start, kDrainedFlushMs + kQuietFlushMs);
  std::string reply;
  EXPECT_TRUE(Command(m_link, "FIRMWARE", &reply));
  EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
  StopStream();
}

LINK_ON_EVERY_TRANSPORT(UnaskedStreamTest);

}  // namespace
