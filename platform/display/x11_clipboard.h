// The CLIPBOARD selection for the x11 backend: this process offers the in-process
// clipboard's contents to other programs (text and image/bmp) and fetches theirs.
// Private to the x11 backend; on the user-interface thread only.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display_backend.h"

namespace platform::display {

class X11Clipboard {
 public:
  explicit X11Clipboard(Display* display);
  ~X11Clipboard();

  void Offer(std::vector<std::string> mime_types, Backend::ClipboardProvider provide);
  // Asks the current owner; while waiting (at most a second) other events go to `other`.
  std::optional<std::vector<std::uint8_t>> Fetch(std::string_view mime, const std::function<void(XEvent&)>& other);
  bool Owns() const { return static_cast<bool>(m_provide); }
  // Selection events; true when the event was one.
  bool Handle(XEvent& event);

 private:
  void Serve(const XSelectionRequestEvent& request);
  std::optional<std::vector<std::uint8_t>> Request(Atom target, const std::function<void(XEvent&)>& other);
  std::string MimeFor(Atom target) const;

  Display* m_display;
  ::Window m_window = 0;
  Atom m_clipboard;
  Atom m_targets;
  Atom m_utf8;
  Atom m_text;
  Atom m_text_plain;
  Atom m_text_utf8;
  Atom m_bmp;
  Atom m_property;
  std::vector<std::string> m_types;
  Backend::ClipboardProvider m_provide;
};

}  // namespace platform::display
