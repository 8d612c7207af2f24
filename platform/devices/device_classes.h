// The device interface classes the SetupAPI layer can enumerate.
#pragma once

#include <cstring>

#include "platform/types/wintypes.h"

namespace platform::devices {

// HID devices (hidraw).
constexpr GUID kHidInterfaceGuid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// USB dealing machines with bulk pipes.
constexpr GUID kBulkInterfaceGuid = {0x101F9E3F, 0x8435, 0x4872, {0xBC, 0x21, 0x07, 0xB2, 0x7E, 0x2B, 0xAA, 0xDD}};

inline bool SameGuid(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

}  // namespace platform::devices
