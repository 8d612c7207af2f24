/*
 * Gives each test a private environment and a way to reach the simulated machine. SetUp points the
 * link's device root and pipe folder into the scratch folder, freezes the clock and runs the
 * global USB set-up. StartMachine then starts machines that share those folders and the program's
 * clock, and Connect runs the search. Command wraps SendCommand in a fixed buffer. TearDown undoes
 * all of this in reverse: the connection goes first, then the USB state, the emulator pipes and
 * the machines, and last the clock mode and variables.
 */
#include "link_fixture.h"

#include <cstdlib>

#include "platform/clock/clock.h"
#include "platform/kernel/overlapped.h"
#include "tests/support/find_machine.h"
#include "tests/support/machine_clock.h"
#include "tests/support/usb/usb_test_support.h"

// Gives the suffix each transport adds to the test names made by LINK_ON_EVERY_TRANSPORT;
// "Unknown" covers a value outside the enum.
std::string TransportName(termsim::TransportKind kind) {
  switch (kind) {
    case termsim::TransportKind::Pipe: return "EmulatorPipe";
    case termsim::TransportKind::Hid: return "Hid";
    case termsim::TransportKind::Bulk: return "Bulk";
  }
  return "Unknown";
}

void LinkTest::SetUp() {
  ASSERT_FALSE(m_dir.Path().empty());
  // Overwrite is 1, so each test's scratch paths replace the ones the previous test set.
  setenv("TAVELON_DEVICE_ROOT", (m_dir / "root").c_str(), 1);
  setenv("TAVELON_PIPE_DIR", (m_dir / "pipes").c_str(), 1);
  m_log.Clear();
  // The frozen clock: a time-out passes only once the machine has nothing left to do, so
  // time-outs take no real time and a busy test machine never causes one.
  platform::clock::SetRate(0.0);
  UsbGlobalInit();
}

void LinkTest::TearDown() {
  // The connection is deleted while the USB state set up in SetUp still exists.
  delete m_link;
  m_link = nullptr;
  UsbGlobalCleanup();
  CloseEmulatorPipesForTest();
  m_machines.clear();
  platform::clock::ResetTestMode();
  unsetenv("TAVELON_DEVICE_ROOT");
  unsetenv("TAVELON_PIPE_DIR");
}


termsim::Machine& LinkTest::StartMachine(termsim::TransportKind kind, termsim::MachineConfig config) {
  config.transport = kind;
  config.device_root = m_dir / "root";
  config.pipe_dir = m_dir / "pipes";
  // The machine keeps the program's time, so late replies and time-outs agree.
  config.clock = tavelon_test::ProgramClock();
  // The emulator pipes are switched on once per test, by the first pipe machine; m_pipesOn keeps
  // later pipe machines from starting them again.
  if (kind == termsim::TransportKind::Pipe && !m_pipesOn) {
    EXPECT_TRUE(StartEmulatorPipes());
    m_pipesOn = true;
  }
  auto machine = std::make_unique<termsim::Machine>(config);
  std::string error;
  // EXPECT rather than ASSERT: a failed start is reported, but the machine is still kept and
  // returned.
  EXPECT_TRUE(machine->Start(&error)) << error;
  if (kind == termsim::TransportKind::Pipe) {
    EXPECT_TRUE(machine->WaitForConnections(1));
  }
  m_machines.push_back(std::move(machine));
  // The reference stays valid as more machines are added, since the vector moves only the owning
  // pointers.
  return *m_machines.back();
}

UsbInterface* LinkTest::Connect() { return tavelon_test::FindAndArmMachine(); }

UsbInterface* LinkTest::StartConnected(termsim::TransportKind kind, termsim::MachineConfig config) {
  StartMachine(kind, std::move(config));
  // The result goes to m_link even when it is null, so TearDown deletes whatever was handed out.
  m_link = Connect();
  return m_link;
}

void LinkTest::Drop(UsbInterface*& connection) {
  delete connection;
  connection = nullptr;
}

bool LinkTest::Command(UsbInterface* link, const std::string& command, std::string* reply) {
  char buffer[280] = {};
  DWORD bytes = 0;
  bool ok = link->SendCommand(command.c_str(), 1000, buffer, sizeof buffer, &bytes);
  // On failure the caller gets an empty reply, never the partial bytes left in the buffer.
  if (reply) *reply = ok ? std::string(buffer, bytes) : std::string();
  return ok;
}
