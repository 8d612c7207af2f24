// The headless backend: keeps what a desktop would show (top-level windows, their pixels
// and stacking order) in memory, and answers boxes and dialogs from a script.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/display/display_backend.h"

namespace platform::display {

// Each window call is recorded instead of being shown. Tests read the results through the
// accessors below and script box and dialog answers through the mutable queues. The wake callback
// is ignored and Pump does nothing, so input arrives only when the test drives the sink itself.
class HeadlessBackend final : public Backend {
 public:
  // The last state the program gave one window, together with a copy of its presented pixels.
  struct Shown {
    RECT rect{};
    bool visible = false;
    bool minimized = false;
    bool popup = false;
    bool attention = false;  // the program asked the desktop to point the user to it
    std::string title;
    std::vector<WindowIcon> icons;
    // The size of the last presented view, which can differ from rect; it is 0 until the first
    // Present.
    int width = 0;
    int height = 0;
    // Row-major pixels, width per row, with no stride padding.
    std::vector<std::uint32_t> pixels;
  };

  std::string_view Name() const override { return "headless"; }
  SIZE ScreenSize() const override;
  void SetInputSink(InputSink* sink) override { m_sink = sink; }
  void SetWakeCallback(std::function<void()>) override {}

  NativeWindow CreateTopLevel(const TopLevelInfo& info) override;
  void DestroyTopLevel(NativeWindow window) override;
  void ShowTopLevel(NativeWindow window, bool visible) override;
  void MoveTopLevel(NativeWindow window, const RECT& screen) override;
  void SetTitle(NativeWindow window, std::string_view title) override;
  void SetIcons(NativeWindow window, const std::vector<WindowIcon>& icons) override;
  void Raise(const std::vector<NativeWindow>& windows) override;
  void MinimizeTopLevel(NativeWindow window, bool minimized) override;
  void RequestAttention(NativeWindow window) override;
  void Present(NativeWindow window, const PixelView& pixels, const RECT& dirty) override;
  void SetPointerShape(PointerShape shape) override { m_cursor = shape; }
  void Beep() override { ++m_beeps; }
  void Pump() override {}

  void OfferClipboard(std::vector<std::string> mime_types, ClipboardProvider provide) override;
  std::optional<std::vector<std::uint8_t>> FetchClipboard(std::string_view mime) override;
  // True while this process's own offer stands; SetForeign and Reset end it.
  bool OwnsClipboard() const override { return static_cast<bool>(m_offer); }

  std::optional<ScriptedAnswer> MessageBoxAnswer(const MessageBoxRecord& box) override;
  std::optional<std::optional<std::string>> FileDialogAnswer(bool save, std::string_view title) override;

  // No external ids exist here, so activation by id always fails.
  std::uint64_t ExternalId(NativeWindow) const override { return 0; }
  bool ActivateExternal(std::uint64_t) override { return false; }

  // For the headless test interface (headless.h).
  InputSink* Sink() const { return m_sink; }
  void SetScreenSize(int width, int height) { m_screen = SIZE{width, height}; }
  const std::map<NativeWindow, Shown>& Windows() const { return m_windows; }
  const std::vector<NativeWindow>& Stacking() const { return m_stacking; }
  // Mutable, so tests push answers that the boxes consume front first.
  std::deque<ScriptedAnswer>& BoxAnswers() { return m_box_answers; }
  std::vector<MessageBoxRecord>& BoxRecords() { return m_box_records; }
  std::deque<std::optional<std::string>>& FileAnswers() { return m_file_answers; }
  void SetShowFileDialogs(bool show) { m_show_file_dialogs = show; }
  int Beeps() const { return m_beeps; }
  PointerShape Cursor() const { return m_cursor; }
  void SetForeign(std::string mime, std::vector<std::uint8_t> data);
  std::optional<std::vector<std::uint8_t>> RequestOffered(std::string_view mime);
  void Reset();

 private:
  InputSink* m_sink = nullptr;
  // Used until a test calls SetScreenSize.
  SIZE m_screen{1024, 768};
  NativeWindow m_next = 1;
  std::map<NativeWindow, Shown> m_windows;
  std::vector<NativeWindow> m_stacking;  // bottom first
  PointerShape m_cursor = PointerShape::Arrow;
  int m_beeps = 0;
  std::deque<ScriptedAnswer> m_box_answers;
  std::vector<MessageBoxRecord> m_box_records;
  std::deque<std::optional<std::string>> m_file_answers;
  bool m_show_file_dialogs = false;
  std::vector<std::string> m_offer_types;
  ClipboardProvider m_offer;
  // The std::less<> comparator lets FetchClipboard look up a string_view without building a
  // string.
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_foreign;
};

}  // namespace platform::display
