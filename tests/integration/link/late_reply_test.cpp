// Replies that come after the PC gave up on their exchange. Whatever has arrived by the
// time the next exchange starts is discarded first, on every transport, so a late reply is
// never taken for the next command's reply and every later exchange gets its own.
#include <gmock/gmock.h>

#include "link_fixture.h"
#include "platform/clock/clock.h"
#include "platform/kernel/overlapped.h"

using termsim::Fault;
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
    Reply late;
  };
  // A bare status 0 is the dangerous one: taken for the next command's reply, it would pass
  // that command as accepted with nothing to return.
  const Case cases[] = {
      {"a bare status 0", Reply::Bare(0)},
      {"a reply with data", Reply::Coded("00 too late")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine().ScriptReplies("SLOW", {c.late});
    Machine().Arm({.fault = Fault::Late, .exchange = "SLOW", .delay_ms = kLateMs});
    const DWORD asked = GetTickCount();
    EXPECT_FALSE(Command(Link(), "SLOW"));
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

LINK_ON_EVERY_TRANSPORT(LateReplyTest);

}  // namespace
