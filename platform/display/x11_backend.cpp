// The x11 backend over Xlib. Every Xlib call is made on the user-interface thread; a
// watcher thread only polls the connection and wakes that thread's queue, then waits until
// the events were pumped before it polls again.
#include "platform/display/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/display/x11_clipboard.h"
#include "platform/display/x11_identity.h"
#include "platform/display/x11_key_repeat.h"
#include "platform/display/x11_keys.h"
#include "platform/display/x11_places.h"

namespace platform::display {
namespace {

int IgnoreError(Display* display, XErrorEvent* error) {
  // A window that went away between a request and its reply is no reason to stop the
  // program, so errors are reported and the call fails.
  char text[128];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

unsigned CursorFontShape(PointerShape shape) {
  switch (shape) {
    case PointerShape::IBeam: return XC_xterm;
    case PointerShape::Wait:
    case PointerShape::AppStarting: return XC_watch;
    case PointerShape::Cross: return XC_crosshair;
    case PointerShape::UpArrow: return XC_sb_up_arrow;
    case PointerShape::Hand: return XC_hand2;
    case PointerShape::SizeAll: return XC_fleur;
    case PointerShape::SizeNWSE: return XC_bottom_right_corner;
    case PointerShape::SizeNESW: return XC_bottom_left_corner;
    case PointerShape::SizeWE: return XC_sb_h_double_arrow;
    case PointerShape::SizeNS: return XC_sb_v_double_arrow;
    case PointerShape::No: return XC_X_cursor;
    case PointerShape::Help: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

class X11Backend final : public Backend {
 public:
  explicit X11Backend(Display* display) : m_display(display) {
    XSetErrorHandler(IgnoreError);
    m_screen = DefaultScreen(display);
    m_root = RootWindow(display, m_screen);
    m_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    m_net_name = XInternAtom(display, "_NET_WM_NAME", False);
    m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    m_motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    m_active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    m_net_pid = XInternAtom(display, "_NET_WM_PID", False);
    m_net_icon = XInternAtom(display, "_NET_WM_ICON", False);
    m_net_state = XInternAtom(display, "_NET_WM_STATE", False);
    m_net_attention = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    m_class = ClassHintFor(program_invocation_short_name, std::getenv("RESOURCE_NAME"));
    m_clipboard = std::make_unique<X11Clipboard>(display);
    // A held key then comes as repeated presses and one release, as the window system
    // reports it; without it the server adds a release before every repeat.
    Bool detectable = False;
    m_detectable_repeat = XkbSetDetectableAutoRepeat(display, True, &detectable) && detectable;
    if (pipe2(m_pipe, O_CLOEXEC) != 0) m_pipe[0] = m_pipe[1] = -1;
    m_watcher = std::thread([this] { Watch(); });
  }

  ~X11Backend() override {
    m_stop = true;
    {
      std::lock_guard<std::mutex> hold(m_mutex);
      m_pumped = true;
    }
    m_cv.notify_all();
    if (m_pipe[1] >= 0 && write(m_pipe[1], "x", 1) < 0) {
      // The watcher also stops at its next wake-up.
    }
    if (m_watcher.joinable()) m_watcher.join();
    if (m_pipe[0] >= 0) close(m_pipe[0]);
    if (m_pipe[1] >= 0) close(m_pipe[1]);
    m_clipboard.reset();
    XCloseDisplay(m_display);
  }

  std::string_view Name() const override { return "x11"; }
  SIZE ScreenSize() const override { return SIZE{DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)}; }
  void SetInputSink(InputSink* sink) override { m_sink = sink; }
  void SetWakeCallback(std::function<void()> wake) override {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_wake = std::move(wake);
  }

  NativeWindow CreateTopLevel(const TopLevelInfo& info) override {
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask | KeymapStateMask;
    attributes.override_redirect = info.popup ? True : False;
    attributes.background_pixel = BlackPixel(m_display, m_screen);
    attributes.cursor = CursorFor(m_cursor);
    unsigned width = static_cast<unsigned>(std::max<LONG>(info.rect.right - info.rect.left, 1));
    unsigned height = static_cast<unsigned>(std::max<LONG>(info.rect.bottom - info.rect.top, 1));
    ::Window window = XCreateWindow(m_display, m_root, info.rect.left, info.rect.top, width, height, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWEventMask | CWOverrideRedirect | CWBackPixel | CWCursor,
                                  &attributes);
    if (!window) return 0;
    XSetWMProtocols(m_display, window, &m_delete, 1);
    SetMotifHints(window, info);
    TopLevel& top = m_windows.try_emplace(window, POINT{info.rect.left, info.rect.top}).first->second;
    if (!info.sizable) top.fixed = FixedSize{static_cast<int>(width), static_cast<int>(height)};
    SetSizeHints(window, top, info.rect.left, info.rect.top);
    if (info.owner && m_windows.count(info.owner)) XSetTransientForHint(m_display, window, info.owner);
    Identify(window);
    SetTitle(window, info.title);
    Flush();
    return window;
  }

  void DestroyTopLevel(NativeWindow window) override {
    if (!m_windows.erase(window)) return;
    XDestroyWindow(m_display, window);
    Flush();
  }

  void ShowTopLevel(NativeWindow window, bool visible) override {
    TopLevel* top = Find(window);
    if (!top) return;
    top->hidden = !visible;
    if (visible) {
      XMapRaised(m_display, window);
    } else {
      XUnmapWindow(m_display, window);
    }
    Flush();
  }

  void MinimizeTopLevel(NativeWindow window, bool minimized) override {
    TopLevel* top = Find(window);
    if (!top || top->hidden) return;
    top->iconic = minimized;
    if (minimized) {
      XIconifyWindow(m_display, window, m_screen);
    } else {
      XMapRaised(m_display, window);
    }
    Flush();
  }

  void MoveTopLevel(NativeWindow window, const RECT& screen) override {
    TopLevel* top = Find(window);
    if (!top) return;
    int width = static_cast<int>(std::max<LONG>(screen.right - screen.left, 1));
    int height = static_cast<int>(std::max<LONG>(screen.bottom - screen.top, 1));
    // A fixed size the program changes is told first, or the window manager would hold the
    // window to the old one.
    if (top->fixed && (top->fixed->width != width || top->fixed->height != height)) {
      top->fixed = FixedSize{width, height};
      SetSizeHints(window, *top, screen.left, screen.top);
    }
    top->place.Requested(POINT{screen.left, screen.top}, NextRequest(m_display));
    XMoveResizeWindow(m_display, window, screen.left, screen.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Flush();
  }

  void SetTitle(NativeWindow window, std::string_view title) override {
    if (!m_windows.count(window)) return;
    std::string text(title);
    XStoreName(m_display, window, text.c_str());
    XChangeProperty(m_display, window, m_net_name, m_utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    Flush();
  }

  void SetIcons(NativeWindow window, const std::vector<WindowIcon>& icons) override {
    if (!m_windows.count(window)) return;
    // Format 32 properties are handed to Xlib as longs, whatever their width.
    std::vector<unsigned long> cardinals = NetWmIconCardinals(icons);
    if (cardinals.empty()) {
      XDeleteProperty(m_display, window, m_net_icon);
    } else {
      XChangeProperty(m_display, window, m_net_icon, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(cardinals.data()), static_cast<int>(cardinals.size()));
    }
    Flush();
  }

  void Raise(const std::vector<NativeWindow>& windows) override {
    NativeWindow window = 0;
    for (NativeWindow each : windows) {
      if (!m_windows.count(each)) continue;
      XRaiseWindow(m_display, each);
      window = each;
    }
    if (!window) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable) {
      XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    }
    Flush();
  }

  void RequestAttention(NativeWindow window) override {
    if (!m_windows.count(window)) return;
    // Added (1) to the window's state, asked by the program itself (1).
    AskWindowManager(window, m_net_state, {1, static_cast<long>(m_net_attention), 0, 1, 0});
    Flush();
  }

  void Present(NativeWindow window, const PixelView& view, const RECT& dirty) override {
    if (!m_windows.count(window) || !view.pixels) return;
    Visual* visual = DefaultVisual(m_display, m_screen);
    XImage* image = XCreateImage(m_display, visual, static_cast<unsigned>(DefaultDepth(m_display, m_screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(view.pixels)), static_cast<unsigned>(view.width),
                                 static_cast<unsigned>(view.height), 32, view.stride * 4);
    if (!image) return;
    GC gc = DefaultGC(m_display, m_screen);
    XPutImage(m_display, window, gc, image, dirty.left, dirty.top, dirty.left, dirty.top,
              static_cast<unsigned>(dirty.right - dirty.left), static_cast<unsigned>(dirty.bottom - dirty.top));
    image->data = nullptr;  // the pixels belong to the window system
    XDestroyImage(image);
    Flush();
  }

  void SetPointerShape(PointerShape shape) override {
    m_cursor = shape;
    Cursor cursor = CursorFor(shape);
    for (const auto& entry : m_windows) XDefineCursor(m_display, entry.first, cursor);
    Flush();
  }

  void Beep() override {
    XBell(m_display, 0);
    Flush();
  }

  void Pump() override {
    while (XPending(m_display)) {
      XEvent event;
      XNextEvent(m_display, &event);
      Handle(event);
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    m_pumped = true;
    m_cv.notify_all();
  }

  void OfferClipboard(std::vector<std::string> mime_types, ClipboardProvider provide) override {
    m_clipboard->Offer(std::move(mime_types), std::move(provide));
    Flush();
  }
  std::optional<std::vector<std::uint8_t>> FetchClipboard(std::string_view mime) override {
    auto result = m_clipboard->Fetch(mime, [this](XEvent& event) { Handle(event); });
    Flush();
    return result;
  }
  bool OwnsClipboard() const override { return m_clipboard->Owns(); }

  std::optional<ScriptedAnswer> MessageBoxAnswer(const MessageBoxRecord&) override { return std::nullopt; }
  std::optional<std::optional<std::string>> FileDialogAnswer(bool, std::string_view) override { return std::nullopt; }

  std::uint64_t ExternalId(NativeWindow window) const override { return window; }

  bool ActivateExternal(std::uint64_t external_id) override {
    auto window = static_cast<::Window>(external_id);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes)) return false;
    // Asked (2) by a pager or a program acting for the user.
    AskWindowManager(window, m_active, {2, CurrentTime, 0, 0, 0});
    XMapRaised(m_display, window);
    XSync(m_display, False);
    if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable) {
      XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    }
    Flush();
    return true;
  }

 private:
  // The size the window system gave a window without a sizing frame, and how often in a
  // row a size forced on it was undone.
  struct FixedSize {
    int width = 0;
    int height = 0;
    int undone = 0;
  };
  static constexpr int kUndoLimit = 3;

  // What the backend keeps of each of its top-level windows.
  struct TopLevel {
    explicit TopLevel(POINT at) : place(at) {}
    bool hidden = true;   // unmapped by us, not by the window manager (as it is created)
    bool iconic = false;  // iconified, by us or by the window manager
    WindowPlace place;
    std::optional<FixedSize> fixed;  // without a sizing frame
  };

  TopLevel* Find(NativeWindow window) {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
  }

  Cursor CursorFor(PointerShape shape) {
    if (shape == PointerShape::Hidden) shape = PointerShape::Arrow;
    auto it = m_cursors.find(shape);
    if (it != m_cursors.end()) return it->second;
    Cursor cursor = XCreateFontCursor(m_display, CursorFontShape(shape));
    m_cursors[shape] = cursor;
    return cursor;
  }

  // The program's class, process and host on a new window, by which the desktop groups
  // its windows and finds its desktop entry and icon.
  void Identify(::Window window) {
    XClassHint hint{const_cast<char*>(m_class.name.c_str()), const_cast<char*>(m_class.class_name.c_str())};
    XSetClassHint(m_display, window, &hint);
    unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(m_display, window, m_net_pid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // The process id means something only together with the host it runs on.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      XTextProperty text{};
      char* list[] = {host};
      if (XStringListToTextProperty(list, 1, &text)) {
        XSetWMClientMachine(m_display, window, &text);
        XFree(text.value);
      }
    }
  }

  // A client message about a window to the window manager, which hears it on the root.
  void AskWindowManager(::Window window, Atom type, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  }

  void Flush() {
    XFlush(m_display);
    // Replies can bring events into Xlib's queue that the watcher cannot see on the socket.
    if (XQLength(m_display) > 0) WakeOwner();
  }

  void WakeOwner() {
    std::function<void()> wake;
    {
      std::lock_guard<std::mutex> hold(m_mutex);
      wake = m_wake;
    }
    if (wake) wake();
  }

  void Watch() {
    int fd = ConnectionNumber(m_display);
    while (!m_stop) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {m_pipe[0], POLLIN, 0}};
      if (poll(fds, m_pipe[0] >= 0 ? 2 : 1, -1) < 0) continue;
      if (m_stop) break;
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_pumped = false;
      }
      WakeOwner();
      std::unique_lock<std::mutex> lock(m_mutex);
      m_cv.wait(lock, [this] { return m_pumped || m_stop; });
    }
  }

  static POINT RootPoint(int x, int y) { return POINT{x, y}; }

  void Key(XKeyEvent& key, bool down) {
    if (!m_sink) return;
    if (!down && BeginsRepeat(key)) return;
    KeySym plain = XLookupKeysym(&key, 0);
    UINT vk = VirtualKeyOf(plain);
    if (!vk) return;
    char text[8] = {};
    KeySym typed = 0;
    int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    unsigned ch = 0;
    // Characters with Control are worked out by the window system from the key itself.
    if (down && length == 1 && !(key.state & ControlMask)) ch = static_cast<unsigned char>(text[0]);
    m_sink->Key(vk, down, ch);
  }

  // A release that is only the first half of a repeat, on a server that reports repeats
  // as release and press pairs (see x11_key_repeat.h): the press after it is the repeat.
  // The server may send the press a moment after the release, so a release with nothing
  // after it waits a little for it.
  bool BeginsRepeat(const XKeyEvent& release) {
    if (m_detectable_repeat) return false;
    if (!XEventsQueued(m_display, QueuedAfterReading)) {
      constexpr int kPairMs = 10;
      pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
      if (poll(&connection, 1, kPairMs) <= 0 || !XEventsQueued(m_display, QueuedAfterReading)) return false;
    }
    XEvent next;
    XPeekEvent(m_display, &next);
    return IsRepeatRelease(release, next);
  }

  void Button(XButtonEvent& button, bool down) {
    if (!m_sink) return;
    POINT at = RootPoint(button.x_root, button.y_root);
    switch (button.button) {
      case Button1: m_sink->MouseButtonEvent(MouseButton::Left, down, at); break;
      case Button2: m_sink->MouseButtonEvent(MouseButton::Middle, down, at); break;
      case Button3: m_sink->MouseButtonEvent(MouseButton::Right, down, at); break;
      case Button4:
        if (down) m_sink->MouseWheel(120, at);
        break;
      case Button5:
        if (down) m_sink->MouseWheel(-120, at);
        break;
      default: break;
    }
  }

  void Handle(XEvent& event) {
    if (m_clipboard->Handle(event)) return;
    if (!m_sink) return;
    NativeWindow window = event.xany.window;
    switch (event.type) {
      case Expose:
        m_sink->Exposed(window, RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                     event.xexpose.y + event.xexpose.height});
        break;
      case KeyPress: Key(event.xkey, true); break;
      case KeyRelease: Key(event.xkey, false); break;
      case ButtonPress: Button(event.xbutton, true); break;
      case ButtonRelease: Button(event.xbutton, false); break;
      case MotionNotify: m_sink->MouseMove(RootPoint(event.xmotion.x_root, event.xmotion.y_root)); break;
      case LeaveNotify:
        // Leaving for the desktop still moves the mouse away from every window of ours.
        if (event.xcrossing.mode == NotifyNormal) m_sink->MouseMove(RootPoint(event.xcrossing.x_root, event.xcrossing.y_root));
        break;
      case FocusIn: m_sink->FocusChanged(window, true); break;
      case FocusOut: FocusLeft(event.xfocus); break;
      case KeymapNotify: KeysHeld(event.xkeymap); break;
      case ConfigureNotify: Configured(event.xconfigure); break;
      case ReparentNotify: Reparented(event.xreparent); break;
      case UnmapNotify: Unmapped(window); break;
      case MapNotify: Mapped(window); break;
      case ClientMessage:
        if (event.xclient.message_type == m_protocols && static_cast<Atom>(event.xclient.data.l[0]) == m_delete) {
          m_sink->CloseRequested(window);
        }
        break;
      default: break;
    }
  }

  // A window's place follows its events in their order (see x11_places.h): the server's
  // state now may be ahead of them.
  void Configured(const XConfigureEvent& configure) {
    TopLevel* top = Find(configure.window);
    if (!top) return;
    std::optional<POINT> at = top->place.Configured(POINT{configure.x, configure.y}, configure.send_event != 0, configure.serial);
    if (at) m_sink->Moved(configure.window, *at);
    if (top->fixed) KeepFixedSize(configure, *top->fixed);
  }

  // A window manager put the window in a frame, or gave it back to the root.
  void Reparented(const XReparentEvent& reparent) {
    TopLevel* top = Find(reparent.window);
    if (!top) return;
    std::optional<POINT> at = top->place.Reparented(reparent.parent != m_root, POINT{reparent.x, reparent.y}, reparent.serial);
    if (at) m_sink->Moved(reparent.window, *at);
  }

  // An unmap we did not ask for is the window manager iconifying the window.
  void Unmapped(NativeWindow window) {
    TopLevel* top = Find(window);
    if (!top || top->hidden || top->iconic) return;
    // A window manager that takes a shown window into its frame (or gives it back, as it
    // starts or ends) makes the server unmap it first: the window is not iconified when its
    // reparenting is already on the way.
    XEvent reparent;
    if (XCheckTypedWindowEvent(m_display, window, ReparentNotify, &reparent)) {
      XPutBackEvent(m_display, &reparent);
      return;
    }
    top->iconic = true;
    m_sink->MinimizedChanged(window, true);
  }

  void Mapped(NativeWindow window) {
    TopLevel* top = Find(window);
    if (!top || !top->iconic) return;
    top->iconic = false;
    m_sink->MinimizedChanged(window, false);
  }

  // The window system draws and lays out every window itself, so the decorations are all
  // its own, and a window without a sizing frame offers the window manager no resizing or
  // maximising (moving, iconifying and closing stay).
  void SetMotifHints(::Window window, const TopLevelInfo& info) {
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
    long functions = kMove | kMinimize | kClose;
    if (info.sizable) functions |= kResize;
    if (info.sizable && info.maximizable) functions |= kMaximize;
    long hints[5] = {kFunctions | kDecorations, functions, 0 /* no decorations */, 0, 0};
    XChangeProperty(m_display, window, m_motif, m_motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
  }

  // The position asked for, and for a window of fixed size that size as both the smallest
  // and the largest the window manager may give it.
  void SetSizeHints(::Window window, const TopLevel& top, int x, int y) {
    XSizeHints size{};
    size.flags = USPosition | PPosition;
    size.x = x;
    size.y = y;
    if (top.fixed) {
      size.flags |= PMinSize | PMaxSize;
      size.min_width = size.max_width = top.fixed->width;
      size.min_height = size.max_height = top.fixed->height;
    }
    XSetWMNormalHints(m_display, window, &size);
  }

  // A size forced on a window of fixed size (a window manager that ignores the hints, a
  // program resizing it) is undone: the window system draws the window at its own size
  // only. A window manager that keeps forcing it wins after a few tries, so that the two
  // do not resize the window back and forth for ever.
  void KeepFixedSize(const XConfigureEvent& configure, FixedSize& size) {
    if (configure.width == size.width && configure.height == size.height) {
      size.undone = 0;
      return;
    }
    if (size.undone >= kUndoLimit) return;
    ++size.undone;
    XResizeWindow(m_display, configure.window, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    Flush();
  }

  // The focus left a window of ours. Only when it went to another program has the program
  // lost it: a move between two of our windows (a box opening or closing) gives a FocusOut
  // too, and a grab (the window manager's window switcher or window menu) takes the keys
  // only while it lasts. The server's focus now also covers a focus the program asked for
  // after this event.
  void FocusLeft(const XFocusChangeEvent& focus) {
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return;
    ::Window now = 0;
    int revert = 0;
    XGetInputFocus(m_display, &now, &revert);
    if (m_windows.count(now)) return;
    m_sink->FocusChanged(focus.window, false);
  }

  // The key state that follows each FocusIn, and each time the pointer enters one of our
  // windows: keys pressed or released while another program (or the window manager's
  // grab) had them are never reported as key events.
  void KeysHeld(const XKeymapEvent& keymap) {
    std::vector<UINT> held;
    for (int code = 8; code < 256; ++code) {
      if (!(keymap.key_vector[code / 8] & (1 << (code % 8)))) continue;
      UINT vk = VirtualKeyOf(XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(code), 0, 0));
      if (vk) held.push_back(vk);
    }
    m_sink->KeysHeld(held);
  }

  Display* m_display;
  int m_screen = 0;
  ::Window m_root = 0;
  Atom m_delete = 0;
  Atom m_protocols = 0;
  Atom m_net_name = 0;
  Atom m_utf8 = 0;
  Atom m_motif = 0;
  Atom m_active = 0;
  Atom m_net_pid = 0;
  Atom m_net_icon = 0;
  Atom m_net_state = 0;
  Atom m_net_attention = 0;
  WindowClassHint m_class;
  InputSink* m_sink = nullptr;
  bool m_detectable_repeat = false;
  std::map<NativeWindow, TopLevel> m_windows;
  std::map<PointerShape, Cursor> m_cursors;
  PointerShape m_cursor = PointerShape::Arrow;
  std::unique_ptr<X11Clipboard> m_clipboard;

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::function<void()> m_wake;
  bool m_pumped = true;
  std::atomic<bool> m_stop{false};
  int m_pipe[2] = {-1, -1};
  std::thread m_watcher;
};

bool TrueColour24(Display* display) {
  int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  int depth = DefaultDepth(display, screen);
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
         visual->blue_mask == 0x0000FF;
}

}  // namespace

std::unique_ptr<Backend> CreateX11Backend(const char* display_name) {
  if (!display_name && !std::getenv("DISPLAY")) return nullptr;
  XInitThreads();
  Display* display = XOpenDisplay(display_name);
  if (!display) return nullptr;
  if (!TrueColour24(display)) {
    std::fprintf(stderr, "X display without a 24-bit true-colour visual; using the headless display\n");
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<X11Backend>(display);
}

}  // namespace platform::display
