// The deal menu watches a sort until the machine has done it, whatever the machine sends
// unasked between two STAT polls: a bare status, or a reply once more whose transaction
// number is by then an earlier one. The link discards such a packet before the next poll,
// on a HID machine and on a bulk one alike.
#include "scenario_steps.h"

namespace program_test {
namespace {

using termsim::Fault;
using termsim::TransportKind;

constexpr int kBusyPolls = 4;
// Well inside the 100 ms between two STAT polls.
constexpr std::uint32_t kStrayAfterMs = 30;

TEST(ProgramSortWatch, APacketTheMachineSendsUnaskedMidSortLeavesTheSortWatchedToItsEnd) {
  struct Case {
    const char* name;
    TransportKind transport;
    Fault stray;
  };
  const Case cases[] = {
      {"HID, a bare status", TransportKind::Hid, Fault::StrayStatus},
      {"HID, an earlier reply", TransportKind::Hid, Fault::StrayReply},
      {"bulk, a bare status", TransportKind::Bulk, Fault::StrayStatus},
      {"bulk, an earlier reply", TransportKind::Bulk, Fault::StrayReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramOptions options;
    options.transport = c.transport;
    options.dealer = [](termsim::DealerState& dealer) { dealer.sort_busy_polls = kBusyPolls; };
    RunScenario(options, [&c](Program& p) {
      ASSERT_TRUE(ReadyToDeal(p));
      // The first busy answer has the stray packet behind it.
      p.Machine().Arm({.fault = c.stray, .exchange = "STAT", .delay_ms = kStrayAfterMs});
      EXPECT_EQ(DealNext(p), "Done sorting this deal");
      EXPECT_EQ(p.Commands("STAT").size(), static_cast<std::size_t>(kBusyPolls + 1));
    });
  }
}

}  // namespace
}  // namespace program_test
