/*
 * Builds and tears down, under a device root, the sysfs and /dev entries for one simulated
 * machine. Create drops any earlier claim, then Claim takes a machine number by creating its USB
 * folder and fixes the node path; WriteUsbDevice fills the USB attribute files, and WriteHid or
 * WriteBulk adds the folders and relative symlinks for its kind. Remove undoes the per-machine
 * entries, and RemoveFolders also prunes the shared parent folders made while claiming.
 */
#include "tools/termsim/lib/fake_tree.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/termsim/lib/fs_util.h"

namespace termsim {
namespace {

// Numbers 0 to 255 are searched when no number is requested.
constexpr int kMaxNumber = 255;
// The single bus: it gives busnum and the bus folder of the bulk node, formatted as 001.
constexpr int kBusNumber = 1;

std::string Format(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Machine 0 gets devnum 1, so its bulk node is /dev/bus/usb/001/001.
int DevNum(int number) { return number + 1; }

std::string HidDeviceName(const DeviceIdentity& id, int number) {
  char text[48];
  std::snprintf(text, sizeof text, "0003:%04X:%04X.%04X", id.vendor_id, id.product_id, static_cast<unsigned>(number));
  return text;
}

}  // namespace

std::vector<std::uint8_t> FakeTree::ReportDescriptor() {
  // Vendor page 0xFF00, one application collection with a 64-byte input and a 64-byte
  // output report of 8-bit fields, and no report id.
  return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
          0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

std::string FakeTree::UsbDir() const {
  return m_root + "/sys/devices/termsim/usb1/1-" + std::to_string(m_number);
}

// Remove first, so a second Create gives up the old number; on failure Remove undoes the claim and
// any partial writes.
bool FakeTree::Create(int wanted, const DeviceIdentity& id, std::string& error) {
  Remove();
  if (!Claim(wanted, error)) return false;
  bool ok = WriteUsbDevice(id, error) && (m_kind == DeviceKind::Hid ? WriteHid(id, error) : WriteBulk(error));
  if (!ok) Remove();
  return ok;
}

bool FakeTree::Claim(int wanted, std::string& error) {
  // With an empty root the paths would start at /sys and /dev of the real filesystem.
  if (m_root.empty() || m_root == "/") {
    error = "the device root must be a folder of its own, not \"" + m_root + "\"";
    return false;
  }
  std::string devices = m_root + "/sys/devices/termsim/usb1";
  std::string links = m_root + (m_kind == DeviceKind::Hid ? "/sys/class/hidraw" : "/sys/bus/usb/devices");
  std::string nodes = m_root + (m_kind == DeviceKind::Hid ? "/dev" : "/dev/bus/usb/" + Format("%03u", kBusNumber));
  // m_created_folders is passed so that RemoveFolders, which rmdirs its entries in reverse, covers
  // these parents.
  if (!MakeDirs(devices, m_created_folders, error) || !MakeDirs(links, m_created_folders, error) ||
      !MakeDirs(nodes, m_created_folders, error))
    return false;
  int first = wanted >= 0 ? wanted : 0;
  int last = wanted >= 0 ? wanted : kMaxNumber;
  for (int n = first; n <= last; ++n) {
    std::string link = links + (m_kind == DeviceKind::Hid ? "/hidraw" : "/1-") + std::to_string(n);
    std::string node = m_kind == DeviceKind::Hid ? nodes + "/hidraw" + std::to_string(n)
                                                 : nodes + "/" + Format("%03u", static_cast<unsigned>(DevNum(n)));
    // A number whose class or bus link exists is taken; a search also skips one whose node exists,
    // while an explicitly wanted number ignores a leftover node.
    if (PathExists(link) || (wanted < 0 && PathExists(node))) continue;
    // mkdir is the atomic claim, so machines sharing one root never take the same number.
    std::string usb = devices + "/1-" + std::to_string(n);
    if (::mkdir(usb.c_str(), 0755) != 0) {
      // EEXIST means another machine made this folder first; a search moves on to the next number,
      // while a wanted number ends the loop with the in-use error.
      if (errno == EEXIST) continue;
      error = ErrnoMessage("cannot create folder", usb);
      return false;
    }
    m_number = n;
    m_node = node;
    return true;
  }
  error = wanted >= 0 ? "machine number " + std::to_string(wanted) + " is already in use under " + m_root
                      : "no free machine number under " + m_root;
  return false;
}

bool FakeTree::WriteUsbDevice(const DeviceIdentity& id, std::string& error) {
  std::string usb = UsbDir();
  // The ids are written as four lowercase hex digits with a newline, so 0x1781 becomes "1781\n".
  return WriteFile(usb + "/idVendor", Format("%04x\n", id.vendor_id), error) &&
         WriteFile(usb + "/idProduct", Format("%04x\n", id.product_id), error) &&
         WriteFile(usb + "/bcdDevice", "0100\n", error) &&
         WriteFile(usb + "/manufacturer", id.manufacturer + "\n", error) &&
         WriteFile(usb + "/product", id.product + "\n", error) && WriteFile(usb + "/serial", id.serial + "\n", error) &&
         WriteFile(usb + "/busnum", std::to_string(kBusNumber) + "\n", error) &&
         WriteFile(usb + "/devnum", std::to_string(DevNum(m_number)) + "\n", error);
}

bool FakeTree::WriteHid(const DeviceIdentity& id, std::string& error) {
  std::string n = std::to_string(m_number);
  std::string relative = "devices/termsim/usb1/1-" + n + "/1-" + n + ":1.0/" + HidDeviceName(id, m_number);
  std::string hid_dir = m_root + "/sys/" + relative;
  std::string hidraw_dir = hid_dir + "/hidraw/hidraw" + n;
  // Not kept, because these folders lie under UsbDir and go with RemoveTree there.
  std::vector<std::string> inside_usb;  // removed with the USB folder
  if (!MakeDirs(hidraw_dir, inside_usb, error)) return false;
  const auto descriptor = ReportDescriptor();
  std::string uevent = "DRIVER=hid-generic\n" + Format("HID_ID=0003:%08X:", id.vendor_id) +
                       Format("%08X\n", id.product_id) + "HID_NAME=" + id.manufacturer + " " + id.product + "\n" +
                       "HID_PHYS=usb-termsim-" + n + "/input0\n" + "HID_UNIQ=" + id.serial + "\n";
  // From hidraw/hidrawN, "../.." leads back to the HID device folder; the class link climbs from
  // R/sys/class/hidraw to R/sys and then goes down, so both links stay valid wherever R is.
  return WriteFile(hid_dir + "/uevent", uevent, error) &&
         WriteFile(hid_dir + "/report_descriptor", std::string(descriptor.begin(), descriptor.end()), error) &&
         MakeSymlink("../..", hidraw_dir + "/device", error) &&
         MakeSymlink("../../" + relative + "/hidraw/hidraw" + n, m_root + "/sys/class/hidraw/hidraw" + n, error);
}

bool FakeTree::WriteBulk(std::string& error) {
  std::string n = std::to_string(m_number);
  // Three levels up from R/sys/bus/usb/devices is R/sys.
  return MakeSymlink("../../../devices/termsim/usb1/1-" + n, m_root + "/sys/bus/usb/devices/1-" + n, error);
}

void FakeTree::Remove() {
  // Returns at once when nothing is claimed, so an explicit Remove followed by the destructor's
  // call does no harm.
  if (m_number < 0) return;
  struct stat st {};
  // lstat does not follow links, and only a socket is unlinked, so a file of another kind at the
  // node path stays.
  if (::lstat(m_node.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(m_node.c_str());
  std::string n = std::to_string(m_number);
  ::unlink((m_root + (m_kind == DeviceKind::Hid ? "/sys/class/hidraw/hidraw" : "/sys/bus/usb/devices/1-") + n).c_str());
  RemoveTree(UsbDir());
  m_number = -1;
  m_node.clear();
}

void FakeTree::RemoveFolders() {
  Remove();
  // Reverse creation order removes children before parents; rmdir fails on a folder that is not
  // empty, so folders still used by other machines under the root stay.
  for (auto it = m_created_folders.rbegin(); it != m_created_folders.rend(); ++it) ::rmdir(it->c_str());
  m_created_folders.clear();
}

}  // namespace termsim
