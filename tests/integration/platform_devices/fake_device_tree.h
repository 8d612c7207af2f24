// A small fake device tree in a temporary directory, laid out as the simulated machine
// lays it out: hidraw class links into a sysfs devices tree, USB device attributes, and
// listening SOCK_SEQPACKET sockets in place of the device nodes. The test plays the
// machine on the accepted connections with raw socket calls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/device_classes.h"
#include "platform/devices/setupapi.h"

namespace fs = std::filesystem;

struct HidSpec {
  unsigned number = 0;
  unsigned product = 0x3150;
  std::string serial = "0000A1B2";
  std::string manufacturer = "Tavelon";
  std::string product_name = "Dealer 4000";
  bool usb_strings = true;  // false: only the uevent's HID_NAME and HID_UNIQ
};

class FakeDeviceTree {
 public:
  FakeDeviceTree() {
    char pattern[] = "/tmp/tavelon-devices-XXXXXX";
    m_root = mkdtemp(pattern);
    setenv("TAVELON_DEVICE_ROOT", m_root.c_str(), 1);
    fs::create_directories(m_root + "/sys/class/hidraw");
    fs::create_directories(m_root + "/sys/bus/usb/devices");
    fs::create_directories(m_root + "/dev/bus/usb");
  }
  ~FakeDeviceTree() {
    for (auto& [path, fd] : m_listeners) close(fd);
    unsetenv("TAVELON_DEVICE_ROOT");
    unsetenv("TAVELON_BULK_USB_ID");
    fs::remove_all(m_root);
  }

  const std::string& Root() const { return m_root; }

  void AddHid(const HidSpec& spec) {
    std::string n = std::to_string(spec.number);
    char pid[8], hid_name[40];
    std::snprintf(pid, sizeof pid, "%04x", spec.product);
    std::snprintf(hid_name, sizeof hid_name, "0003:1781:%04X.%04u", spec.product, spec.number);
    std::string usb = "sys/devices/termsim/usb1/1-" + n;
    std::string hid = usb + "/1-" + n + ":1.0/" + hid_name;
    std::string raw = hid + "/hidraw/hidraw" + n;
    fs::create_directories(m_root + "/" + raw);
    fs::create_symlink("../..", m_root + "/" + raw + "/device");
    fs::create_symlink("../../devices/termsim/usb1/1-" + n + "/1-" + n + ":1.0/" + hid_name + "/hidraw/hidraw" + n,
                       m_root + "/sys/class/hidraw/hidraw" + n);
    char hid_id[40];
    std::snprintf(hid_id, sizeof hid_id, "0003:00001781:%08X", spec.product);
    Write(hid + "/uevent", "DRIVER=hid-generic\nHID_ID=" + std::string(hid_id) + "\nHID_NAME=" + spec.manufacturer +
                               " " + spec.product_name + "\nHID_PHYS=usb-termsim-" + n + "/input0\nHID_UNIQ=" +
                               spec.serial + "\n");
    Write(hid + "/report_descriptor", std::string("\x06\x00\xFF\x09\x01\xA1\x01\x15\x00\x26\xFF\x00\x75\x08\x95\x40"
                                                  "\x09\x01\x81\x02\x95\x40\x09\x01\x91\x02\xC0",
                                                  27));
    Write(usb + "/idVendor", "1781\n");
    Write(usb + "/idProduct", std::string(pid) + "\n");
    if (spec.usb_strings) {
      Write(usb + "/manufacturer", spec.manufacturer + "\n");
      Write(usb + "/product", spec.product_name + "\n");
      Write(usb + "/serial", spec.serial + "\n");
    }
    Write(usb + "/busnum", "1\n");
    Write(usb + "/devnum", std::to_string(spec.number + 2) + "\n");
    Listen("/dev/hidraw" + n);
  }

  void AddBulk(unsigned number, const std::string& ids, const std::string& serial) { Listen(AddBulkDevice(number, ids, serial)); }

  // A bulk machine whose simulator was killed: its entries and its socket stay behind, but
  // nothing listens on the socket any more.
  void AddStaleBulk(unsigned number, const std::string& ids, const std::string& serial) {
    std::string node = AddBulkDevice(number, ids, serial);
    Listen(node);
    close(m_listeners.at(node));
    m_listeners.erase(node);
  }

  // A bulk machine whose node is a character device (a link to /dev/null), as a real
  // machine's usbfs node is: the device layer drives it through libusb. Returns the node
  // under the root.
  std::string AddUsbfsBulk(unsigned number, const std::string& ids, const std::string& serial) {
    std::string node = m_root + AddBulkDevice(number, ids, serial);
    fs::create_symlink("/dev/null", node);
    return node;
  }

  // The machine's end of the newest connection to a node, or -1.
  int Accept(const std::string& node) {
    int fd = accept(m_listeners.at(node), nullptr, nullptr);
    return fd;
  }

  // Unplugging: the node and the sysfs entries go; the caller closes its connections.
  void RemoveHid(unsigned number) {
    std::string n = std::to_string(number);
    std::string node = "/dev/hidraw" + n;
    close(m_listeners.at(node));
    m_listeners.erase(node);
    fs::remove(m_root + node);
    fs::remove(m_root + "/sys/class/hidraw/hidraw" + n);
    fs::remove_all(m_root + "/sys/devices/termsim/usb1/1-" + n);
  }

  // The sysfs entries of a bulk machine; returns its node, relative to the root.
  std::string AddBulkDevice(unsigned number, const std::string& ids, const std::string& serial) {
    std::string n = std::to_string(number);
    std::string usb = "sys/devices/termsim/usb1/1-" + n;
    fs::create_directories(m_root + "/" + usb);
    Write(usb + "/idVendor", ids.substr(0, 4) + "\n");
    Write(usb + "/idProduct", ids.substr(5, 4) + "\n");
    if (!serial.empty()) Write(usb + "/serial", serial + "\n");
    Write(usb + "/busnum", "1\n");
    Write(usb + "/devnum", std::to_string(number + 2) + "\n");
    fs::create_symlink("../../../devices/termsim/usb1/1-" + n, m_root + "/sys/bus/usb/devices/1-" + n);
    fs::create_directories(m_root + "/dev/bus/usb/001");
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03u", number + 2);
    return node;
  }

  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(m_root + "/" + relative).parent_path());
    std::ofstream(m_root + "/" + relative, std::ios::binary) << text;
  }

 private:
  void Listen(const std::string& node) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = m_root + node;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ASSERT_EQ(listen(fd, 8), 0);
    m_listeners[node] = fd;
  }

  std::string m_root;
  std::map<std::string, int> m_listeners;
};

inline void SendReport(int fd, unsigned char first, size_t length = 64) {
  std::string report(length, '\0');
  report[0] = static_cast<char>(first);
  ASSERT_EQ(send(fd, report.data(), report.size(), MSG_NOSIGNAL), static_cast<ssize_t>(length));
}

// The interface paths of the present bulk machines, as the search lists them.
inline std::vector<std::string> BulkInterfacePaths() {
  using platform::devices::kBulkInterfaceGuid;
  std::vector<std::string> paths;
  HDEVINFO set = SetupDiGetClassDevsA(&kBulkInterfaceGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return {"<failed>"};
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &kBulkInterfaceGuid, index, &data)) break;
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr);
    std::vector<char> block(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr));
    paths.push_back(detail->DevicePath);
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}
