// Several starts of the real program at the same moment, on the headless display: in every
// round exactly one stays as the first instance, the others end, and "-close" ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "processes.h"
#include "support/scratch_dir.h"

namespace program_e2e {
namespace {

// Six starts at once in each of three rounds, on the headless display, sharing the device,
// settings and pipe folders but each with its own working folder.
TEST(ProgramStartsAtOnce, ExactlyOneBecomesTheFirstInstance) {
  constexpr int kStarts = 6;
  constexpr int kRounds = 3;
  test_support::ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  for (const char* dir : {"devices", "settings", "pipes"}) std::filesystem::create_directories(scratch / dir);
  ::chmod((scratch / "pipes").c_str(), 0700);
  const std::vector<std::string> env = {"TAVELON_DISPLAY=headless", "TAVELON_DEVICE_ROOT=" + (scratch / "devices"),
                                        "TAVELON_REGISTRY_DIR=" + (scratch / "settings"),
                                        "TAVELON_PIPE_DIR=" + (scratch / "pipes")};
  // Each launch runs in scratch/name with its output in output.txt there; the closer reuses one
  // folder every round.
  auto launch = [&](std::vector<std::string> args, const std::string& name) {
    std::string cwd = scratch / name;
    std::filesystem::create_directories(cwd);
    args.insert(args.begin(), TAVELON_PROGRAM);
    return Launch{args, env, cwd, cwd + "/output.txt"};
  };

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<Process>> starts;
    for (int i = 0; i < kStarts; ++i)
      starts.push_back(std::make_unique<Process>(launch({}, "start" + std::to_string(i))));
    auto running = [&] {
      int count = 0;
      // Ended reaps each start that has finished.
      for (auto& start : starts) count += !start->Ended();
      return count;
    };
    // Up to 30 seconds for at most one to run, then exactly one: zero would mean the first
    // instance ended too.
    ASSERT_TRUE(PollUntil([&] { return running() <= 1; }, 30000)) << running() << " instances run";
    ASSERT_EQ(running(), 1);
    for (auto& start : starts) {
      int code = -1;
      // Each start that ended must have ended with code 0.
      if (start->Ended(&code)) {
        EXPECT_EQ(code, 0);
      }
    }

    Process closer(launch({"-close"}, "closer"));
    EXPECT_TRUE(closer.WaitEnded(10000));
    // The closer ending is not enough: the remaining instance must end too; at the round's end the
    // destructors stop anything still running.
    EXPECT_TRUE(PollUntil([&] { return running() == 0; }, 10000)) << "\"-close\" reached the first instance";
  }
}

}  // namespace
}  // namespace program_e2e
