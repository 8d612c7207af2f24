// Each fault of the simulated machine's catalogue, on every transport: the exchange it
// spoils ends with the documented result, nothing crashes, and the link is usable again
// afterwards, through the same recovery the main dialog uses (a failed ping drops the
// connection, and the search opens the machine anew).
#include <gmock/gmock.h>

#include "link_fixture.h"
#include "platform/kernel/overlapped.h"

using termsim::Fault;
using termsim::FaultSpec;
using termsim::Reply;
using termsim::TransportKind;

namespace {

// What a fault puts on the wire that the exchange must cope with: packets of one type the
// machine sends with its reply. A fault whose exchange succeeds shows only here that it
// was committed at all.
struct OnWire {
  std::uint16_t type = 0;
  std::size_t count = 0;
};

struct FaultCase {
  const char* name;
  FaultSpec spec;
  bool ok;              // the spoiled exchange's result
  char type;            // an entry it writes
  const char* logged;   // ("" where the transports differ)
  CommandEnd::Kind end;  // how the exchange ended, as the caller learns it
  const char* fault;     // the start of the fault it names (null where the transports differ)
  bool timesOut = false;  // the exchange ends at a time-out: run it on the frozen clock
  OnWire onWire = {};
};

const FaultCase kFaults[] = {
    {"Late", {.fault = Fault::Late, .delay_ms = 52000}, false, 'W', "Error getting reply", CommandEnd::kNoReply, "", true},
    {"DropStatus", {.fault = Fault::Drop}, false, 'I', "Error receiving", CommandEnd::kFaulty,
     "the reply broke off before its 4 packets came", true},
    {"Garble", {.fault = Fault::Garble}, false, 'W', "Unexpected packet type", CommandEnd::kFaulty,
     "a packet of type X("},
    {"WrongTransaction", {.fault = Fault::WrongTransaction}, false, 'W', "Wrong transmission number",
     CommandEnd::kFaulty, "transaction number "},
    {"WrongSequence", {.fault = Fault::WrongSequence}, false, 'I', "Sequence error", CommandEnd::kFaulty,
     "data packet 1 carries sequence number 2"},
    {"HugeCount", {.fault = Fault::HugeCount}, false, 'W', "Call buffer too small 280 4294967340", CommandEnd::kFaulty,
     "4294967295 bytes in 71582789 packets announced, more than the 280-byte buffer takes"},
    {"SizeMismatch", {.fault = Fault::SizeMismatch}, false, 'W', "Size was", CommandEnd::kFaulty,
     "4 packets announced for 153 bytes"},
    // The reply to LONG is a header, three data packets and a status: five packets.
    {"Surplus", {.fault = Fault::Surplus, .count = 3}, true, 'W', "", CommandEnd::kData, "", false,
     {termsim::type::kStatus, 1 + 3}},
    {"LogBurst", {.fault = Fault::LogBurst, .count = 20}, true, 'W', "", CommandEnd::kData, "", false,
     {termsim::type::kLogLine, 20}},
    {"Interleave", {.fault = Fault::Interleave, .count = 2}, true, 'W', "", CommandEnd::kData, "", false,
     {termsim::type::kLogLine, 4 * 2}},
    {"InterleaveStatus", {.fault = Fault::Interleave, .count = 2}, true, 'W', "", CommandEnd::kData, "", false,
     {termsim::type::kUserStatus, 4}},
    {"ShortTransfer", {.fault = Fault::ShortTransfer}, false, 'W', "", CommandEnd::kFaulty, nullptr},
    {"Disconnect", {.fault = Fault::Disconnect, .packet = 1, .return_after_ms = 300}, false, 'W', "",
     CommandEnd::kFaulty, "the reply broke off before its 4 packets came"},
    {"Silence", {.fault = Fault::Silence}, false, 'W', "Error getting reply", CommandEnd::kNoReply, "", true},
};

class FaultTest : public LinkTest, public ::testing::WithParamInterface<std::tuple<TransportKind, FaultCase>> {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_NE(StartConnected(std::get<0>(GetParam())), nullptr);
    m_machines.front()->OnCommand("ECHO", [](const std::string& c) { return Reply::Coded("00 " + c.substr(5)); });
    // Three data packets, so that the faults on data packets have room.
    m_machines.front()->OnCommand("LONG", [](const std::string&) { return Reply::Coded("00 " + std::string(150, 'l')); });
  }

  bool Echo(const std::string& text) {
    std::string reply;
    return m_link && Command(m_link, "ECHO " + text, &reply) && reply == "00 " + text;
  }

  // The main dialog's watch: ping, and on failure drop the connection and search again.
  void Recover() {
    for (int pass = 0; pass < 50 && !(m_link && m_link->Ping()); ++pass) {
      Drop(m_link);
      m_link = FindDevice(0);
      if (m_link) m_link->ClientInit();
      else SleepEx(50, TRUE);
    }
  }
};

TEST_P(FaultTest, EndsAsDocumentedAndTheLinkRecovers) {
  const FaultCase& c = std::get<1>(GetParam());
  FaultSpec spec = c.spec;
  spec.exchange = "LONG";
  termsim::Machine& machine = *m_machines.front();
  machine.ClearRecords();
  machine.Arm(spec);
  char reply[280];
  DWORD bytes = 0;
  CommandEnd end;
  EXPECT_EQ(m_link->SendCommand("LONG", 1000, reply, sizeof reply, &bytes, &end), c.ok);
  if (*c.logged) {
    EXPECT_TRUE(m_log.Has(c.type, c.logged)) << ::testing::PrintToString(m_log.Entries());
  }
  if (c.fault) {
    EXPECT_EQ(end.kind, c.end);
    EXPECT_TRUE(end.text.starts_with(c.fault)) << end.text;
  }
  if (c.ok) {
    EXPECT_EQ(std::string(reply, bytes), "00 " + std::string(150, 'l'));
  }
  if (c.onWire.count) {
    auto sent = [&machine, &c] {
      std::size_t count = 0;
      for (const termsim::PacketRecord& r : machine.Records())
        if (r.from == termsim::PacketRecord::From::Machine && termsim::TypeOf(r.packet) == c.onWire.type) ++count;
      return count;
    };
    EXPECT_TRUE(machine.WaitUntil([&] { return sent() >= c.onWire.count; }, 2000)) << "sent " << sent();
  }

  // One late or stale reply may cost the next exchange, never more.
  Recover();
  ASSERT_NE(m_link, nullptr);
  if (!Echo("first")) {
    Recover();
  }
  for (const char* text : {"one", "two", "three"}) {
    EXPECT_TRUE(Echo(text)) << text << ::testing::PrintToString(m_log.Entries());
  }
  EXPECT_EQ(m_log.Count('C', ""), 0);
}

std::string FaultTestName(const ::testing::TestParamInfo<std::tuple<TransportKind, FaultCase>>& info) {
  return TransportName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FaultTest,
                         ::testing::Combine(::testing::Values(TransportKind::Pipe, TransportKind::Hid, TransportKind::Bulk),
                                            ::testing::ValuesIn(kFaults)),
                         FaultTestName);

// A late reply arrives while the next exchange runs: it is not taken for that exchange's
// reply, and every exchange after it gets its own.
TEST_F(LinkTest, ALateReplyNeverShiftsLaterReplies) {
  ASSERT_NE(StartConnected(TransportKind::Hid), nullptr);
  termsim::Machine& machine = *m_machines.front();
  machine.OnCommand("ECHO", [](const std::string& c) { return Reply::Coded("00 " + c.substr(5)); });
  machine.Arm({.fault = Fault::Late, .exchange = "ECHO", .delay_ms = 52000});
  std::string reply;
  EXPECT_FALSE(Command(m_link, "ECHO late", &reply));
  int answered = 0;
  for (int i = 0; i < 6; ++i) {
    std::string text = "n" + std::to_string(i);
    if (!Command(m_link, "ECHO " + text, &reply)) continue;
    EXPECT_EQ(reply, "00 " + text);
    ++answered;
  }
  EXPECT_GE(answered, 5);
  EXPECT_TRUE(m_link->Ping());
}

}  // namespace
