// The wait for a reboot: the machine must first leave (its pings fail), then come back
// under its id; each phase is given 182 one-second tries.
#include "common/firmware/programming.h"
#include "common/log/log.h"
#include "platform/clock/clock.h"
#include "usbinterface.h"

using namespace firmware;

namespace {

// True once a ping fails; false when the machine still answers after every try.
bool WaitUntilGone(UsbInterface& connection) {
  for (int pings = 1;; ++pings) {
    if (!connection.Ping()) return true;
    if (pings == kReappearTries) return false;
    LOG_T("Still going strong II\n");
    Sleep(1000);
  }
}

UsbInterface* WaitUntilBack(DWORD id) {
  for (int searches = 1;; ++searches) {
    if (UsbInterface* found = FindDevice(id)) return found;
    Sleep(1000);
    if (searches == kReappearTries) return nullptr;
  }
}

}  // namespace

void WaitForReappear(DWORD id, UsbInterface** connection) {
  // Without a connection there is nothing to see leave: only the search is left.
  bool gone = !*connection || WaitUntilGone(**connection);
  delete *connection;
  *connection = nullptr;
  if (!gone) {
    LOG_W("Device newer disappeared !!\n");
    return;
  }
  UsbInterface* found = WaitUntilBack(id);
  if (!found) {
    LOG_W("Device newer reappeared !!\n");
    return;
  }
  LOG_T("Device reappeared\n");
  Sleep(5000);
  // A connection found by the search is not armed yet; an interrupt machine answers
  // nothing until it is.
  if (!found->ClientInit()) {
    LOG_W("Device reappeared but could not be armed\n");
    delete found;
    return;
  }
  *connection = found;
}
