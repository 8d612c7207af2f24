// Replies that reach the PC in one rush: a reply of many packets that the machine sends at
// once is taken whole within its time limits, and a reply that the machine sends just
// before it leaves the bus (a reboot right after answering) still reaches the exchange.
#include <gmock/gmock.h>

#include <vector>

#include "link_fixture.h"

using termsim::Fault;
using termsim::Reply;

namespace {

class ReplyArrivalTest : public TransportTest {};

// The size of a large terminal-information reply, in the buffer the query gives it.
TEST_P(ReplyArrivalTest, ALargeReplySentAtOnceArrivesWhole) {
  std::string text = "00 ";
  for (int i = 0; text.size() < 64 * 1024; ++i) text += "<Line>" + std::to_string(i) + "</Line>";
  Machine().OnCommand("TERMINFO", [&text](const std::string&) { return Reply::Coded(text); });
  std::vector<char> reply(102400);
  for (int round = 0; round < 3; ++round) {
    DWORD bytes = 0;
    ASSERT_TRUE(Link()->SendCommand("TERMINFO", 5000, reply.data(), static_cast<DWORD>(reply.size()), &bytes))
        << "round " << round << ::testing::PrintToString(m_log.Entries());
    ASSERT_EQ(bytes, text.size());
    EXPECT_EQ(std::string(reply.data(), bytes), text);
  }
  EXPECT_EQ(m_log.Count('W', ""), 0) << ::testing::PrintToString(m_log.Entries());
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(ReplyArrivalTest, AReplyJustBeforeTheMachineLeavesIsDelivered) {
  struct Case {
    const char* name;
    Reply reply;
    DWORD bytes;
  };
  const Case cases[] = {
      {"lone status", Reply::Bare(0), 0},
      {"header, data and status", Reply::Coded("00 rebooting"), 12},
  };
  // The hang-up races the reply's last packet; a few rounds catch either order.
  for (const Case& c : cases) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      Machine().OnCommand("HWBOOT", [&c](const std::string&) { return c.reply; });
      // Every packet of the reply goes out, then the machine is gone until plugged in.
      Machine().Arm({.fault = Fault::Disconnect, .exchange = "HWBOOT", .packet = 100, .return_after_ms = -1});
      m_log.Clear();
      char reply[280] = {};
      DWORD bytes = 77;
      EXPECT_TRUE(Link()->SendCommand("HWBOOT", 1000, reply, sizeof reply, &bytes)) << ::testing::PrintToString(m_log.Entries());
      EXPECT_EQ(bytes, c.bytes);
      ASSERT_TRUE(Machine().WaitForPlugged(false));
      // The connection is dead now: its owner drops it and finds the machine when it is back.
      EXPECT_FALSE(Link()->Ping());
      Drop(m_link);
      Machine().Replug();
      m_link = Connect();
      ASSERT_NE(m_link, nullptr);
    }
  }
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

LINK_ON_EVERY_TRANSPORT(ReplyArrivalTest);

}  // namespace
