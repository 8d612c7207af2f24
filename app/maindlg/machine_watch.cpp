/*
 * Runs the machine connection from idle passes: a due pass initialises the link once, then finds,
 * pings or drops the device through WatchLink, tells WatchView when the connection changed, and
 * schedules the next pass 200 ms on. The terminal reference is the shared pointer the pages read.
 */
#include "app/maindlg/machine_watch.h"

#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "include/usbinterface.h"
#include "platform/clock/clock.h"

BOOL CMachineWatch::Pass(WatchView& view) {
  // Wrap-safe: the tick count wraps after 49.7 days.
  if (m_bGlobalInitDone && !TickReached(GetTickCount(), m_nextPass)) return TRUE;

  if (!m_bGlobalInitDone) {
    m_link.GlobalInit();
    m_bGlobalInitDone = TRUE;
  }

  if (!m_terminal) {
    LOG_T("No terminal\n");
    if (UsbInterface* found = m_link.Find()) {
      m_terminal = found;
      LOG_D("Device found\n");
      m_link.ClientInit(m_terminal);
    }
  } else if (m_link.Ping(m_terminal)) {
    LOG_T("Device OK\n");
  } else {
    LOG_D("Device gone\n");
    // Cleared before Close, which frees the connection, so the shared pointer does not point at
    // freed memory.
    UsbInterface* gone = m_terminal;
    m_terminal = nullptr;
    m_link.Close(gone);
  }

  if (m_seen != m_terminal) {
    view.EnableMachineButtons(m_terminal != nullptr);
    if (!m_terminal) view.ShowCardDistribution();
    m_seen = m_terminal;
  }

  // Counted from the end of the pass, so a slow find or ping does not shorten the gap.
  m_nextPass = GetTickCount() + kPassSpacingMs;
  LOG_T("Kick idle\n");
  view.RepaintStatusBar();
  return TRUE;
}

DWORD CMachineWatch::MsUntilNextPass() const {
  DWORD now = GetTickCount();
  if (!m_bGlobalInitDone || TickReached(now, m_nextPass)) return 0;
  return m_nextPass - now;
}

// Clearing m_seen makes the next pass report the connection to the view again.
void CMachineWatch::Reset() {
  m_nextPass = 0;
  m_bGlobalInitDone = FALSE;
  m_seen.reset();
}

namespace {

class UsbWatchLink final : public WatchLink {
 public:
  void GlobalInit() override { UsbGlobalInit(); }
  UsbInterface* Find() override { return FindDevice(0); }
  void ClientInit(UsbInterface* terminal) override { terminal->ClientInit(); }
  bool Ping(UsbInterface* terminal) override { return terminal->Ping() != FALSE; }
  void Close(UsbInterface* terminal) override { delete terminal; }
};

}  // namespace

WatchLink& UsbLink() {
  static UsbWatchLink link;
  return link;
}

CMachineWatch& TheMachineWatch() {
  static CMachineWatch watch(UsbLink(), g_pTerminal);
  return watch;
}
