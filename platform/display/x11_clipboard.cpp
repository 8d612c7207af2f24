/*
 * Owns and reads the X CLIPBOARD selection through a hidden window that each instance creates.
 * Offer claims the selection and stores the MIME list and provider. Handle sends SelectionRequest
 * to Serve, which answers TARGETS or asks the provider for the MIME type of the target;
 * SelectionClear drops the provider and the list. Fetch calls the provider directly while this
 * process owns the selection. Otherwise Request sends XConvertSelection and pumps the connection
 * until the answer arrives or time runs out, passing unrelated events to the caller's callback.
 * Owns() and Fetch treat a set m_provide as ownership.
 */
#include "platform/display/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace platform::display {
namespace {

constexpr char kTextMime[] = "text/plain;charset=utf-8";
constexpr char kBmpMime[] = "image/bmp";
// How long one Request waits for the owner's SelectionNotify before it returns no data.
constexpr auto kFetchLimit = std::chrono::seconds(1);

}  // namespace

X11Clipboard::X11Clipboard(Display* display) : m_display(display) {
  ::Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  // The 1x1 input-only window at (-10,-10) never shows; it exists to own the selection and to
  // receive converted properties.
  m_window = XCreateWindow(display, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  m_clipboard = XInternAtom(display, "CLIPBOARD", False);
  m_targets = XInternAtom(display, "TARGETS", False);
  m_utf8 = XInternAtom(display, "UTF8_STRING", False);
  m_text = XInternAtom(display, "TEXT", False);
  m_text_plain = XInternAtom(display, "text/plain", False);
  m_text_utf8 = XInternAtom(display, kTextMime, False);
  m_bmp = XInternAtom(display, kBmpMime, False);
  m_property = XInternAtom(display, "TAVELON_CLIPBOARD", False);
}

X11Clipboard::~X11Clipboard() {
  if (m_window) XDestroyWindow(m_display, m_window);
}

void X11Clipboard::Offer(std::vector<std::string> mime_types, Backend::ClipboardProvider provide) {
  m_types = std::move(mime_types);
  m_provide = std::move(provide);
  XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
  // Ownership is read back. If another window still holds it, the provider is dropped so Owns()
  // stays false and Fetch asks the real owner.
  if (XGetSelectionOwner(m_display, m_clipboard) != m_window) m_provide = nullptr;
}

std::string X11Clipboard::MimeFor(Atom target) const {
  // Every text alias maps to the single UTF-8 MIME type, so requests for STRING, TEXT or
  // text/plain all get the provider's UTF-8 bytes.
  bool text = target == m_utf8 || target == XA_STRING || target == m_text || target == m_text_plain || target == m_text_utf8;
  if (text) return kTextMime;
  if (target == m_bmp) return kBmpMime;
  return {};
}

void X11Clipboard::Serve(const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  // A requestor may pass None as the property; ICCCM then has the target atom name the property.
  Atom property = request.property != None ? request.property : request.target;
  if (request.target == m_targets) {
    std::vector<Atom> targets{m_targets};
    for (const std::string& type : m_types) {
      // Text is advertised under five target names, which MimeFor folds back into one MIME type.
      if (type == kTextMime) targets.insert(targets.end(), {m_utf8, XA_STRING, m_text, m_text_plain, m_text_utf8});
      if (type == kBmpMime) targets.push_back(m_bmp);
    }
    // Atom is an unsigned long, the element type Xlib expects for format-32 data, so the count is
    // in atoms, not bytes.
    XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(targets.data()), static_cast<int>(targets.size()));
    reply.property = property;
  } else if (std::string mime = MimeFor(request.target);
             !mime.empty() && m_provide && std::find(m_types.begin(), m_types.end(), mime) != m_types.end()) {
    // A provider that returns nothing leaves reply.property as None, which tells the requestor the
    // conversion failed.
    if (auto data = m_provide(mime)) {
      // TEXT names no concrete encoding, so it is answered with type UTF8_STRING; other targets
      // keep their own atom as the type.
      Atom type = request.target == m_text ? m_utf8 : request.target;
      XChangeProperty(m_display, request.requestor, property, type, 8, PropModeReplace, data->data(), static_cast<int>(data->size()));
      reply.property = property;
    }
  }
  // A SelectionNotify goes out on every path; the requestor learns success from a non-None
  // property.
  XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(m_display);
}

bool X11Clipboard::Handle(XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      // A request for a selection that another window owns is left to the caller.
      if (event.xselectionrequest.owner != m_window) return false;
      Serve(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != m_window) return false;
      // Another client has taken the selection, so the local provider no longer speaks for the
      // clipboard.
      m_provide = nullptr;
      m_types.clear();
      return true;
    default: return false;
  }
}

std::optional<std::vector<std::uint8_t>> X11Clipboard::Request(Atom target, const std::function<void(XEvent&)>& other) {
  // Deleting the property first keeps data left from an earlier fetch from being read as this
  // answer.
  XDeleteProperty(m_display, m_window, m_property);
  XConvertSelection(m_display, m_clipboard, target, m_property, m_window, CurrentTime);
  XFlush(m_display);
  auto deadline = std::chrono::steady_clock::now() + kFetchLimit;
  for (;;) {
    XEvent event;
    while (XPending(m_display)) {
      XNextEvent(m_display, &event);
      if (event.type == SelectionNotify && event.xselection.requestor == m_window) {
        if (event.xselection.property == None) return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* bytes = nullptr;
        // The property is deleted as it is read (delete is True). A failed read, no data, or any
        // format other than 8 bits gives no result.
        if (XGetWindowProperty(m_display, m_window, m_property, 0, 0x7FFFFFF, True, AnyPropertyType, &type, &format, &count,
                               &left, &bytes) != Success || !bytes || format != 8) {
          if (bytes) XFree(bytes);
          return std::nullopt;
        }
        std::vector<std::uint8_t> data(bytes, bytes + count);
        XFree(bytes);
        return data;
      }
      // Nothing is dropped while waiting: selection events go to Handle, so requests to this
      // process are still served, and the rest go to the caller.
      if (!Handle(event)) other(event);
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
    // The wait lasts for the time left plus 1 ms. Rounding down to whole milliseconds therefore
    // cannot wake the loop just before the deadline and make it spin.
    poll(&fd, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1);
  }
}

std::optional<std::vector<std::uint8_t>> X11Clipboard::Fetch(std::string_view mime, const std::function<void(XEvent&)>& other) {
  // While this process owns the selection, the provider answers with no round trip through the
  // server.
  if (m_provide) return m_provide(mime);
  if (XGetSelectionOwner(m_display, m_clipboard) == None) return std::nullopt;
  if (mime == kTextMime) {
    // UTF8_STRING is tried first and STRING second. Each try has its own limit, so a silent owner
    // can cost two seconds.
    if (auto text = Request(m_utf8, other)) return text;
    return Request(XA_STRING, other);
  }
  if (mime == kBmpMime) return Request(m_bmp, other);
  return std::nullopt;
}

}  // namespace platform::display
