// How often the idle deal menu asks the machine for its tray and its button, on HID and on
// bulk, in program time: looking for what a bulk machine sent since the last exchange costs
// no wait, neither before the next exchange nor in the machine watch's ping, so the page
// polls as often on either transport.
#include <string>

#include "platform/clock/clock.h"
#include "scenario_steps.h"
#include "support/scratch_dir.h"

namespace program_test {
namespace {

constexpr DWORD kMeasureMs = 2000;

// TRAYSTAT and BUTSTAT the machine received over kMeasureMs of program time on the idle
// deal menu, tray and button start on (the parameters page's defaults); with streaming,
// while the machine sends its log lines without pause, 1 ms apart.
std::size_t PollsOver(termsim::TransportKind transport, bool streaming = false) {
  test_support::ScratchDir results;
  ProgramOptions options;
  options.transport = transport;
  RunScenario(options, [&](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    // The stream outlasts the window by half a second: a program it holds up gets its
    // turn only once the stream has ended.
    const std::uint64_t streamMs = 500 + kMeasureMs + 500;
    const std::uint64_t streamEnd = platform::clock::NowMs() + streamMs;
    if (streaming) p.Machine().Stream({.kind = termsim::UnaskedStream::Kind::LogLines, .count = streamMs});
    p.Advance(500);  // past the page's first ticks and the bulk connection's first flush
    const std::size_t before = p.Commands("TRAYSTAT").size() + p.Commands("BUTSTAT").size();
    p.Advance(kMeasureMs);
    const std::size_t polls = p.Commands("TRAYSTAT").size() + p.Commands("BUTSTAT").size() - before;
    if (streaming) {
      EXPECT_LT(platform::clock::NowMs(), streamEnd) << "the program was held up until the stream ended";
    }
    test_support::ScratchDir::Write(results / "polls", std::to_string(polls));
  });
  const std::string polls = test_support::ScratchDir::Read(results / "polls");
  return polls.empty() ? 0 : std::stoul(polls);
}

TEST(ProgramPolling, TheDealMenuPollsABulkMachineAsOftenAsAHidOne) {
  const std::size_t hid = PollsOver(termsim::TransportKind::Hid);
  const std::size_t bulk = PollsOver(termsim::TransportKind::Bulk);
  // Two commands each 20 ms tick: about 200 in two seconds.
  ASSERT_GT(hid, 150u);
  // As many on bulk, give or take the tick at either end of the window.
  EXPECT_GE(bulk + 2, hid) << "HID " << hid << " polls, bulk " << bulk << " in " << kMeasureMs << " ms";
}

// A machine that sends its log lines without pause holds up no poll: the look at what a
// bulk machine sent since the last exchange takes them as far as they have come, with one
// short wait for what the machine sent right behind them.
TEST(ProgramPolling, TheDealMenuPollsABulkMachineThatStreamsLogLinesAsOftenAsAHidOne) {
  const std::size_t hid = PollsOver(termsim::TransportKind::Hid, true);
  const std::size_t bulk = PollsOver(termsim::TransportKind::Bulk, true);
  ASSERT_GT(hid, 150u);
  EXPECT_GE(bulk + 2, hid) << "HID " << hid << " polls, bulk " << bulk << " in " << kMeasureMs << " ms";
}

}  // namespace
}  // namespace program_test
