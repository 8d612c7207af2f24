// What every test of the program's windows sets up around itself: the headless display
// on a 1280 x 1024 screen; settings, device tree and private sockets in a scratch
// directory that is also the current directory (the log file and "Test.bmp" land there);
// the program's name and resources; assertions that are only recorded. Leave puts
// everything back. Header-only: link with app_resources and tools_termsim.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/resources/register_resources.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "platform/afx/afx_debug.h"
#include "platform/afx/app_name.h"
#include "tests/support/machine_clock.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/registry/registry.h"
#include "platform/user/window_system.h"
#include "support/scratch_dir.h"
#include "tools/termsim/lib/machine.h"

namespace test_support {

class ProgramEnvironment {
 public:
  static constexpr const char* kVariables[] = {"TAVELON_REGISTRY_DIR", "TAVELON_DEVICE_ROOT", "TAVELON_PIPE_DIR"};

  // Fails the test (fatally) when there is no scratch directory or display.
  void Enter(const ScratchDir& scratch) {
    ASSERT_FALSE(scratch.Path().empty());
    ASSERT_TRUE(platform::display::UseHeadless());
    platform::display::headless::ResetScript();
    platform::display::headless::SetScreenSize(1280, 1024);
    // The frozen clock: the pages' timers and the link's time-outs move only when the
    // test moves the clock or when the program and the machine both wait.
    platform::clock::SetRate(0.0);
    ::setenv("TAVELON_REGISTRY_DIR", (scratch / "settings").c_str(), 1);
    ::setenv("TAVELON_DEVICE_ROOT", (scratch / "root").c_str(), 1);
    ::setenv("TAVELON_PIPE_DIR", (scratch / "pipes").c_str(), 1);
    platform::registry::SetProblemReporter([](const std::string&) {});
    char cwd[4096] = {};
    m_previous_directory = ::getcwd(cwd, sizeof(cwd)) ? cwd : "";
    ASSERT_EQ(::chdir(scratch.Path().c_str()), 0);
    AfxSetAppName("Tavelon");
    app::resources::RegisterResources();
    platform::afx::SetAssertShower([](const char*, int, const char*) {});
  }

  // After the test's windows are destroyed.
  void Leave() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::display::headless::ResetScript();
    platform::afx::FreeTemporaryWrappers();
    platform::clock::ResetTestMode();
    CStatusDialog::SetGlobalStatusBar(nullptr);
    AfxSetAppName(nullptr);
    platform::registry::SetProblemReporter(nullptr);
    if (!m_previous_directory.empty()) static_cast<void>(::chdir(m_previous_directory.c_str()));
    for (const char* name : kVariables) ::unsetenv(name);
  }

  // The simulated machine on a fake HID device under the scratch device tree, keeping the
  // program's clock so that its time-outs agree with the program's.
  static std::unique_ptr<termsim::Machine> StartHidMachine(const ScratchDir& scratch,
                                                           termsim::MachineConfig config = {}) {
    config.transport = termsim::TransportKind::Hid;
    config.device_root = scratch / "root";
    config.pipe_dir = scratch / "pipes";
    config.clock = tavelon_test::ProgramClock();
    auto machine = std::make_unique<termsim::Machine>(config);
    std::string error;
    EXPECT_TRUE(machine->Start(&error)) << error;
    return machine;
  }

 private:
  std::string m_previous_directory;
};

}  // namespace test_support
