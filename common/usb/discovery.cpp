// The search for machines and the bulk probe. FindDevice opens every machine that is not
// open yet, bulk devices first, then HID devices, then emulator pipes, and then hands out
// a connection from the connection list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "common/log/log.h"
#include "common/regexp/regexp.h"
#include "common/usb/link_internal.h"
#include "platform/devices/device_classes.h"
#include "platform/kernel/files.h"
#include "rwbulk.h"
#include "usbinterface.h"

const GUID BulkInterfaceGuid = platform::devices::kBulkInterfaceGuid;

namespace {

constexpr DWORD kMaxInterfaces = 128;
constexpr char kBulkPathPattern[] = "^(.+#vid_[0-9A-Fa-f]+&pid_[0-9A-Fa-f]+)#([0-9A-Fa-f\\.\\*_\\:]+)#(.+)";

// The path of one of a bulk machine's pipes.
std::string Basename(const char* path, const char* pipe) { return std::string(path) + pipe; }

bool SameMachine(const Device& a, const Device& b) { return a.id == b.id && std::strcmp(a.path, b.path) == 0; }

}  // namespace

UsbInterface* FindDevice(DWORD id) {
  for (;;) {
    if (OpenBulkDevice()) {
      LOG_T("Found bulk device\n");
      continue;
    }
    if (TestConnect()) {
      LOG_T("Found interrupt device(s)\n");
      continue;
    }
    if (OpenEmulatorDevice()) {
      LOG_T("Found EMU device(s)\n");
      continue;
    }
    break;
  }
  UsbInterface* connection = nullptr;
  LockConnectionList();
  for (Device& entry : g_DeviceList) {
    if (id == 0 ? !entry.unclaimed : entry.id != id) continue;
    entry.unclaimed = 0;
    connection = entry.connection;
    break;
  }
  ReleaseConnectionList();
  if (connection) LOG_T("Found device in list\n");
  return connection;
}

namespace {

// Bulk machines that were found but could not be opened, with the error: a stale node or
// one without its access rights stays so for every pass of the search, so its failure is
// told once, not five times a second.
std::map<std::string, DWORD>& RefusedBulkPaths() {
  static std::map<std::string, DWORD> refused;
  return refused;
}

// Opens the pipes of one machine and builds its connection; null when that fails.
UsbInterface* OpenBulkMachine(Device machine) {
  std::string writeName = Basename(machine.path, "\\PIPE01");
  HANDLE write = CreateFileA(writeName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING, nullptr);
  if (write == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    LOG_T("Err opening:_%s_\n", writeName.c_str());
    auto [seen, fresh] = RefusedBulkPaths().try_emplace(machine.path, error);
    if (fresh || seen->second != error) LOG_I("Error opening write pipe %i\n", error);
    seen->second = error;
    return nullptr;
  }
  RefusedBulkPaths().erase(machine.path);
  std::string readName = Basename(machine.path, "\\PIPE00");
  HANDLE read = CreateFileA(readName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING, nullptr);
  if (read == INVALID_HANDLE_VALUE) {
    LOG_W("Error opening read pipe %i\n", GetLastError());
    CloseHandle(write);
    return nullptr;
  }
  auto* connection = new (std::nothrow) UsbInterface(&machine);
  if (!connection || !connection->Init(read, write)) {
    LOG_W("USB init error\n");
    delete connection;
    return nullptr;
  }
  LOG_T("Bulk pipes opened\n");
  return connection;
}

// Forgets the refusals of machines that are no longer there, so one that comes back is
// told about again.
void ForgetAbsentBulkPaths(const DeviceList& present) {
  std::erase_if(RefusedBulkPaths(), [&present](const auto& entry) {
    return std::none_of(present.begin(), present.end(),
                        [&entry](const Device& machine) { return entry.first == machine.path; });
  });
}

}  // namespace

void link_internal::ForgetBulkRefusals() { RefusedBulkPaths().clear(); }

UsbInterface* OpenBulkDevice() {
  DeviceList found;
  EnumerateBulkDevices(&BulkInterfaceGuid, &found);
  ForgetAbsentBulkPaths(found);
  LockConnectionList();
  RemoveConnectedDevices(&found, &g_DeviceList);
  ReleaseConnectionList();
  // One machine that cannot be opened hides no other: each is tried in turn.
  for (const Device& machine : found) {
    if (UsbInterface* connection = OpenBulkMachine(machine)) return connection;
  }
  return nullptr;
}

BOOL EnumerateBulkDevices(const GUID* interfaceClass, DeviceList* found) {
  HDEVINFO set = SetupDiGetClassDevsA(interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) {
    LOG_W("SetupDiGetClassDevs failed with %u\n", GetLastError());
    return FALSE;
  }
  Regexp pattern(kBulkPathPattern);
  for (DWORD index = 0; index < kMaxInterfaces; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, interfaceClass, index, &data)) {
      if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
      LOG_W("Some other error %i\n", GetLastError());
      continue;
    }
    char Devname[kDevicePathSize] = {};
    HANDLE device = OpenDeviceInterface(set, &data, Devname);
    if (device == INVALID_HANDLE_VALUE) continue;
    if (!pattern.Match(Devname)) {
      LOG_W("Found an unmatching device %s\n", Devname);
      CloseHandle(device);
      continue;
    }
    char SerialNum[kDevicePathSize];
    pattern.Substitute("\\2", SerialNum, -1);
    DWORD id = 0;
    if (!link_internal::ScanHex(SerialNum, 0, &id)) {
      // Only this device is refused: the machines listed after it are still found.
      LOG_D("Scanf err\n");
      CloseHandle(device);
      continue;
    }
    Device machine(id);
    std::memcpy(machine.path, Devname, sizeof machine.path);
    found->push_back(machine);
    CloseHandle(device);
  }
  SetupDiDestroyDeviceInfoList(set);
  return TRUE;
}

HANDLE OpenDeviceInterface(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, char path[kDevicePathSize]) {
  DWORD needed = 0;
  SetupDiGetDeviceInterfaceDetailA(set, data, nullptr, 0, &needed, nullptr);
  if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return INVALID_HANDLE_VALUE;
  std::unique_ptr<std::uint64_t[]> block(new (std::nothrow) std::uint64_t[needed / 8 + 1]);
  if (!block) return INVALID_HANDLE_VALUE;
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block.get());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (!SetupDiGetDeviceInterfaceDetailA(set, data, detail, needed, nullptr, nullptr)) return INVALID_HANDLE_VALUE;
  // The record holds 255 characters; a longer path cannot be kept, nor the pipe names built on it.
  if (std::strlen(detail->DevicePath) >= kDevicePathSize) {
    LOG_W("Device path too long %.200s\n", detail->DevicePath);
    return INVALID_HANDLE_VALUE;
  }
  std::snprintf(path, kDevicePathSize, "%s", detail->DevicePath);
  HANDLE device = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) LOG_D("FAILED to open %s\n", path);
  return device;
}

void RemoveConnectedDevices(DeviceList* found, DeviceList* connected) {
  for (const Device& held : *connected)
    found->remove_if([&held](const Device& machine) { return SameMachine(machine, held); });
}
