// The command exchange and the ping on every transport.
#include <gmock/gmock.h>

#include <cstring>

#include "link_fixture.h"
#include "platform/afx/cstring.h"
#include "platform/clock/clock.h"
#include "tools/termsim/lib/packet.h"

using termsim::Reply;

namespace {

const std::string kLongReply = "00 " + std::string(127, 'r');

class ExchangeTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    Machine().OnCommand("TEXT", [](const std::string& command) { return Reply::Coded(command.substr(5)); });
    Machine().OnCommand("REFUSE", [](const std::string&) { return Reply::Bare(5, "jammed"); });
    // 130 bytes: a header with count 3 and byte count 130, three data packets, a status.
    Machine().OnCommand("LONG", [](const std::string&) { return Reply::Coded(kLongReply); });
    // A header announcing 0 bytes, no data packets, a status.
    Machine().OnCommand("EMPTY", [](const std::string&) { return Reply::Coded(""); });
  }
};

TEST_P(ExchangeTest, RepliesOfEveryForm) {
  struct Case {
    std::string command;
    DWORD bufferSize;
    bool ok;
    DWORD bytes;
    std::string reply;   // the start of the buffer afterwards
    std::string logged;  // a warning the exchange writes
    CommandEnd::Kind end;
    BYTE status = 0;
    std::string text;  // a refusal's status text, or the fault
  };
  const Case cases[] = {
      {"FIRMWARE", 280, true, 25, "00 1.30 08.09.01.10:00.00", "", CommandEnd::kData},
      {"SETACTIVE 1", 280, true, 0, "untouched", "", CommandEnd::kBareStatus},  // a lone status 0
      {"EMPTY", 280, true, 0, "untouched", "", CommandEnd::kData},  // as many bytes, but a data reply
      // A refusal names its command in the link's own entry too.
      {"REFUSE", 280, false, 0, "untouched", "Command REFUSE response was (5) \"jammed\" ", CommandEnd::kRefused, 5,
       "jammed"},
      {"LONG", 180, true, 130, kLongReply, "", CommandEnd::kData},
      {"LONG", 179, false, 0, "untouched", "Call buffer too small 179 180", CommandEnd::kFaulty, 0,
       "130 bytes in 3 packets announced, more than the 179-byte buffer takes"},
  };
  for (const Case& c : cases) {
    m_log.Clear();
    std::vector<char> buffer(c.bufferSize, '\0');
    std::strcpy(buffer.data(), "untouched");
    DWORD bytes = 77;
    CommandEnd end{CommandEnd::kFaulty, 77, "stale"};
    EXPECT_EQ(Link()->SendCommand(c.command.c_str(), 1000, buffer.data(), c.bufferSize, &bytes, &end), c.ok)
        << c.command;
    EXPECT_EQ(bytes, c.bytes) << c.command;
    EXPECT_EQ(end.kind, c.end) << c.command;
    EXPECT_EQ(end.status, c.status) << c.command;
    EXPECT_EQ(end.text, c.text) << c.command;
    EXPECT_EQ(std::string(buffer.data(), c.reply.size()), c.reply) << c.command;
    if (!c.logged.empty()) {
      EXPECT_TRUE(m_log.Has('W', c.logged)) << c.command << ::testing::PrintToString(m_log.Entries());
    }
    // Whatever happened, the next exchange gets its own reply.
    std::string reply;
    EXPECT_TRUE(Command(Link(), "TEXT 00 next", &reply));
    EXPECT_EQ(reply, "00 next");
  }
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(ExchangeTest, CommandTextIsCutTo61Characters) {
  std::string text = "TEXT 00 " + std::string(60, 'x');
  std::string reply;
  EXPECT_TRUE(Command(Link(), text, &reply));
  EXPECT_EQ(reply, text.substr(5, 56));
  ASSERT_FALSE(Machine().Commands().empty());
  EXPECT_EQ(Machine().Commands().back(), text.substr(0, 61));
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(ExchangeTest, PingSendsOnePacketAndKeepsTheTransactionNumber) {
  ASSERT_TRUE(Command(Link(), "FIRMWARE"));
  DWORD transaction = Link()->TransactionNumber();
  Machine().ClearRecords();
  ASSERT_TRUE(Link()->Ping());
  EXPECT_EQ(Link()->TransactionNumber(), transaction);
  ASSERT_TRUE(Machine().WaitUntil([&] { return !Machine().Records().empty(); }, 2000));
  std::vector<termsim::PacketRecord> records = Machine().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(termsim::TypeOf(records[0].packet), kPacketPing);
  EXPECT_EQ(termsim::Get32(records[0].packet, termsim::off::kTransaction), 0u);
  ASSERT_TRUE(Command(Link(), "FIRMWARE"));
  EXPECT_EQ(Link()->TransactionNumber(), transaction + 1);
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(ExchangeTest, UnaskedPacketsAreKeptApartFromReplies) {
  Machine().SendLogLine("first line");
  Machine().SendLogLine("second line");
  Machine().SendUserStatus(-3);
  std::string reply;
  ASSERT_TRUE(Command(Link(), "TEXT 00 after", &reply));
  EXPECT_EQ(reply, "00 after");
  ASSERT_TRUE(Link()->HasUserStatus());
  EXPECT_EQ(static_cast<signed char>(Link()->GetUserStatus()->Get8(usbpacket::kUserStatusValue)), -3);
  EXPECT_TRUE(Link()->UserStatusChanged(1));
  EXPECT_FALSE(Link()->UserStatusChanged(1));
  CString lines;
  EXPECT_TRUE(Link()->GetTerminalLog(lines));
  // Bulk connections do not keep the machine's log lines.
  EXPECT_STREQ(lines, GetParam() == termsim::TransportKind::Bulk ? "" : "first linesecond line");
  EXPECT_EQ(Link()->LogLineCount(), 0u);
}

}  // namespace

LINK_ON_EVERY_TRANSPORT(ExchangeTest);

namespace {

// What a bulk machine sends unasked is taken in by the read the link keeps pending: while
// no command runs, the pings file it, also after a command that took its whole reply.
TEST_F(LinkTest, BulkPingsReadWhatTheMachineSendsWhileNoCommandRuns) {
  ASSERT_NE(StartConnected(termsim::TransportKind::Bulk), nullptr);
  termsim::Machine& machine = *m_machines.front();
  ASSERT_TRUE(Command(m_link, "FIRMWARE"));
  ASSERT_TRUE(m_link->Ping());
  machine.SendUserStatus(4);
  ASSERT_TRUE(machine.WaitUntil(
      [&] {
        for (const termsim::PacketRecord& r : machine.Records())
          if (termsim::TypeOf(r.packet) == kPacketUserStatus) return true;
        return false;
      },
      2000));
  ASSERT_TRUE(m_link->Ping());
  ASSERT_TRUE(m_link->HasUserStatus());
  EXPECT_EQ(static_cast<signed char>(m_link->GetUserStatus()->Get8(usbpacket::kUserStatusValue)), 4);
}

// A completion error ends reception; error 317 is logged but not counted as an I/O error.
TEST_F(LinkTest, CompletionErrorsAreCountedExcept317) {
  ASSERT_NE(StartConnected(termsim::TransportKind::Pipe), nullptr);
  RXDone(317, 0, m_link->ReceiveBlock());
  EXPECT_TRUE(m_log.Has('W', "Error in RXDone: 317"));
  EXPECT_EQ(m_link->IoErrors(), 0u);
  RXDone(995, 0, m_link->ReceiveBlock());
  EXPECT_EQ(m_link->IoErrors(), 1u);
  // Reception has ended as far as the connection knows: its ping says so, and the owner
  // drops it.
  EXPECT_FALSE(m_link->Ping());
  EXPECT_TRUE(m_log.Has('W', "Reception has ended"));
}

// A machine that leaves during a reply makes the receive fail at once, not at its time-out.
TEST_F(LinkTest, AMachineLeavingMidReplyFailsTheReceiveAtOnce) {
  ASSERT_NE(StartConnected(termsim::TransportKind::Pipe), nullptr);
  m_machines.front()->Arm({.fault = termsim::Fault::Disconnect, .exchange = "FIRMWARE", .packet = 1});
  DWORD start = GetTickCount();
  EXPECT_FALSE(Command(m_link, "FIRMWARE"));
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_TRUE(m_log.Has('W', "IO err"));
  EXPECT_FALSE(m_link->Ping());
}

}  // namespace
