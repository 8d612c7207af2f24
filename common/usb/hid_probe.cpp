// The HID probe: opens the first HID device that is a dealing machine (vendor 6017,
// product 12624 or 12625, a hexadecimal serial number) and is not open yet. A machine this
// program already has open fails to open again, because it is opened without sharing.
#include <cstring>
#include <new>

#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "platform/devices/hid.h"
#include "platform/devices/setupapi.h"
#include "platform/devices/wide_string.h"
#include "platform/kernel/files.h"
#include "platform/kernel/overlapped.h"
#include "usbinterface.h"

namespace {

// At most 128 interface indices are tried, whether or not each one opens.
constexpr DWORD kMaxInterfaces = 128;
constexpr USHORT kVendorId = 6017;
constexpr USHORT kProductId = 12624;
constexpr USHORT kProductIdNew = 12625;
// Input report buffers asked of the HID driver for the opened machine.
constexpr ULONG kInputBuffers = 200;
// Size of the interface detail block; a device path that does not fit makes the detail call fail,
// and that interface is skipped.
constexpr std::size_t kDetailBlock = 260;

// A device string as the ANSI code page, at most 128 bytes; false when the device has none.
bool ReadDeviceString(BOOLEAN (*get)(HANDLE, LPVOID, ULONG), HANDLE device, char (&out)[128]) {
  char16_t wide[1024];
  // The wide buffer's size goes in bytes, 2048 for 1024 char16_t.
  if (!get(device, wide, sizeof wide)) return false;
  WideCharToMultiByte(CP_ACP, 0, wide, -1, out, sizeof out, nullptr, nullptr);
  // Forces termination even when the conversion ran out of room, so out holds a string of at most
  // 127 bytes.
  out[sizeof out - 1] = '\0';
  return true;
}

// Opens the interface at index and checks that it is a machine; its handle and id, or
// the invalid handle.
HANDLE OpenMachine(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, DWORD index, char (&ProductID)[128], DWORD* id) {
  alignas(8) char block[kDetailBlock];
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block);
  // cbSize is the fixed struct size, not the block's; the block's size is passed separately.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (!SetupDiGetDeviceInterfaceDetailA(set, data, detail, sizeof block, nullptr, nullptr)) {
    LOG_W("Could not find the system name for this Device\n");
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  // Opened overlapped, for the connection's asynchronous reads and writes.
  HANDLE device = CreateFileA(detail->DevicePath, GENERIC_READ | GENERIC_WRITE, 0, &security, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    LOG_T("Createfile failed %i\n", index);
    return INVALID_HANDLE_VALUE;
  }
  LOG_T("** Device path is %s\n", detail->DevicePath);
  // Closes the handle of a device that is not taken and yields the invalid handle, so the search
  // goes on.
  auto refuse = [device] {
    CloseHandle(device);
    return INVALID_HANDLE_VALUE;
  };
  // ProductID is written before the device is accepted, so a refused device may leave its string
  // there; the accepted device's string is the last one written, because the search stops at it.
  if (!ReadDeviceString(HidD_GetProductString, device, ProductID)) return refuse();
  LOG_I("Product ID : %s\n", ProductID);
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  if (!HidD_GetAttributes(device, &attributes)) {
    LOG_W("Error getting attributes\n");
    return refuse();
  }
  if (attributes.VendorID != kVendorId || (attributes.ProductID != kProductId && attributes.ProductID != kProductIdNew))
    return refuse();
  LOG_D("Vendor  ID : %hu\n", attributes.VendorID);
  LOG_D("Product ID : %hu\n", attributes.ProductID);
  LOG_D("Version #  : %hu\n", attributes.VersionNumber);
  char text[128];
  if (!ReadDeviceString(HidD_GetManufacturerString, device, text)) return refuse();
  LOG_I("Manf : %s\n", text);
  char SerialNumBuf[128];
  if (!ReadDeviceString(HidD_GetSerialNumberString, device, SerialNumBuf)) {
    CloseHandle(device);
    LOG_W("Error getting serial number\n");
    return INVALID_HANDLE_VALUE;
  }
  LOG_I("Serial num : %s\n", SerialNumBuf);
  // The serial number must begin with 1 to 8 hex digits after leading blanks, a sign or 0x
  // counting toward the 8; e.g. "0012AB34" gives 0x0012AB34. Characters after the digits are not
  // looked at.
  if (!link_internal::ScanHex(SerialNumBuf, 8, id)) {
    LOG_W("Illigal ID %s\n", SerialNumBuf);
    return refuse();
  }
  return device;
}

}  // namespace

UsbInterface* TestConnect() {
  LOG_T("TestConnect\n");
  // The alertable sleep lets completion routines already queued run first.
  SleepEx(1, TRUE);
  GUID hidGuid;
  HidD_GetHidGuid(&hidGuid);
  // Only interfaces of present HID devices are listed.
  HDEVINFO set = SetupDiGetClassDevsA(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) {
    LOG_W("Could not attach to PnP node");
    return nullptr;
  }
  HANDLE device = INVALID_HANDLE_VALUE;
  DWORD id = 0;
  char ProductID[128] = {};
  DWORD index = 0;
  // Stops at the first machine opened or after 128 indices.
  for (; index < kMaxInterfaces && device == INVALID_HANDLE_VALUE; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
      // An enumeration error other than the end of the list skips that index; the end of the list
      // means no machine was found.
      if (GetLastError() != ERROR_NO_MORE_ITEMS) continue;
      SetupDiDestroyDeviceInfoList(set);
      LOG_T("Fail %i\n", index);
      return nullptr;
    }
    device = OpenMachine(set, &data, index, ProductID, &id);
  }
  if (device == INVALID_HANDLE_VALUE) {
    SetupDiDestroyDeviceInfoList(set);
    LOG_T("Fail %i\n", index);
    return nullptr;
  }
  ULONG buffers = 0;
  // The input buffer counts are read before and after the set only for the log; the set's result
  // is not checked.
  HidD_GetNumInputBuffers(device, &buffers);
  LOG_T("Buffers allocated %u \n", buffers);
  HidD_SetNumInputBuffers(device, kInputBuffers);
  HidD_GetNumInputBuffers(device, &buffers);
  LOG_T("Buffers allocated %u \n", buffers);
  // The device list is freed once the handle is open; the handle goes on to the connection.
  SetupDiDestroyDeviceInfoList(set);

  Device machine(id);
  auto* connection = new (std::nothrow) UsbInterface(&machine);
  // Without a connection nothing else owns the handle, so it is closed here.
  if (!connection) {
    CloseHandle(device);
    LOG_C("Error in new\n");
    return nullptr;
  }
  // The product field keeps 79 characters.
  std::memcpy(connection->product, ProductID, strnlen(ProductID, sizeof connection->product - 1));
  if (!connection->Init(device, INVALID_HANDLE_VALUE)) {
    LOG_W("USB init error\n");
    delete connection;
    return nullptr;
  }
  LOG_I("HID opened\n");
  return connection;
}
