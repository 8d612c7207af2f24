/*
 * Tears down the emulator pipes so that later tests can open them afresh.
 */
#include "tests/support/usb/usb_test_support.h"

#include "common/usb/emulator_pipes_state.h"
#include "platform/kernel/handles.h"

using namespace emulator_pipes;

void CloseEmulatorPipesForTest() {
  g_emulatorOn = false;
  for (EmulatorPipe& entry : g_pipes) {
    if (Valid(entry.pipe)) CloseHandle(entry.pipe);
    if (entry.connect.hEvent) CloseHandle(entry.connect.hEvent);
    // Resetting each entry leaves no stale handle for a later close.
    entry = EmulatorPipe{};
  }
}
