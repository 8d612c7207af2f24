// Device-interface enumeration of the setup API, over sysfs under the device root: the HID
// class lists hidraw devices, the bulk machine class lists the USB devices the bulk id
// setting names. A device information set is a snapshot taken when it is created.
#pragma once

#include "platform/types/wintypes.h"

#define DIGCF_DEFAULT 0x01u
#define DIGCF_PRESENT 0x02u
#define DIGCF_ALLCLASSES 0x04u
#define DIGCF_PROFILE 0x08u
#define DIGCF_DEVICEINTERFACE 0x10u
#define SPINT_ACTIVE 0x1u

using HDEVINFO = HANDLE;

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
  DWORD cbSize;  // sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), not the whole block
  CHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_A = SP_DEVICE_INTERFACE_DETAIL_DATA_A*;

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

namespace platform::devices {
// Makes CreateFileA open the interface paths this layer hands out. Enumerating does it
// too; call it directly only to open a path without enumerating first.
void RegisterDeviceOpeners();
}  // namespace platform::devices

// A snapshot of the present interfaces of a class; needs DIGCF_DEVICEINTERFACE
// (ERROR_INVALID_FLAGS). A class this layer does not know gives an empty set; a malformed
// bulk id setting gives INVALID_HANDLE_VALUE with ERROR_INVALID_DATA.
HDEVINFO SetupDiGetClassDevsA(const GUID* class_guid, LPCSTR enumerator, HWND parent, DWORD flags);
// The index-th interface of the set; ERROR_NO_MORE_ITEMS past the end.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* class_guid, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA data);
// The interface's path. required (when given) receives the size of the whole detail
// block; ERROR_INSUFFICIENT_BUFFER when detail_size is smaller.
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detail_size, LPDWORD required,
                                      PSP_DEVINFO_DATA device);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
