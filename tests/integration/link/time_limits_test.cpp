// How long the link waits, on the frozen test clock. A command exchange gives up after the
// same limits on every transport, so a machine that stops answering holds the program up
// no longer on bulk than on HID; bulk file transfers keep their extra 50 s, which a long
// firmware image needs; and the limit between the packets of a download is kept.
#include <gmock/gmock.h>

#include <vector>

#include "link_fixture.h"
#include "platform/clock/clock.h"
#include "platform/kernel/overlapped.h"

using termsim::Fault;
using termsim::FaultSpec;
using termsim::TransportKind;
using test_support::ScratchDir;

namespace {

class TimeLimitTest : public TransportTest {
 protected:
  bool Bulk() const { return GetParam() == TransportKind::Bulk; }
};

TEST_P(TimeLimitTest, ACommandToASilentMachineFailsAfterItsTimeOutOnEveryTransport) {
  Machine().Arm({.fault = Fault::Silence, .times = 0});
  for (DWORD timeout : {1000u, 5000u}) {
    char reply[280];
    const DWORD start = GetTickCount();
    EXPECT_FALSE(Link()->SendCommand("STAT", timeout, reply, sizeof reply, nullptr));
    // The time-out and the discarding before and after the exchange, never 50 s more.
    EXPECT_GE(GetTickCount() - start, timeout);
    EXPECT_LE(GetTickCount() - start, timeout + 200) << "time-out " << timeout;
  }
  EXPECT_TRUE(m_log.Has('W', "Error getting reply"));
}

TEST_P(TimeLimitTest, AnUploadsStatusMayComeLateOnlyOnBulk) {
  ScratchDir::Write(PcPath("out.bin"), std::string(100, 'u'));
  // The status after an upload is waited for 5 s, on bulk 50 s more.
  const std::pair<DWORD, DWORD> cases[] = {
      {20000, Bulk() ? kTransferOk : kTransferCommError},
      {56000, kTransferCommError},
  };
  for (const auto& [late, result] : cases) {
    Machine().Arm({.fault = Fault::Late, .exchange = "UPLOAD", .delay_ms = late});
    EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin"), result) << late;
    // What comes after the PC gave up arrives before the next upload.
    SleepEx(late, FALSE);
  }
  EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin"), kTransferOk);
}

// A download allows 1000 ms between two of its packets (bulk: 51 s, restarted after each
// read of up to 256 packets), within its overall limit of 13 ms a packet and 1000 ms.
TEST_P(TimeLimitTest, ADownloadAllowsItsTimeBetweenPackets) {
  struct Pause {
    int packet;  // of the reply: 0 header, 1 file information, 2 the first data packet
    DWORD ms;
  };
  struct Case {
    const char* name;
    std::size_t packets;  // data packets of the file
    std::vector<Pause> pauses;
    DWORD result;
  };
  // Bulk reads take up to 256 packets; one that had to be waited for restarts the limit
  // (the short pause makes the first read of the body wait).
  const std::vector<Case> cases =
      Bulk() ? std::vector<Case>{
                   {"two pauses under the limit", 4000, {{200, 100}, {300, 40000}, {600, 40000}}, kTransferOk},
                   {"one pause over the limit", 4000, {{200, 100}, {300, 51100}}, kTransferCommError},
               }
             : std::vector<Case>{
                   {"three pauses under the limit", 200, {{5, 900}, {6, 900}, {9, 900}}, kTransferOk},
                   {"one pause over the limit", 200, {{5, 1100}}, kTransferCommError},
               };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(c.packets * 60, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    Machine().PutFile("big.bin", bytes);
    for (const Pause& pause : c.pauses)
      Machine().Arm({.fault = Fault::Pause, .exchange = "DOWNLOAD", .packet = pause.packet, .delay_ms = pause.ms});
    m_log.Clear();
    EXPECT_EQ(Link()->DownloadFile("big.bin", PcPath("big.bin").c_str(), 0), c.result);
    if (c.result == kTransferOk) {
      EXPECT_EQ(ScratchDir::Read(PcPath("big.bin")), bytes);
    } else {
      EXPECT_TRUE(m_log.Has(Bulk() ? 'W' : 'I', "Packet timeout at")) << ::testing::PrintToString(m_log.Entries());
      // The rest of the reply comes in before the next download.
      SleepEx(c.pauses.back().ms, FALSE);
    }
    EXPECT_EQ(Link()->DownloadFile("big.bin", PcPath("again.bin").c_str(), 0), kTransferOk);
  }
}

LINK_ON_EVERY_TRANSPORT(TimeLimitTest);

}  // namespace
