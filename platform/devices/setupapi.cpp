/*
 * Implements the setup API's interface enumeration as handle-registered sets holding path strings
 * taken when the set is made. SetupDiGetClassDevsA fills the list for the HID or bulk class.
 * SetupDiEnumDeviceInterfaces hands out an index through Reserved, and
 * SetupDiGetDeviceInterfaceDetailA uses that index to copy the path out. CreateFileA opens that
 * path through the openers registered here.
 */
#include "platform/devices/setupapi.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devices/bulk_pipe.h"
#include "platform/devices/device_classes.h"
#include "platform/devices/hid_device.h"
#include "platform/devices/hid_sysfs.h"
#include "platform/devices/usb_sysfs.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/stream.h"

namespace platform::devices {
namespace {

class DeviceInfoSet : public platform::kernel::KernelObject {
 public:
  GUID interface_class{};
  std::vector<std::string> paths;
};

std::shared_ptr<DeviceInfoSet> SetOf(HDEVINFO handle) {
  auto set = platform::kernel::LookupAs<DeviceInfoSet>(handle);
  // Setting the error here lets each caller return FALSE at once.
  if (!set) SetLastError(ERROR_INVALID_HANDLE);
  return set;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

void RegisterDeviceOpeners() {
  // The static initializer and every SetupDiGetClassDevsA call land here; only the first
  // registers.
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::kernel::RegisterPathOpener(kHidPathPrefix, HidDevice::Open);
    platform::kernel::RegisterPathOpener(kUsbPathPrefix, OpenBulkPath);
  });
}

// Registered as soon as this layer is part of the program.
static const bool g_openers_registered = (RegisterDeviceOpeners(), true);

}  // namespace platform::devices

using namespace platform::devices;

HDEVINFO SetupDiGetClassDevsA(const GUID* class_guid, LPCSTR, HWND, DWORD flags) {
  RegisterDeviceOpeners();
  // The flag check comes first, so a missing flag wins over a null class.
  if (!(flags & DIGCF_DEVICEINTERFACE)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  if (!class_guid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_shared<DeviceInfoSet>();
  set->interface_class = *class_guid;
  // A class that is neither HID nor bulk still gets a valid handle, with an empty path list.
  if (SameGuid(*class_guid, kHidInterfaceGuid)) {
    for (unsigned number : ListHidrawNumbers()) set->paths.push_back(HidInterfacePath(number));
  } else if (SameGuid(*class_guid, kBulkInterfaceGuid)) {
    std::vector<UsbMachine> machines;
    // ListBulkMachines has already set the last error, and the set just made is discarded.
    if (!ListBulkMachines(&machines)) return INVALID_HANDLE_VALUE;
    for (const UsbMachine& machine : machines) set->paths.push_back(machine.interface_path);
  }
  return platform::kernel::Register(set);
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA, const GUID* class_guid, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA data) {
  auto set = SetOf(handle);
  if (!set) return FALSE;
  if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || !class_guid) return Fail(ERROR_INVALID_PARAMETER);
  // A class other than the set's own reads as the end of the list, just like an index past the
  // end.
  if (!SameGuid(*class_guid, set->interface_class) || index >= set->paths.size()) return Fail(ERROR_NO_MORE_ITEMS);
  data->InterfaceClassGuid = set->interface_class;
  data->Flags = SPINT_ACTIVE;
  // Storing index + 1 keeps 0 for data that was never filled in, which the detail call rejects.
  data->Reserved = index + 1;  // names the interface for the detail call
  return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA data,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detail_size, LPDWORD required,
                                      PSP_DEVINFO_DATA) {
  auto set = SetOf(handle);
  if (!set) return FALSE;
  if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || data->Reserved == 0 ||
      data->Reserved > set->paths.size()) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string& path = set->paths[data->Reserved - 1];
  // DevicePath follows a DWORD, so its offset is 4; a 50-character path needs 4 + 50 + 1 = 55
  // bytes.
  DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
  if (required) *required = needed;
  // A null block with size 0 is the size query; a null block with a nonzero size is a parameter
  // error.
  if (!detail) return Fail(detail_size == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
  // cbSize must be the size of the fixed structure, not of the whole block the caller allocated.
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (detail_size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // DevicePath is declared with one element; the path runs on into the caller's block.
  std::memcpy(reinterpret_cast<char*>(detail) + offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath), path.c_str(),
              path.size() + 1);
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
  if (!SetOf(handle)) return FALSE;
  platform::kernel::Unregister(handle);
  return TRUE;
}
