/*
 * Implements HidD_ queries on handles of hidraw devices. Each query looks up the HidDevice behind
 * the handle and answers from its HidrawInfo, reading USB sysfs attributes first and falling back
 * to uevent entries. String queries convert UTF-8 to UTF-16 and copy a terminated string into the
 * caller's buffer. Failures return FALSE with the last error set here, except a failed handle
 * lookup, where no error is set in this file.
 */
#include "platform/devices/hid.h"

#include <cstring>

#include "platform/devices/device_classes.h"
#include "platform/devices/device_root.h"
#include "platform/devices/hid_device.h"
#include "platform/devices/wide_string.h"

namespace platform::devices {
namespace {

std::shared_ptr<HidDevice> DeviceOf(HANDLE handle) { return platform::kernel::LookupKind<HidDevice>(handle); }

// A string attribute of the USB device, else the uevent entry fallback_key.
bool ReadDeviceString(const HidrawInfo& info, const char* attribute, const char* fallback_key, std::string* text) {
  // An empty attribute counts as missing, so the uevent fallback is still tried.
  if (!info.usb_dir.empty() && ReadAttribute(info.usb_dir + "/" + attribute, text) && !text->empty()) return true;
  if (!fallback_key) return false;
  auto it = info.uevent.find(fallback_key);
  if (it == info.uevent.end() || it->second.empty()) return false;
  *text = it->second;
  return true;
}

// The buffer must hold the whole string and its terminator in bytes; for example, a 10-character
// product needs 22 bytes. A null or smaller buffer fails with ERROR_INSUFFICIENT_BUFFER, and
// nothing is written.
BOOLEAN GetString(HANDLE handle, LPVOID buffer, ULONG length, const char* attribute, const char* fallback_key) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  std::string text;
  if (!ReadDeviceString(device->Info(), attribute, fallback_key, &text)) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  std::u16string wide = Utf8ToUtf16(text);
  // USB string descriptors hold at most 126 characters.
  if (wide.size() > 126) wide.resize(126);
  size_t bytes = (wide.size() + 1) * sizeof(char16_t);
  if (!buffer || length < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, wide.c_str(), bytes);
  return TRUE;
}

}  // namespace
}  // namespace platform::devices

using namespace platform::devices;

void HidD_GetHidGuid(GUID* guid) {
  if (guid) *guid = kHidInterfaceGuid;
}

BOOLEAN HidD_GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!attributes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WORD vendor, product;
  if (!ReadHidIds(device->Info(), &vendor, &product)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  unsigned version = 0;
  // A missing or malformed bcdDevice leaves the version at 0 instead of failing the call. The cast
  // below keeps only the low 16 bits.
  if (!device->Info().usb_dir.empty()) ReadHexAttribute(device->Info().usb_dir + "/bcdDevice", &version);
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = vendor;
  attributes->ProductID = product;
  attributes->VersionNumber = static_cast<USHORT>(version);
  return TRUE;
}

BOOLEAN HidD_GetProductString(HANDLE device, LPVOID buffer, ULONG length) {
  return GetString(device, buffer, length, "product", "HID_NAME");
}

BOOLEAN HidD_GetManufacturerString(HANDLE device, LPVOID buffer, ULONG length) {
  // The manufacturer has no uevent fallback, so without a USB attribute it fails with
  // ERROR_NOT_FOUND.
  return GetString(device, buffer, length, "manufacturer", nullptr);
}

BOOLEAN HidD_GetSerialNumberString(HANDLE device, LPVOID buffer, ULONG length) {
  return GetString(device, buffer, length, "serial", "HID_UNIQ");
}

BOOLEAN HidD_GetNumInputBuffers(HANDLE handle, ULONG* count) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *count = device->NumInputBuffers();
  return TRUE;
}

BOOLEAN HidD_SetNumInputBuffers(HANDLE handle, ULONG count) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  // SetNumInputBuffers decides which counts are accepted; any refusal is reported as
  // ERROR_INVALID_PARAMETER.
  if (!device->SetNumInputBuffers(count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
