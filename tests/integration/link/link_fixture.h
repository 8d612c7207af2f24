// The link against the simulated machine: a private device root and pipe folder per test,
// the link's global set-up, one simulated machine on the transport under test, the
// connection the search hands out, and the log entries the test thread writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "support/scratch_dir.h"
#include "tools/termsim/lib/machine.h"
#include "usbinterface.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a machine on the transport (for the emulator pipe, switches the pipes on first).
  termsim::Machine& StartMachine(termsim::TransportKind kind, termsim::MachineConfig config = {});
  // FindDevice(0) until it hands out a connection (or 3 s pass), armed with ClientInit.
  UsbInterface* Connect();
  // Connect on the machine of StartMachine, kept in m_link and deleted after the test.
  UsbInterface* StartConnected(termsim::TransportKind kind, termsim::MachineConfig config = {});
  // Drops a connection the way its owner does.
  void Drop(UsbInterface*& connection);

  // A command through the link; its reply text ("" without data).
  bool Command(UsbInterface* link, const std::string& command, std::string* reply = nullptr);

  std::string PcPath(const std::string& name) const { return m_dir / name; }

  test_support::ScratchDir m_dir;
  std::vector<std::unique_ptr<termsim::Machine>> m_machines;
  UsbInterface* m_link = nullptr;
  LogCapture m_log;
  bool m_pipesOn = false;
};

std::string TransportName(termsim::TransportKind kind);

// One test per transport.
class TransportTest : public LinkTest, public ::testing::WithParamInterface<termsim::TransportKind> {
 protected:
  termsim::Machine& Machine() { return *m_machines.front(); }
  UsbInterface* Link() { return m_link; }
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_NE(StartConnected(GetParam()), nullptr);
  }
};

#define LINK_ON_EVERY_TRANSPORT(Suite)                                                                      \
  INSTANTIATE_TEST_SUITE_P(Transports, Suite,                                                              \
                           ::testing::Values(termsim::TransportKind::Pipe, termsim::TransportKind::Hid,    \
                                             termsim::TransportKind::Bulk),                                \
                           [](const auto& info) { return TransportName(info.param); })
