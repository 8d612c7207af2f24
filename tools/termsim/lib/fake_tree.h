// The fake device tree under a device root R that mirrors real sysfs, so that the program's
// unchanged discovery code finds the simulated machine:
//   HID:  R/sys/class/hidraw/hidrawN -> the hidraw folder below the USB device
//         R/sys/devices/termsim/usb1/1-N (idVendor, idProduct, manufacturer, product,
//         serial, busnum, devnum), its HID device folder with uevent and report_descriptor,
//         and R/dev/hidrawN as a listening SOCK_SEQPACKET socket.
//   Bulk: R/sys/bus/usb/devices/1-N -> R/sys/devices/termsim/usb1/1-N, and
//         R/dev/bus/usb/BBB/DDD as the listening socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace termsim {

struct DeviceIdentity {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string manufacturer;
  std::string product;
  std::string serial;
};

enum class DeviceKind { Hid, Bulk };

class FakeTree {
 public:
  FakeTree(std::string root, DeviceKind kind) : m_root(std::move(root)), m_kind(kind) {}
  ~FakeTree() { Remove(); }
  FakeTree(const FakeTree&) = delete;
  FakeTree& operator=(const FakeTree&) = delete;

  // Claims machine number wanted (or, when negative, the lowest free one) and writes the
  // sysfs entries; NodePath() is then where the listening socket belongs.
  bool Create(int wanted, const DeviceIdentity& id, std::string& error);
  // Removes what Create wrote and the node; the shared parent folders stay.
  void Remove();
  // Also removes the parent folders this tree created, where they are empty by then.
  void RemoveFolders();

  int Number() const { return m_number; }
  const std::string& NodePath() const { return m_node; }
  bool Created() const { return m_number >= 0; }

  static std::vector<std::uint8_t> ReportDescriptor();

 private:
  bool Claim(int wanted, std::string& error);
  bool WriteHid(const DeviceIdentity& id, std::string& error);
  bool WriteBulk(std::string& error);
  bool WriteUsbDevice(const DeviceIdentity& id, std::string& error);
  std::string UsbDir() const;

  std::string m_root;
  DeviceKind m_kind;
  int m_number = -1;
  std::string m_node;
  std::vector<std::string> m_created_folders;
};

}  // namespace termsim
