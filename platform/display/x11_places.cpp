#include "platform/display/x11_places.h"

#include <algorithm>

namespace platform::display {
namespace {

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Serial numbers count the requests of the connection; Xlib widens the server's 16 bits.
bool Before(unsigned long serial, unsigned long request) { return static_cast<long>(serial - request) < 0; }

}  // namespace

void WindowPlaces::Add(std::uint64_t window, POINT at) { m_places[window] = Place{m_root, at, POINT{0, 0}, {}}; }

void WindowPlaces::Remove(std::uint64_t window) { m_places.erase(window); }

void WindowPlaces::Requested(std::uint64_t window, POINT at, unsigned long serial) {
  auto it = m_places.find(window);
  if (it != m_places.end()) it->second.requests.push_back(Request{at, serial});
}

std::optional<POINT> WindowPlaces::Configured(std::uint64_t window, POINT xy, bool synthetic, unsigned long serial) {
  auto it = m_places.find(window);
  if (it == m_places.end()) return std::nullopt;
  Place& place = it->second;
  if (synthetic || place.parent == m_root) {
    // The window manager's word, or the window's own place on the root.
    place.at = xy;
  } else {
    // A place in the frame. The window moved only if that place changed: the frame's own
    // moves come as synthetic events. (A window manager that moves and resizes a framed
    // window at once sends only this event; our windows have a fixed size.)
    if (Same(xy, place.in_frame)) return std::nullopt;
    place.at = POINT{place.at.x + xy.x - place.in_frame.x, place.at.y + xy.y - place.in_frame.y};
    place.in_frame = xy;
  }
  return Offer(place, serial);
}

std::optional<POINT> WindowPlaces::Reparented(std::uint64_t window, std::uint64_t parent, POINT xy, unsigned long serial) {
  auto it = m_places.find(window);
  if (it == m_places.end()) return std::nullopt;
  Place& place = it->second;
  place.parent = parent;
  if (parent == m_root) {
    place.at = xy;
    place.in_frame = POINT{0, 0};
    return Offer(place, serial);
  }
  // A frame takes the window where it stood, until the window manager says otherwise.
  place.in_frame = xy;
  return std::nullopt;
}

std::optional<POINT> WindowPlaces::Offer(Place& place, unsigned long serial) {
  std::vector<Request>& requests = place.requests;
  if (!requests.empty()) {
    // Made before the server had the program's latest move, whose own event is to come.
    if (Before(serial, requests.back().serial)) return std::nullopt;
    auto answered = std::find_if(requests.begin(), requests.end(), [&](const Request& r) { return Same(r.at, place.at); });
    if (answered != requests.end() && answered + 1 != requests.end()) {
      // The answer to an older move, which a newer one overtook.
      requests.erase(requests.begin(), answered + 1);
      return std::nullopt;
    }
    // The answer to the latest move, or a place the window manager chose instead: from
    // here on the desktop's word counts. (A move that brought no event, as one to where
    // the window stood already, is forgotten here too.)
    requests.clear();
  }
  return place.at;
}

}  // namespace platform::display
