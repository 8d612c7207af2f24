/*
 * Gives each firmware test its own scratch environment and removes it again afterwards. SetUp
 * points the device root, the pipe folder and TMPDIR into the scratch folder, initialises the USB
 * layer and freezes the project clock. StartConnected then starts one simulated machine with its
 * firmware commands and keeps the connection in m_link. The file helpers write firmware images
 * into the scratch folder, and TempFiles and CommandCount read back what a step left behind.
 * TearDown releases everything in reverse order and fails the test on any critical log entry or
 * machine violation.
 */
#include "firmware_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "common/usb/device_list.h"
#include "tests/support/machine_clock.h"
#include "platform/clock/clock.h"
#include "tests/support/find_machine.h"
#include "platform/kernel/overlapped.h"

void FirmwareTest::SetUp() {
  ASSERT_FALSE(m_dir.Path().empty());
  // TempFiles iterates this folder, and a directory_iterator on a missing folder throws, so the
  // folder must exist before any step runs.
  std::filesystem::create_directories(m_dir / "tmp");
  setenv("TAVELON_DEVICE_ROOT", (m_dir / "root").c_str(), 1);
  setenv("TAVELON_PIPE_DIR", (m_dir / "pipes").c_str(), 1);
  setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
  UsbGlobalInit();
  // The frozen clock: the minutes of a reboot wait pass at once, and no time-out of the
  // link passes while the machine still has something to send.
  platform::clock::SetRate(0.0);
}

void FirmwareTest::TearDown() {
  // The connection is deleted before UsbGlobalCleanup, which undoes SetUp's steps in reverse
  // order.
  delete m_link;
  m_link = nullptr;
  UsbGlobalCleanup();
  EXPECT_EQ(m_log.Criticals(), 0) << m_log.Dump();
  if (m_machine) {
    // gtest streams the message only when the check fails, so front() is read only when the list
    // is not empty.
    EXPECT_TRUE(m_machine->Violations().empty()) << m_machine->Violations().front();
    m_machine.reset();
  }
  platform::clock::ResetTestMode();
  unsetenv("TAVELON_DEVICE_ROOT");
  unsetenv("TAVELON_PIPE_DIR");
  unsetenv("TMPDIR");
}

void FirmwareTest::StartConnected(termsim::FirmwareState state, termsim::TransportKind kind) {
  m_firmware.Edit([&](termsim::FirmwareState& s) { s = std::move(state); });
  termsim::MachineConfig config;
  config.transport = kind;
  config.device_root = m_dir / "root";
  config.serial = "0000A1B2";
  // The machine keeps the program's time, so its time away agrees with the link's waits.
  config.clock = tavelon_test::ProgramClock();
  m_machine = std::make_unique<termsim::Machine>(config);
  termsim::AddFirmwareCommands(*m_machine, m_firmware);
  std::string error;
  ASSERT_TRUE(m_machine->Start(&error)) << error;
  m_link = Connect();
  ASSERT_NE(m_link, nullptr);
}

UsbInterface* FirmwareTest::Connect() { return tavelon_test::FindAndArmMachine(); }

void FirmwareTest::ArmReboot(termsim::RebootFault fault) {
  m_firmware.Edit([fault](termsim::FirmwareState& s) { s.next_reboot = fault; });
}

void FirmwareTest::ConnectToSafeCore() {
  delete m_link;
  m_link = nullptr;
  m_machine->Reboot({.away_ms = 10, .safe_mode = true});
  // Polls at most 5000 times, with a 1 ms SleepEx between polls, until the machine is both in safe
  // mode and plugged in again.
  for (int i = 0; i < 5000 && !(m_machine->SafeMode() && m_machine->Plugged()); ++i) SleepEx(1, FALSE);
  ASSERT_TRUE(m_machine->SafeMode() && m_machine->Plugged());
  m_link = Connect();
}

std::string FirmwareTest::UserCodeFile(const std::string& version) {
  // Layout: 200 bytes of 0x11, then "VERSION:", the version and a NUL, then 300 zero bytes. For
  // "1.42" that makes 513 bytes.
  std::string bytes = std::string(200, '\x11') + "VERSION:" + version + std::string(1, '\0') + std::string(300, '\0');
  std::string path = m_dir / "user.bin";
  test_support::ScratchDir::Write(path, bytes);
  return path;
}

std::string FirmwareTest::CoreFile(DWORD userCode, const std::string& name) {
  std::string raw(600, '\0');
  // Each of userCode's 32 bits becomes one byte at offsets 33 to 64: 4 when the bit is set, 0 when
  // it is clear. For example, 0x201 sets bits 0 and 9, so offsets 33 and 42 hold 4.
  for (int k = 0; k < 32; ++k) raw[33 + k] = (userCode >> k & 1) ? 4 : 0;
  for (std::size_t i = 100; i < raw.size(); ++i) raw[i] = static_cast<char>(i % 3 == 0 ? 0x5A : i % 11);
  std::string path = m_dir / name;
  test_support::ScratchDir::Write(path, std::string(44, 'h') + raw);
  return path;
}

std::string FirmwareTest::AvrFile(const std::string& version) {
  std::string path = m_dir / "avr.bin";
  test_support::ScratchDir::Write(path, "AVR code VERSION:" + version + std::string(1, '\0') + "rest");
  return path;
}

std::string FirmwareTest::LegacyFile(const std::string& name) {
  std::string path = m_dir / name;
  test_support::ScratchDir::Write(path, "@0\n1234 ABCD \n5678 \n");
  return path;
}

std::vector<std::string> FirmwareTest::TempFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir / "tmp")) names.push_back(entry.path().filename());
  return names;
}

int FirmwareTest::CommandCount(const std::string& verb) const {
  int count = 0;
  for (const std::string& c : m_machine->Commands())
    if (c == verb || c.rfind(verb + " ", 0) == 0) ++count;
  return count;
}
