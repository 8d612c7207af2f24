// Where a top-level X window stands on the screen, followed in the order of its events.
//
// A window manager that frames windows reparents each one into a frame of its own. From
// then on a real ConfigureNotify gives the window's place in the frame, and the frame's
// moves come as synthetic ConfigureNotify events in root coordinates (ICCCM 4.1.5). Asking
// the server instead answers with its state now, which may be ahead of the events still
// waiting: a move made before mapping, read after the window manager has put the window
// in a frame that it has not placed yet, would put the window at the frame's corner.
//
// The moves the program asked for are kept until their events come back, so that a late
// event for an older move does not undo a newer one.
#pragma once

#include <optional>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::display {

class WindowPlace {
 public:
  // A window made at that place (root coordinates), a child of the root.
  explicit WindowPlace(POINT at) : m_at(at) {}

  // The program moves the window there with the request of that serial number.
  void Requested(POINT at, unsigned long serial);

  // The events, with the serial number they came with. Each gives the window's new place
  // in root coordinates when the event tells where it stands now, nothing when it tells
  // nothing new or describes a move the program has since overtaken.
  std::optional<POINT> Configured(POINT xy, bool synthetic, unsigned long serial);
  // framed: the new parent is a window manager's frame, not the root.
  std::optional<POINT> Reparented(bool framed, POINT xy, unsigned long serial);

 private:
  struct Request {
    POINT at{};
    unsigned long serial = 0;
  };

  std::optional<POINT> Offer(unsigned long serial);

  bool m_framed = false;
  POINT m_at{};        // in root coordinates
  POINT m_in_frame{};  // while a frame holds the window: its place in the frame
  std::vector<Request> m_requests;  // the program's moves whose events have not come back, oldest first
};

}  // namespace platform::display
