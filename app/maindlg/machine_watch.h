// The machine watch of the main dialog: run from the dialog's idle handler, it finds a
// machine, pings it at most every 200 ms and drops it once it stops answering. It keeps
// the current connection in the terminal pointer all pages use and tells the dialog when
// the connection changed, so that the machine's buttons follow it.
#pragma once

#include <optional>

#include "platform/types/wintypes.h"

class UsbInterface;

// What the watch needs of the link; the program's is the USB discovery (UsbLink()).
class WatchLink {
 public:
  virtual void GlobalInit() = 0;
  // The first machine not yet claimed, or null.
  virtual UsbInterface* Find() = 0;
  virtual void ClientInit(UsbInterface* terminal) = 0;
  virtual bool Ping(UsbInterface* terminal) = 0;
  // Closes the machine's device and frees the connection.
  virtual void Close(UsbInterface* terminal) = 0;

 protected:
  ~WatchLink() = default;
};

// What the watch tells the dialog when the connection has changed.
class WatchView {
 public:
  virtual void EnableMachineButtons(BOOL enable) = 0;
  // No machine any more: "Card distribution" checked alone and its page shown.
  virtual void ShowCardDistribution() = 0;
  // Once every pass, so the status bar shows what the pages wrote meanwhile.
  virtual void RepaintStatusBar() = 0;

 protected:
  ~WatchView() = default;
};

class CMachineWatch {
 public:
  static constexpr DWORD kPassSpacingMs = 200;

  // terminal is the pointer the watch keeps the current connection in.
  CMachineWatch(WatchLink& link, UsbInterface*& terminal) : m_link(link), m_terminal(terminal) {}

  // One idle pass; does nothing while the next pass lies ahead (200 ms of the tick count
  // after the end of the last one). Always TRUE: the dialog wants idle time while it runs.
  BOOL Pass(WatchView& view);
  // How long until the next pass has something to do; 0 when it is due.
  DWORD MsUntilNextPass() const;

  // Back to the state at process start (tests that run several dialogs in one process).
  void Reset();

 private:
  WatchLink& m_link;
  UsbInterface*& m_terminal;
  DWORD m_nextPass = 0;
  BOOL m_bGlobalInitDone = FALSE;
  // The connection seen at the end of the last pass; none before the first, so that the
  // first pass always sets the buttons.
  std::optional<UsbInterface*> m_seen;
};

// The link over the USB discovery.
WatchLink& UsbLink();
// The process-wide watch over g_pTerminal.
CMachineWatch& TheMachineWatch();
