// The fake device tree follows the simulated-device contract, so that the program's
// discovery reads it as real sysfs; it disappears when the machine leaves or stops.
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"
#include "tools/termsim/lib/fake_tree.h"

namespace termsim {
namespace {

using test::TempDir;
using ::testing::HasSubstr;

// Reads the whole file as bytes. A file that is missing or unreadable gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string LinkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length. An error
  // gives an empty string.
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

std::string Real(const std::string& path) {
  char buffer[PATH_MAX];
  // Resolves every link in the path. A path that does not resolve gives an empty string, so two
  // failures would also compare equal.
  return ::realpath(path.c_str(), buffer) ? buffer : "";
}

bool IsSocket(const std::string& path) {
  struct stat st {};
  // lstat is used so that a link pointing at a socket does not count; the node itself must be the
  // socket.
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool EmptyFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  int entries = 0;
  while (dirent* e = ::readdir(dir)) entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
  ::closedir(dir);
  // A folder that cannot be opened reports false rather than empty.
  return entries == 0;
}

MachineConfig Config(TransportKind kind, const std::string& root) {
  MachineConfig config;
  config.transport = kind;
  config.device_root = root;
  // The serial must be eight hexadecimal digits, as RefusesBadSettings checks.
  config.serial = "0000A1B2";
  return config;
}

TEST(TermsimFakeTree, HidLayout) {
  TempDir root;
  const std::string R = root.Path();
  Machine machine(Config(TransportKind::Hid, R));
  ASSERT_TRUE(machine.Start());
  // The first machine on an empty root takes number 0, which names hidraw0 and the 1-0 device.
  ASSERT_EQ(machine.Number(), 0);

  const std::string hid = "devices/termsim/usb1/1-0/1-0:1.0/0003:1781:3150.0000";
  // The class entry is a relative link into the devices tree, as sysfs has it. The test compares
  // the link text itself, not only where it ends up.
  EXPECT_EQ(LinkTarget(R + "/sys/class/hidraw/hidraw0"), "../../" + hid + "/hidraw/hidraw0");
  // From the hidraw0 folder, two levels up is the HID device folder. The realpath check below
  // confirms where the link lands.
  EXPECT_EQ(LinkTarget(R + "/sys/class/hidraw/hidraw0/device"), "../..");
  EXPECT_EQ(Real(R + "/sys/class/hidraw/hidraw0/device"), Real(R + "/sys/" + hid));
  EXPECT_EQ(Read(R + "/sys/class/hidraw/hidraw0/device/uevent"),
            "DRIVER=hid-generic\nHID_ID=0003:00001781:00003150\nHID_NAME=Termsim Simulated dealing machine\n"
            "HID_PHYS=usb-termsim-0/input0\nHID_UNIQ=0000A1B2\n");
  auto descriptor = FakeTree::ReportDescriptor();
  // The descriptor file holds exactly the bytes that ReportDescriptor returns.
  EXPECT_EQ(Read(R + "/sys/" + hid + "/report_descriptor"), std::string(descriptor.begin(), descriptor.end()));

  // The USB attributes sit in the device folder two levels above the HID interface. Each value
  // ends with a newline, as sysfs values do.
  const std::string usb = R + "/sys/devices/termsim/usb1/1-0/";
  const std::pair<const char*, const char*> attributes[] = {
      {"idVendor", "1781\n"}, {"idProduct", "3150\n"}, {"serial", "0000A1B2\n"}, {"manufacturer", "Termsim\n"},
      {"product", "Simulated dealing machine\n"}, {"busnum", "1\n"}, {"devnum", "1\n"}};
  for (const auto& [name, value] : attributes) EXPECT_EQ(Read(usb + name), value) << name;

  EXPECT_TRUE(IsSocket(R + "/dev/hidraw0"));
  // The device node is a socket that a client using HID framing can connect to.
  EXPECT_TRUE(test::PcClient::Open(R + "/dev/hidraw0", Framing::Hid).Valid());
  machine.Stop();
  // Stop removes every file, link and folder the machine created under the root, leaving it empty.
  EXPECT_TRUE(EmptyFolder(R)) << "the machine leaves the device root as it found it";
}

TEST(TermsimFakeTree, ReportDescriptorHasNoReportIdAnd64ByteReports) {
  auto d = FakeTree::ReportDescriptor();
  std::vector<std::uint8_t> vendor_page{0x06, 0x00, 0xFF};
  // The descriptor must start with these three bytes, which the test takes as the vendor page
  // item.
  EXPECT_TRUE(std::equal(vendor_page.begin(), vendor_page.end(), d.begin()));
  int inputs = 0, outputs = 0;
  // Every byte is scanned as a possible item prefix. The loop stops one byte short so that d[i +
  // 1] stays in range.
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    EXPECT_NE(d[i], 0x85) << "no report id item";
    if (d[i] == 0x95) {
      EXPECT_EQ(d[i + 1], 64);  // report count of 8-bit fields
    }
    inputs += d[i] == 0x81;
    outputs += d[i] == 0x91;
  }
  // Exactly one input item and one output item are expected.
  EXPECT_EQ(inputs, 1);
  EXPECT_EQ(outputs, 1);
}

TEST(TermsimFakeTree, BulkLayoutAndIdsFromTheSetting) {
  TempDir root;
  const std::string R = root.Path();
  {
    Machine machine(Config(TransportKind::Bulk, R));
    ASSERT_TRUE(machine.Start());
    // The bus entry links three levels up, back to sys, and then down into the same devices tree.
    EXPECT_EQ(LinkTarget(R + "/sys/bus/usb/devices/1-0"), "../../../devices/termsim/usb1/1-0");
    EXPECT_EQ(Read(R + "/sys/bus/usb/devices/1-0/idVendor"), "1781\n");
    EXPECT_EQ(Read(R + "/sys/bus/usb/devices/1-0/idProduct"), "3152\n");
    EXPECT_EQ(Read(R + "/sys/bus/usb/devices/1-0/serial"), "0000A1B2\n");
    EXPECT_TRUE(IsSocket(R + "/dev/bus/usb/001/001"));
    // Where returns the device node that a client should open.
    EXPECT_EQ(machine.Where(), R + "/dev/bus/usb/001/001");
  }
  ::setenv("TAVELON_BULK_USB_ID", "04d8:0053", 1);
  {
    Machine machine(Config(TransportKind::Bulk, R));
    ASSERT_TRUE(machine.Start());
    // The bulk id setting overrides vendor and product, given as two hexadecimal fields separated
    // by a colon.
    EXPECT_EQ(Read(R + "/sys/bus/usb/devices/1-0/idVendor"), "04d8\n");
    EXPECT_EQ(Read(R + "/sys/bus/usb/devices/1-0/idProduct"), "0053\n");
  }
  ::setenv("TAVELON_BULK_USB_ID", "1781-3152", 1);
  std::string error;
  // A hyphen instead of the colon makes Start fail, and the error message names the setting.
  EXPECT_FALSE(Machine(Config(TransportKind::Bulk, R)).Start(&error));
  EXPECT_THAT(error, HasSubstr("TAVELON_BULK_USB_ID"));
  ::unsetenv("TAVELON_BULK_USB_ID");
}

TEST(TermsimFakeTree, MachinesSharingARootTakeTheirOwnNumbers) {
  TempDir root;
  Machine first(Config(TransportKind::Hid, root.Path()));
  Machine second(Config(TransportKind::Hid, root.Path()));
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(second.Start());
  // A second machine on the same root takes the next free number and gets its own node, hidraw1.
  EXPECT_EQ(first.Number(), 0);
  EXPECT_EQ(second.Number(), 1);
  EXPECT_TRUE(IsSocket(root.Path() + "/dev/hidraw1"));

  MachineConfig taken = Config(TransportKind::Hid, root.Path());
  taken.number = 1;
  std::string error;
  // Asking for a number that a running machine already holds fails rather than sharing the node.
  EXPECT_FALSE(Machine(taken).Start(&error));
  EXPECT_THAT(error, HasSubstr("already in use"));
}

TEST(TermsimFakeTree, RefusesBadSettings) {
  TempDir root;
  struct Case {
    std::string root;
    std::string serial;
    const char* message;
  };
  const Case cases[] = {
      {root.Path(), "A1B2", "eight hexadecimal digits"},
      {root.Path(), "0000A1BG", "eight hexadecimal digits"},
      {"", "0000A1B2", "device root"},
      {"/", "0000A1B2", "folder of its own"},
      {root.Path() + "/" + std::string(120, 'x'), "0000A1B2", "too long"},
  };
  for (const auto& c : cases) {
    MachineConfig config = Config(TransportKind::Hid, c.root);
    config.serial = c.serial;
    std::string error;
    EXPECT_FALSE(Machine(config).Start(&error)) << c.root << " " << c.serial;
    EXPECT_THAT(error, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace termsim
