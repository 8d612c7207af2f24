// The firmware update against the simulated machine: a private device root and temporary
// folder per test, the link's global set-up, one machine with its firmware commands, the
// connection the search hands out, firmware files of known versions, and the test
// thread's log. The project clock runs fast, so reboots and their time-outs take
// milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tools/termsim/lib/firmware_commands.h"
#include "tools/termsim/lib/machine.h"
#include "support/log_capture.h"
#include "usbinterface.h"

class FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the machine with the firmware state and connects to it (m_link).
  void StartConnected(termsim::FirmwareState state = {}, termsim::TransportKind kind = termsim::TransportKind::Hid);
  // FindDevice(0) until it hands out a connection, armed with ClientInit.
  UsbInterface* Connect();
  // The machine's firmware versions as it reports them now.
  termsim::FirmwareVersions MachineVersions() { return m_firmware.State().versions; }
  termsim::FirmwareState MachineState() { return m_firmware.State(); }
  void ArmReboot(termsim::RebootFault fault);
  // Drops the connection, reboots the machine into its safe core and connects to it there.
  void ConnectToSafeCore();

  // Firmware files in the scratch folder.
  std::string UserCodeFile(const std::string& version);
  std::string CoreFile(DWORD userCode, const std::string& name = "core.bin");
  std::string AvrFile(const std::string& version);
  std::string LegacyFile(const std::string& name = "update.dat");

  // What is left in the temporary folder (the steps' upload images).
  std::vector<std::string> TempFiles() const;
  // The commands the machine received, by verb.
  int CommandCount(const std::string& verb) const;

  test_support::ScratchDir m_dir;
  termsim::FirmwareCommands m_firmware;  // outlives the machine
  std::unique_ptr<termsim::Machine> m_machine;
  UsbInterface* m_link = nullptr;
  test_support::LogCapture m_log{test_support::LogCapture::kTraceAsInfo};
};
