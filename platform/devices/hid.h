// The HID class calls on handles that CreateFileA opened on HID interface paths. Attributes
// and strings come from sysfs: ids from the HID device's uevent, the version and the
// strings from its USB device (product and serial fall back to the uevent's HID_NAME and
// HID_UNIQ). Strings are UTF-16 with a NUL, written into the caller's byte buffer.
#pragma once

#include "platform/types/wintypes.h"

struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

// The HID device interface class {4D1E55B2-F16F-11CF-88CB-001111000030}.
void HidD_GetHidGuid(GUID* guid);
// Vendor and product from HID_ID, version from the USB device's bcdDevice (0 without).
BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);
// FALSE with ERROR_NOT_FOUND when the device has no such string, ERROR_INSUFFICIENT_BUFFER
// when it does not fit with its NUL.
BOOLEAN HidD_GetProductString(HANDLE device, LPVOID buffer, ULONG length);
BOOLEAN HidD_GetManufacturerString(HANDLE device, LPVOID buffer, ULONG length);
BOOLEAN HidD_GetSerialNumberString(HANDLE device, LPVOID buffer, ULONG length);
// The size of the handle's input ring, in reports (32 when opened).
BOOLEAN HidD_GetNumInputBuffers(HANDLE device, ULONG* count);
// 2 to 512 reports, else FALSE with ERROR_INVALID_PARAMETER; shrinking drops the oldest.
BOOLEAN HidD_SetNumInputBuffers(HANDLE device, ULONG count);
