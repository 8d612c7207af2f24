// The presentation contract between the window system (platform/user) and a display: the
// window system owns every window, its pixels and all message routing; a backend only
// shows the top-level windows' pixels somewhere and reports raw input back.
//
// Two backends exist: x11 (one X window per top-level window) and headless (a virtual
// screen for tests, with input injection and scripted answers for boxes and dialogs).
// Which one runs is chosen once, at first use (see display.h).
//
// Threads: every call below is made on the user-interface thread, and a backend calls its
// InputSink only from Pump() or from the headless injection calls, so on that thread too.
// A backend may watch its connection from a thread of its own; that thread only calls the
// wake callback, never the sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::display {

// A backend's name for one top-level window; 0 is never a valid one.
using NativeWindow = std::uint64_t;

// Pixels of a top-level window's backing store: 32-bit 0x00RRGGBB, rows top-down,
// stride in pixels.
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

enum class MouseButton { Left, Right, Middle };

enum class PointerShape { Arrow, IBeam, Wait, Cross, UpArrow, Hand, SizeAll, SizeNWSE, SizeNESW, SizeWE, SizeNS, No, AppStarting, Help, Hidden };

// An icon the desktop shows for a top-level window (task bar, window switcher):
// 0xAARRGGBB pixels, rows top-down.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

struct TopLevelInfo {
  RECT rect{};          // screen coordinates of the whole window, frame included
  bool popup = false;   // a pop-up (drop-down list, tooltip): no decoration, no focus from the desktop
  NativeWindow owner = 0;  // the window it belongs to (a dialog's owner), 0 for none
  std::string title;
  // Without a sizing frame the window keeps the size the window system gives it: the
  // desktop may neither resize nor maximise it.
  bool sizable = false;
  bool maximizable = false;  // a maximise box (counts only with a sizing frame)
};

// Raw input and desktop events, reported by a backend to the window system.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void MouseMove(POINT screen) = 0;
  virtual void MouseButtonEvent(MouseButton button, bool down, POINT screen) = 0;
  virtual void MouseWheel(int delta, POINT screen) = 0;
  // vk is the virtual-key code; ch is the character the key gives with the current
  // modifiers (0 when none or unknown: the window system then uses a US layout). A held
  // key is reported as repeated key-downs and one release when it is let go.
  virtual void Key(UINT vk, bool down, unsigned ch) = 0;
  // The desktop asks to close a top-level window (its close box, a window manager).
  virtual void CloseRequested(NativeWindow window) = 0;
  // The desktop gave the keyboard focus to a top-level window, or took it away from the
  // program (focused false: to another program; a move between two windows of the program
  // is reported as the gain alone).
  virtual void FocusChanged(NativeWindow window, bool focused) = 0;
  // The keys held now, as virtual-key codes, read from the desktop when the focus comes to
  // the program (keys pressed or released while another program had them), and whenever
  // else the desktop tells them; every other key is up.
  virtual void KeysHeld(const std::vector<UINT>& keys) = 0;
  // The desktop moved a top-level window (screen coordinates of its top-left corner).
  virtual void Moved(NativeWindow window, POINT screen) = 0;
  // Part of a top-level window (window coordinates) must be shown again.
  virtual void Exposed(NativeWindow window, const RECT& area) = 0;
  // The desktop iconified a top-level window or brought it back (its task bar, a key).
  virtual void MinimizedChanged(NativeWindow window, bool minimized) = 0;
};

// What a scripted box or dialog answer says.
struct ScriptedAnswer {
  int button = 0;        // the id of the button that closes the box
  DWORD after_ms = 0;    // clock time the box stays open first (its loop keeps running)
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  bool scripted = false;  // false: no answer was queued and the default button was taken
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  virtual SIZE ScreenSize() const = 0;
  virtual void SetInputSink(InputSink* sink) = 0;
  // Called from any thread when native events wait to be pumped.
  virtual void SetWakeCallback(std::function<void()> wake) = 0;

  virtual NativeWindow CreateTopLevel(const TopLevelInfo& info) = 0;
  virtual void DestroyTopLevel(NativeWindow window) = 0;
  virtual void ShowTopLevel(NativeWindow window, bool visible) = 0;
  virtual void MoveTopLevel(NativeWindow window, const RECT& screen) = 0;
  virtual void SetTitle(NativeWindow window, std::string_view title) = 0;
  // The window's icons in the sizes it has (none: the desktop's default icon).
  virtual void SetIcons(NativeWindow window, const std::vector<WindowIcon>& icons) = 0;
  // Brings the windows to the front of the desktop in the order given, each above the one
  // before it (an owner comes before the windows it owns), and gives the last the keyboard
  // focus.
  virtual void Raise(const std::vector<NativeWindow>& windows) = 0;
  // Iconifies a shown window on the desktop, or brings an iconified one back.
  virtual void MinimizeTopLevel(NativeWindow window, bool minimized) = 0;
  // Asks the desktop to point the user to a window that the program activated while
  // another program has the keys (its task-bar entry flashes), instead of taking them.
  virtual void RequestAttention(NativeWindow window) = 0;
  // Shows the dirty part (window coordinates) of the window's pixels.
  virtual void Present(NativeWindow window, const PixelView& pixels, const RECT& dirty) = 0;
  virtual void SetPointerShape(PointerShape shape) = 0;
  virtual void Beep() = 0;
  // Delivers waiting native events to the sink; never blocks.
  virtual void Pump() = 0;

  // Clipboard presentation to other programs. Offer says that this process now holds
  // the clipboard in these MIME types, served on request by `provide`; Fetch asks the
  // current holder (when it is another program) for one type.
  using ClipboardProvider = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view mime)>;
  virtual void OfferClipboard(std::vector<std::string> mime_types, ClipboardProvider provide) = 0;
  virtual std::optional<std::vector<std::uint8_t>> FetchClipboard(std::string_view mime) = 0;
  // True while this process holds the desktop clipboard.
  virtual bool OwnsClipboard() const = 0;

  // Scripted answers: a backend without a person in front of it answers boxes and file
  // dialogs from a script; an interactive one returns nothing and the user answers.
  virtual std::optional<ScriptedAnswer> MessageBoxAnswer(const MessageBoxRecord& box) = 0;
  // nullopt: no script (interactive); a value holding nullopt: the dialog is cancelled.
  virtual std::optional<std::optional<std::string>> FileDialogAnswer(bool save, std::string_view title) = 0;

  // Windows of other processes (another instance of the program): the id under which
  // other processes know one of ours (0 when the desktop has none), and a request to the
  // desktop to bring such a window to the front. False when the desktop cannot.
  virtual std::uint64_t ExternalId(NativeWindow window) const = 0;
  virtual bool ActivateExternal(std::uint64_t external_id) = 0;
};

}  // namespace platform::display
