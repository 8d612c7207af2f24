// The catalogue of faults: what each switch does to a reply, when it is used up, and the
// faults whose effect lies in timing or in the connection, seen over the wire.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"
#include "tools/termsim/lib/crc32.h"
#include "tools/termsim/lib/faults.h"
#include "tools/termsim/lib/file_store.h"
#include "tools/termsim/lib/responder.h"

namespace termsim {
namespace {

using test::MachineSession;
using ::testing::IsEmpty;

// Joins the short names of the packets with single spaces. An empty list gives an empty string.
std::string Names(const std::vector<OutPacket>& packets) {
  std::string names;
  for (const auto& p : packets) names += (names.empty() ? "" : " ") + ShortName(p.packet);
  return names;
}

// A command's 130-byte reply: header, three data packets, closing status.
std::vector<OutPacket> TextReply() { return DataReply(std::string(130, 't'), 7); }

// A 70-byte download with transaction 7. Its reply is a header, a file info packet, two data
// packets and a closing status.
std::vector<OutPacket> FileReply() {
  FileStore files;
  files.Put("f", {std::string(70, 'f'), 1, 2});
  Request request;
  request.kind = Request::Kind::Download;
  request.transaction = 7;
  request.name = "f";
  return DownloadReply(request, files);
}

TEST(TermsimFaults, WhatEachFaultDoesToAReply) {
  struct Case {
    FaultSpec spec;
    const char* exchange;
    std::vector<OutPacket> reply;
    const char* names;
    std::function<void(const ReplyPlan&)> check;
  };
  auto none = [](const ReplyPlan&) {};
  const Case cases[] = {
      {{Fault::Drop}, "STAT", TextReply(), "H D#00 D#01 D#02", none},
      {{.fault = Fault::Drop, .packet = 1}, "STAT", TextReply(), "H D#01 D#02 S", none},
      {{Fault::Garble}, "STAT", TextReply(), "X(15A7) D#00 D#01 D#02 S", none},
      {{Fault::WrongTransaction}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) { EXPECT_EQ(Get32(p.packets[0].packet, off::kTransaction), 8u); }},
      {{Fault::WrongTransaction}, "UPLOAD", UploadReply(0x1234, 7), "S",
       [](const ReplyPlan& p) { EXPECT_EQ(Get32(p.packets[0].packet, off::kStatusTransaction), 8u); }},
      {{Fault::WrongSequence}, "STAT", TextReply(), "H D#00 D#02 D#02 S", none},
      {{Fault::HugeCount}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) {
         // The count is the number of 60-byte packets that the huge byte count would need:
         // 4294967295 / 60 = 71582788.25, rounded up to 71582789. Only the header changes; the
         // data packets stay as they were.
         EXPECT_EQ(Get32(p.packets[0].packet, off::kCount), 71582789u);
         EXPECT_EQ(Get32(p.packets[0].packet, off::kByteCount), 0xFFFFFFFFu);
       }},
      {{Fault::SizeMismatch}, "STAT", TextReply(), "H D#00 D#01 D#02 D#03 S",
       [](const ReplyPlan& p) { EXPECT_EQ(Get32(p.packets[0].packet, off::kCount), 4u); }},
      {{Fault::SizeMismatch}, "DOWNLOAD", FileReply(), "H F D#00 D#01 D#02 S", none},
      {{Fault::BadCrc}, "DOWNLOAD", FileReply(), "H F D#00 D#01 S",
       [](const ReplyPlan& p) { EXPECT_EQ(Get32(p.packets.back().packet, off::kStatusCrc), ~Crc32(std::string(70, 'f'))); }},
      {{Fault::StatusForDownloadHeader}, "DOWNLOAD", FileReply(), "S",
       [](const ReplyPlan& p) { EXPECT_EQ(p.packets[0].packet[off::kStatus], 0); }},
      {{.fault = Fault::Surplus, .count = 2}, "STAT", TextReply(), "H D#00 D#01 D#02 S S S", none},
      {{.fault = Fault::LogBurst, .count = 2}, "STAT", TextReply(), "L L H D#00 D#01 D#02 S", none},
      {{Fault::Interleave}, "STAT", TextReply(), "H L U D#00 L U D#01 L U D#02 L U S", none},
      {{Fault::ShortTransfer}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) { EXPECT_EQ(p.packets[0].wire_size, 32u); }},
      {{Fault::Silence}, "STAT", TextReply(), "", none},
      {{.fault = Fault::Retype, .type = type::kStatus}, "STAT", TextReply(), "S D#00 D#01 D#02 S", none},
      {{.fault = Fault::Retype, .packet = 1, .type = type::kFileInfo}, "DOWNLOAD", FileReply(), "H F D#00 D#01 S", none},
      {{.fault = Fault::Pause, .delay_ms = 700}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) {
         // The pause is attached to the packet right after the header, so the header goes out at
         // once and everything after it waits.
         EXPECT_EQ(p.packets[1].pause_ms, 700u);
         EXPECT_EQ(p.packets[2].pause_ms, 0u);
       }},
      {{.fault = Fault::StrayStatus, .delay_ms = 30}, "STAT", TextReply(), "H D#00 D#01 D#02 S S",
       [](const ReplyPlan& p) {
         // The stray status is appended as packet 5, after the whole reply, with its own delay and
         // code 0.
         EXPECT_EQ(p.packets[5].pause_ms, 30u);
         EXPECT_EQ(p.packets[5].packet[off::kStatus], 0);
       }},
      {{.fault = Fault::StrayReply, .delay_ms = 30}, "STAT", TextReply(), "H D#00 D#01 D#02 S H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) {
         EXPECT_EQ(p.packets[5].pause_ms, 30u);
         EXPECT_EQ(Get32(p.packets[5].packet, off::kTransaction), 7u);
       }},
      {{.fault = Fault::Late, .delay_ms = 900}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) { EXPECT_TRUE(p.late && p.delay_ms == 900); }},
      {{.fault = Fault::Disconnect, .packet = 2, .return_after_ms = 50}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) { EXPECT_TRUE(p.leave_after == 2u && p.return_after_ms == 50); }},
      {{Fault::NulData}, "STAT", TextReply(), "H D#00 D#01 D#02 S",
       [](const ReplyPlan& p) {
         // NulData makes the first payload byte of the first data packet a zero byte. The byte
         // count stays 130.
         EXPECT_EQ(p.packets[1].packet[off::kPayload], 0);
         EXPECT_EQ(p.packets[1].packet[off::kPayload + 1], 't');
         EXPECT_EQ(Get32(p.packets[0].packet, off::kByteCount), 130u);
       }},
      {{Fault::EmptyData}, "STAT", TextReply(), "H S",
       [](const ReplyPlan& p) {
         EXPECT_EQ(Get32(p.packets[0].packet, off::kCount), 0u);
         EXPECT_EQ(Get32(p.packets[0].packet, off::kByteCount), 0u);
       }},
  };
  for (const auto& c : cases) {
    ReplyPlan plan;
    plan.packets = c.reply;
    // ApplyFault returns true for every case here, meaning the fault fitted the reply.
    EXPECT_TRUE(ApplyFault(c.spec, c.exchange, plan)) << c.names;
    EXPECT_EQ(Names(plan.packets), c.names);
    c.check(plan);
  }
}

TEST(TermsimFaults, FaultsThatDoNotFitLeaveTheReplyAlone) {
  const std::pair<Fault, const char*> cases[] = {
      {Fault::HugeCount, "SETACTIVE"}, {Fault::SizeMismatch, "SETACTIVE"}, {Fault::WrongSequence, "SETACTIVE"},
      {Fault::BadCrc, "SETACTIVE"},    {Fault::StatusForDownloadHeader, "SETACTIVE"}, {Fault::Interleave, "SETACTIVE"},
      {Fault::NulData, "SETACTIVE"},   {Fault::EmptyData, "SETACTIVE"},
  };
  for (const auto& [fault, exchange] : cases) {
    ReplyPlan plan;
    // A status-only reply has no header, data, CRC or download header for these faults to act on.
    // ApplyFault returns false and leaves the single status untouched.
    plan.packets = CommandReply(Reply::Bare(0), 3);
    EXPECT_FALSE(ApplyFault({fault}, exchange, plan)) << static_cast<int>(fault);
    EXPECT_EQ(Names(plan.packets), "S");
  }
}

TEST(TermsimFaults, ArmedFaultsSpoilTheirExchangesAndAreUsedUp) {
  FaultSet faults;
  faults.Arm({.fault = Fault::Silence, .times = 2, .exchange = "STAT"});
  // With no exchange named, HugeCount fits any reply that has a header.
  faults.Arm({.fault = Fault::HugeCount});  // waits for a reply with a header
  // The SETACTIVE reply has no header, so HugeCount stays armed and the reply passes unchanged.
  EXPECT_EQ(Names(faults.Apply(CommandReply(Reply::Bare(0), 1), "SETACTIVE").packets), "S");
  EXPECT_EQ(Names(faults.Apply(TextReply(), "STAT").packets), "");
  EXPECT_EQ(Names(faults.Apply(TextReply(), "STAT").packets), "");
  // Silence is used up after its two STAT replies, so FIRMWARE gets the waiting HugeCount. After
  // that no armed fault is left.
  auto plan = faults.Apply(TextReply(), "FIRMWARE");
  EXPECT_EQ(Get32(plan.packets[0].packet, off::kCount), 71582789u);
  EXPECT_TRUE(faults.Empty());

  // Times 0 keeps the fault armed for every exchange until Clear: all three STAT replies vanish.
  faults.Arm({.fault = Fault::Silence, .times = 0});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Names(faults.Apply(TextReply(), "STAT").packets), "");
  faults.Clear();
  EXPECT_EQ(Names(faults.Apply(TextReply(), "STAT").packets), "H D#00 D#01 D#02 S");
}

TEST(TermsimFaults, LateReplyComesAfterItsDelay) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  s.machine.Arm({.fault = Fault::Late, .delay_ms = 1000});
  // The 100 bounds the wait for the reply. Nothing arrives while the manual clock stands still.
  EXPECT_FALSE(s.pc.Command(1, "FIRMWARE", 100).status);
  // Moving the manual clock forward by the delay releases the held reply.
  s.clock.now += 1000;
  auto late = s.pc.ReadReply();
  ASSERT_TRUE(late.header && late.status);
  EXPECT_EQ(late.Text(), "00 1.30 08.09.01.10:00.00");
}

TEST(TermsimFaults, LateReplyArrivesBeforeTheNextOne) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  s.machine.Arm({.fault = Fault::Late, .delay_ms = 100000});
  // The delay is far beyond any clock step in this test.
  EXPECT_FALSE(s.pc.Command(1, "FIRMWARE", 100).status);
  // The next exchange pushes the held reply out first: the reply read here carries transaction 1,
  // ahead of transaction 2's own reply, even though its delay never ran out.
  auto stale = s.pc.Command(2, "STAT");
  ASSERT_TRUE(stale.header);
  EXPECT_EQ(Get32(*stale.header, off::kTransaction), 1u);
  auto own = s.pc.ReadReply();
  ASSERT_TRUE(own.header);
  EXPECT_EQ(Get32(*own.header, off::kTransaction), 2u);
  EXPECT_EQ(own.Text(), "00 Ready");
}

TEST(TermsimFaults, PauseHoldsBackTheRestOfTheReply) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  s.machine.Arm({.fault = Fault::Pause, .delay_ms = 1000});
  ASSERT_TRUE(s.pc.Send(test::PcHeader(RequestKind::Command, 1, 1)));
  ASSERT_TRUE(s.pc.Send(test::PcCommand("FIRMWARE")));
  // The header comes in real time, however busy the machine running the test; only that
  // nothing follows it is looked for with a short bound.
  auto header = s.pc.Receive();
  ASSERT_TRUE(header);
  EXPECT_EQ(TypeOf(*header), type::kHeader);
  EXPECT_FALSE(s.pc.Receive(100)) << "the rest waits for the pause";
  s.clock.now += 1000;
  auto rest = s.pc.ReadReply();
  // The firmware text fits in one data packet, which follows the header together with the status.
  EXPECT_EQ(rest.body.size(), 1u);
  EXPECT_TRUE(rest.status);
}

TEST(TermsimFaults, AStalledMachineTakesAndAnswersNothingUntilItCarriesOn) {
  MachineSession s;
  s.machine.Stall(true);
  // While stalled the machine reads nothing, so the command is not even recorded. It still counts
  // as plugged in.
  EXPECT_FALSE(s.pc.Command(1, "STAT", 100).status);
  EXPECT_TRUE(s.machine.Commands().empty());
  EXPECT_TRUE(s.machine.Plugged());
  s.machine.Stall(false);
  // Once the stall ends, the command that was waiting is read and answered as usual.
  EXPECT_TRUE(s.pc.ReadReply().status);
  EXPECT_EQ(s.machine.Commands(), std::vector<std::string>{"STAT"});
}

TEST(TermsimFaults, DisconnectMidExchangeLeavesTheBusAndComesBack) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  std::string node = s.machine.Where();
  // The machine leaves the bus after sending packet 1, and returns 500 ms of manual clock later.
  s.machine.Arm({.fault = Fault::Disconnect, .packet = 1, .return_after_ms = 500});
  auto cut = s.pc.Command(1, "FIRMWARE", 500);
  EXPECT_TRUE(cut.header);
  EXPECT_FALSE(cut.status);
  // The client sees the header, then the connection closing with no status.
  EXPECT_TRUE(s.pc.ClosedByPeer());
  ASSERT_TRUE(s.machine.WaitForPlugged(false));
  // While unplugged, the device node is removed from the tree.
  EXPECT_FALSE(PathExists(node));

  s.clock.now += 500;
  ASSERT_TRUE(s.machine.WaitForPlugged(true));
  // After returning, the machine needs a new connection. Transaction numbers start again at 1 on
  // it.
  auto pc = test::PcClient::Open(s.machine.Where(), Framing::Hid);
  EXPECT_TRUE(pc.Command(1, "STAT").status);
}

TEST(TermsimFaults, SilenceAndSurplusOverTheWire) {
  MachineSession s;
  // This Silence names STAT and sets no count, and it is used up by this one STAT.
  s.machine.Arm({.fault = Fault::Silence, .exchange = "STAT"});
  EXPECT_FALSE(s.pc.Command(1, "STAT", 100).status);
  s.machine.Arm({.fault = Fault::Surplus, .count = 2});
  EXPECT_TRUE(s.pc.Command(2, "STAT").status);
  // The two surplus statuses come after the reply is complete, and nothing follows them. Extra
  // packets from the machine are not counted as violations.
  EXPECT_EQ(TypeOf(*s.pc.Receive()), type::kStatus);
  EXPECT_EQ(TypeOf(*s.pc.Receive()), type::kStatus);
  EXPECT_FALSE(s.pc.Receive(50));
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
}

}  // namespace
}  // namespace termsim
