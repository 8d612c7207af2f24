/*
 * Keeps an in-memory model of the top-level windows, keyed by ids that only grow, with a stacking
 * list ordered bottom first, and copies presented pixels into each window's own buffer. Window
 * calls with an unknown id do nothing. The clipboard holds either this process's offer (a provider
 * with its types) or foreign data set through the test interface, and setting foreign data drops
 * the offer. Message boxes and file dialogs take queued scripted answers in order, and Reset
 * clears the script, clipboard and beep count but leaves the windows alone.
 */
#include "platform/display/headless_backend.h"

#include <algorithm>

namespace platform::display {

SIZE HeadlessBackend::ScreenSize() const { return m_screen; }

NativeWindow HeadlessBackend::CreateTopLevel(const TopLevelInfo& info) {
  // Ids start at 1 and are not reused, since m_next only grows and DestroyTopLevel does not rewind
  // it, so 0 is never handed out.
  NativeWindow id = m_next++;
  Shown& shown = m_windows[id];
  shown.rect = info.rect;
  shown.popup = info.popup;
  shown.title = info.title;
  // A new window goes on top of the stacking order.
  m_stacking.push_back(id);
  return id;
}

void HeadlessBackend::DestroyTopLevel(NativeWindow window) {
  m_windows.erase(window);
  // Removes every occurrence of the id, and a window that was never created is erased harmlessly
  // from both.
  std::erase(m_stacking, window);
}

void HeadlessBackend::ShowTopLevel(NativeWindow window, bool visible) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.visible = visible;
}

void HeadlessBackend::MoveTopLevel(NativeWindow window, const RECT& screen) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.rect = screen;
}

void HeadlessBackend::SetTitle(NativeWindow window, std::string_view title) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.title = std::string(title);
}

void HeadlessBackend::SetIcons(NativeWindow window, const std::vector<WindowIcon>& icons) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.icons = icons;
}

// Each known window in turn moves to the top, so the last one in the list ends highest: stacking
// [1,2,3] with Raise({1,2}) gives [3,1,2].
void HeadlessBackend::Raise(const std::vector<NativeWindow>& windows) {
  for (NativeWindow window : windows) {
    if (!m_windows.count(window)) continue;
    std::erase(m_stacking, window);
    m_stacking.push_back(window);
  }
}

void HeadlessBackend::MinimizeTopLevel(NativeWindow window, bool minimized) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.minimized = minimized;
}

void HeadlessBackend::RequestAttention(NativeWindow window) {
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.attention = true;
}

void HeadlessBackend::Present(NativeWindow window, const PixelView& view, const RECT& dirty) {
  auto it = m_windows.find(window);
  if (it == m_windows.end() || !view.pixels) return;
  Shown& shown = it->second;
  // The buffer is reallocated and zeroed only when the size changes, so pixels outside a later
  // dirty rectangle keep their earlier values.
  if (shown.width != view.width || shown.height != view.height) {
    shown.width = view.width;
    shown.height = view.height;
    shown.pixels.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), 0);
  }
  // The dirty rectangle is clipped to the view: dirty {-5,0,50,10} on a view 40 wide copies
  // columns 0 to 40 of rows 0 to 10.
  int left = std::max<LONG>(dirty.left, 0);
  int top = std::max<LONG>(dirty.top, 0);
  int right = std::min<LONG>(dirty.right, view.width);
  int bottom = std::min<LONG>(dirty.bottom, view.height);
  for (int y = top; y < bottom; ++y) {
    // Source rows are stride pixels apart, while the stored buffer is packed at width pixels per
    // row.
    const std::uint32_t* from = view.pixels + static_cast<std::ptrdiff_t>(y) * view.stride;
    // std::max keeps an empty or inverted span from copying backwards; it then copies nothing.
    std::copy(from + left, from + std::max(left, right), shown.pixels.begin() + static_cast<std::ptrdiff_t>(y) * view.width + left);
  }
}

void HeadlessBackend::OfferClipboard(std::vector<std::string> mime_types, ClipboardProvider provide) {
  m_offer_types = std::move(mime_types);
  m_offer = std::move(provide);
}

std::optional<std::vector<std::uint8_t>> HeadlessBackend::FetchClipboard(std::string_view mime) {
  // While an offer exists, every fetch goes to the provider, whether or not the mime type is among
  // the offered types.
  if (m_offer) return m_offer(mime);
  auto it = m_foreign.find(mime);
  if (it == m_foreign.end()) return std::nullopt;
  return it->second;
}

void HeadlessBackend::SetForeign(std::string mime, std::vector<std::uint8_t> data) {
  // Another program taking the clipboard ends this process's ownership.
  m_offer = nullptr;
  m_offer_types.clear();
  m_foreign[std::move(mime)] = std::move(data);
}

// How another program sees the offer: nothing unless the type was listed when offering.
std::optional<std::vector<std::uint8_t>> HeadlessBackend::RequestOffered(std::string_view mime) {
  if (!m_offer) return std::nullopt;
  if (std::find(m_offer_types.begin(), m_offer_types.end(), mime) == m_offer_types.end()) return std::nullopt;
  return m_offer(mime);
}

std::optional<ScriptedAnswer> HeadlessBackend::MessageBoxAnswer(const MessageBoxRecord& box) {
  MessageBoxRecord record = box;
  // Every box is recorded, scripted or not, so tests can check what was asked.
  record.scripted = !m_box_answers.empty();
  m_box_records.push_back(record);
  if (!record.scripted) return ScriptedAnswer{};  // button 0: the box's default button
  // Answers are consumed in the order they were queued.
  ScriptedAnswer answer = m_box_answers.front();
  m_box_answers.pop_front();
  return answer;
}

std::optional<std::optional<std::string>> HeadlessBackend::FileDialogAnswer(bool, std::string_view) {
  // An empty queue gives an outer empty optional only after SetShowFileDialogs(true); otherwise it
  // gives an engaged optional holding no path.
  if (m_file_answers.empty()) {
    if (m_show_file_dialogs) return std::nullopt;
    return std::optional<std::string>{};
  }
  // A queued answer may itself be empty, and it is returned as it is.
  std::optional<std::string> answer = m_file_answers.front();
  m_file_answers.pop_front();
  return answer;
}

// Windows, stacking, ids, screen size, cursor and input sink survive a reset.
void HeadlessBackend::Reset() {
  m_box_answers.clear();
  m_box_records.clear();
  m_file_answers.clear();
  m_show_file_dialogs = false;
  m_foreign.clear();
  m_offer = nullptr;
  m_offer_types.clear();
  m_beeps = 0;
}

}  // namespace platform::display
