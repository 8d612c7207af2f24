#include "platform/display/x11_places.h"

#include <algorithm>

namespace platform::display {
namespace {

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Serial numbers count the requests of the connection; Xlib widens the server's 16 bits.
bool Before(unsigned long serial, unsigned long request) { return static_cast<long>(serial - request) < 0; }

}  // namespace

void WindowPlace::Requested(POINT at, unsigned long serial) { m_requests.push_back(Request{at, serial}); }

std::optional<POINT> WindowPlace::Configured(POINT xy, bool synthetic, unsigned long serial) {
  if (synthetic || !m_framed) {
    // The window manager's word, or the window's own place on the root.
    m_at = xy;
  } else {
    // A place in the frame. The window moved only if that place changed: the frame's own
    // moves come as synthetic events. (A window manager that moves and resizes a framed
    // window at once sends only this event; our windows have a fixed size.)
    if (Same(xy, m_in_frame)) return std::nullopt;
    m_at = POINT{m_at.x + xy.x - m_in_frame.x, m_at.y + xy.y - m_in_frame.y};
    m_in_frame = xy;
  }
  return Offer(serial);
}

std::optional<POINT> WindowPlace::Reparented(bool framed, POINT xy, unsigned long serial) {
  m_framed = framed;
  if (!framed) {
    m_at = xy;
    m_in_frame = POINT{0, 0};
    return Offer(serial);
  }
  // A frame takes the window where it stood, until the window manager says otherwise.
  m_in_frame = xy;
  return std::nullopt;
}

std::optional<POINT> WindowPlace::Offer(unsigned long serial) {
  if (!m_requests.empty()) {
    // Made before the server had the program's latest move, whose own event is to come.
    if (Before(serial, m_requests.back().serial)) return std::nullopt;
    auto answered = std::find_if(m_requests.begin(), m_requests.end(), [&](const Request& r) { return Same(r.at, m_at); });
    if (answered != m_requests.end() && answered + 1 != m_requests.end()) {
      // The answer to an older move, which a newer one overtook.
      m_requests.erase(m_requests.begin(), answered + 1);
      return std::nullopt;
    }
    // The answer to the latest move, or a place the window manager chose instead: from
    // here on the desktop's word counts. (A move that brought no event, as one to where
    // the window stood already, is forgotten here too.)
    m_requests.clear();
  }
  return m_at;
}

}  // namespace platform::display
