#pragma once

// Waits for the simulated machine to show up and arms the connection, as the
// program's own watch does.
#include <gtest/gtest.h>

#include "include/usbinterface.h"
#include "platform/kernel/overlapped.h"

namespace tavelon_test {

// Gives up after about three seconds, returning null.
inline UsbInterface* FindAndArmMachine() {
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (UsbInterface* link = FindDevice(0)) {
      EXPECT_TRUE(link->ClientInit());
      return link;
    }
    SleepEx(10, TRUE);
  }
  return nullptr;
}

}  // namespace tavelon_test
