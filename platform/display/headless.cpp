/*
 * Drives the headless backend from tests. Each call reaches the backend through Current(), which
 * aborts unless the choice is headless. Injected mouse, key, focus and desktop events go to the
 * InputSink the window system registered. While no sink is set, they are dropped without notice.
 * Calls that change desktop state, such as minimising or moving a window, update the backend
 * before they tell the sink. Screen() builds the virtual screen from the backend's windows and
 * stacking order.
 */
#include "platform/display/headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/headless_backend.h"

namespace platform::display::headless {
namespace {

HeadlessBackend& Backend() {
  auto* backend = dynamic_cast<HeadlessBackend*>(&Current());
  // A test that drives the headless display on another backend is a programming error.
  if (!backend) {
    std::fprintf(stderr, "headless display interface used with the %s backend\n", std::string(Current().Name()).c_str());
    std::abort();
  }
  return *backend;
}

InputSink* Sink() { return Backend().Sink(); }

// Virtual-key codes of the US keyboard (the window system's own values).
constexpr UINT kShift = 0x10;

struct KeyOf {
  UINT vk;
  bool shift;
};

// Maps an ASCII character to the US-layout key that types it and tells whether Shift is needed; a
// code of 0 means no key, and Type skips it. Letters use the uppercase letter's code, with Shift
// only for uppercase, so 'a' and 'A' both give 'A'.
KeyOf KeyForChar(char c) {
  if (std::isalpha(static_cast<unsigned char>(c))) return {static_cast<UINT>(std::toupper(static_cast<unsigned char>(c))), std::isupper(static_cast<unsigned char>(c)) != 0};
  if (std::isdigit(static_cast<unsigned char>(c))) return {static_cast<UINT>(c), false};
  static const char* const kShiftedDigits = ")!@#$%^&*(";
  // The position in ")!@#$%^&*(" is the digit on the same key, so '@' at index 2 gives '2' with
  // Shift. The test on c keeps NUL out, because strchr would match the string's terminator.
  if (const char* p = std::strchr(kShiftedDigits, c); p && c) return {static_cast<UINT>('0' + (p - kShiftedDigits)), true};
  struct Punct {
    char plain, shifted;
    UINT vk;
  };
  static const Punct kPunct[] = {{';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD}, {'.', '>', 0xBE},
                                 {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD},
                                 {'\'', '"', 0xDE}};
  for (const Punct& p : kPunct) {
    if (c == p.plain) return {p.vk, false};
    if (c == p.shifted) return {p.vk, true};
  }
  switch (c) {
    case ' ': return {0x20, false};
    case '\t': return {0x09, false};
    case '\r':
    // '\n' gives the same key as '\r'.
    case '\n': return {0x0D, false};
    case '\b': return {0x08, false};
    case 0x1B: return {0x1B, false};
    default: return {0, false};
  }
}

}  // namespace

void SetScreenSize(int width, int height) { Backend().SetScreenSize(width, height); }

void MouseMove(POINT screen) {
  if (InputSink* sink = Sink()) sink->MouseMove(screen);
}

void MouseDown(POINT screen, MouseButton button) {
  if (InputSink* sink = Sink()) sink->MouseButtonEvent(button, true, screen);
}

void MouseUp(POINT screen, MouseButton button) {
  if (InputSink* sink = Sink()) sink->MouseButtonEvent(button, false, screen);
}

void Click(POINT screen, MouseButton button) {
  MouseMove(screen);
  MouseDown(screen, button);
  MouseUp(screen, button);
}

void Wheel(POINT screen, int delta) {
  if (InputSink* sink = Sink()) sink->MouseWheel(delta, screen);
}

void KeyDown(UINT vk, unsigned ch) {
  if (InputSink* sink = Sink()) sink->Key(vk, true, ch);
}

void KeyUp(UINT vk) {
  if (InputSink* sink = Sink()) sink->Key(vk, false, 0);
}

void Key(UINT vk, unsigned ch) {
  KeyDown(vk, ch);
  KeyUp(vk);
}

void Type(std::string_view text) {
  for (char c : text) {
    KeyOf key = KeyForChar(c);
    if (!key.vk) continue;
    // Shift goes down before the key and up after it, so the modifier is held for the key's whole
    // press.
    if (key.shift) KeyDown(kShift);
    // '\n' is sent with the character '\r', the same as the key it maps to.
    Key(key.vk, static_cast<unsigned char>(c == '\n' ? '\r' : c));
    if (key.shift) KeyUp(kShift);
  }
}

void RequestClose(NativeWindow window) {
  if (InputSink* sink = Sink()) sink->CloseRequested(window);
}

void RequestMinimized(NativeWindow window, bool minimized) {
  // The backend is updated before the sink is told, so the handlers already see the new state.
  Backend().MinimizeTopLevel(window, minimized);
  if (InputSink* sink = Sink()) sink->MinimizedChanged(window, minimized);
}

void RequestMove(NativeWindow window, POINT screen) {
  HeadlessBackend& backend = Backend();
  auto it = backend.Windows().find(window);
  // An unknown window is ignored, and the sink is not told.
  if (it == backend.Windows().end()) return;
  const RECT& r = it->second.rect;
  // The window keeps its size: {10,20,110,70} moved to (0,0) becomes {0,0,100,50}.
  backend.MoveTopLevel(window, RECT{screen.x, screen.y, screen.x + (r.right - r.left), screen.y + (r.bottom - r.top)});
  if (InputSink* sink = Sink()) sink->Moved(window, screen);
}

void FocusLost(NativeWindow window) {
  if (InputSink* sink = Sink()) sink->FocusChanged(window, false);
}

void FocusGained(NativeWindow window, const std::vector<UINT>& held) {
  InputSink* sink = Sink();
  if (!sink) return;
  // The focus gain is reported before the held keys; without a sink, neither is sent.
  sink->FocusChanged(window, true);
  sink->KeysHeld(held);
}

std::vector<TopLevelState> TopLevels() {
  std::vector<TopLevelState> result;
  const HeadlessBackend& backend = Backend();
  for (NativeWindow id : backend.Stacking()) {
    const auto& shown = backend.Windows().at(id);
    result.push_back({id, shown.rect, shown.visible, shown.minimized, shown.title, shown.icons, shown.attention});
  }
  return result;
}

std::vector<std::uint32_t> Screen() {
  const HeadlessBackend& backend = Backend();
  SIZE size = backend.ScreenSize();
  // The screen starts as zeros, the black desktop. Windows are drawn bottom first, so a later
  // window overwrites whatever it covers.
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy), 0);
  for (NativeWindow id : backend.Stacking()) {
    const auto& shown = backend.Windows().at(id);
    if (!shown.visible || shown.minimized) continue;
    // Each pixel is clipped to the screen on its own, and the window's pixels are read with its
    // width as the stride.
    for (int y = 0; y < shown.height; ++y) {
      int sy = shown.rect.top + y;
      if (sy < 0 || sy >= size.cy) continue;
      for (int x = 0; x < shown.width; ++x) {
        int sx = shown.rect.left + x;
        if (sx < 0 || sx >= size.cx) continue;
        screen[static_cast<std::size_t>(sy) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(sx)] =
            shown.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) + static_cast<std::size_t>(x)];
      }
    }
  }
  return screen;
}

std::uint32_t ScreenPixel(int x, int y) {
  SIZE size = Backend().ScreenSize();
  // Points off the screen read 0, the same as bare desktop.
  if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return 0;
  // The whole screen is composed again for each pixel asked.
  return Screen()[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x)];
}

void AnswerMessageBox(int button, DWORD after_ms) { Backend().BoxAnswers().push_back({button, after_ms}); }
std::vector<MessageBoxRecord> ShownMessageBoxes() { return Backend().BoxRecords(); }
void ClearMessageBoxes() { Backend().BoxRecords().clear(); }
void AnswerFileDialog(std::optional<std::string> path) { Backend().FileAnswers().push_back(std::move(path)); }

void ShowFileDialogs(bool show) { Backend().SetShowFileDialogs(show); }
int BeepCount() { return Backend().Beeps(); }
PointerShape CurrentCursor() { return Backend().Cursor(); }
void SetForeignClipboard(std::string mime, std::vector<std::uint8_t> data) { Backend().SetForeign(std::move(mime), std::move(data)); }
std::optional<std::vector<std::uint8_t>> RequestOffered(std::string_view mime) { return Backend().RequestOffered(mime); }
void ResetScript() { Backend().Reset(); }

}  // namespace platform::display::headless
