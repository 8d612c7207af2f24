/*
 * Asks the desktop's file chooser through the portal while a hidden 1x1 popup dialog runs the
 * window system's modal loop. ChooseThroughPortal creates that waiter, starts a show timer,
 * disables the owner's top-level window and starts a FileChooserCall whose callback posts
 * kStageChanged to the waiter. WaitProc ends the loop when the call's stage is final, stops the
 * timer once the desktop's dialog is shown, or ends the loop with timed_out set if the timer fires
 * first. Outcome then maps the timeout or the final status to a PortalChoice, and Chosen turns the
 * single returned URI into a local path.
 */
#include "platform/afx/filedialog/file_chooser_portal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/display/display.h"
#include "platform/kernel/diagnostics.h"
#include "platform/portal/file_chooser_call.h"
#include "platform/portal/file_uri.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"

namespace platform::afx {
namespace {

using portal::FileChooserCall;

// A private message in the WM_APP range, posted by the call's callback so the stage is read inside
// the modal loop.
constexpr UINT kStageChanged = WM_APP + 0x3A1;
constexpr UINT_PTR kShowTimer = 1;

// Shared by ChooseThroughPortal and WaitProc through DWLP_USER. call is null before the call
// exists and after the loop returns, and WaitProc then ignores stage messages.
struct PortalWait {
  const FileChooserCall* call = nullptr;
  bool timed_out = false;
};

// The window the modal loop waits on: never shown, it ends when the portal has answered
// or when the portal took too long to put its dialog up.
INT_PTR WaitProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Reads the PortalWait stored at WM_INITDIALOG; the null checks below cover messages that arrive
  // with nothing stored.
  auto* wait = reinterpret_cast<PortalWait*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
      return FALSE;  // no focus for a window nobody sees
    case kStageChanged: {
      if (!wait || !wait->call) return TRUE;
      FileChooserCall::Stage stage = wait->call->Current().stage;
      // Once the desktop's dialog is up the timeout no longer applies, so the user may take any
      // time.
      if (stage == FileChooserCall::Stage::Shown) KillTimer(hwnd, kShowTimer);
      // Only ends the loop; the caller reads the status itself afterwards.
      if (FileChooserCall::Final(stage)) EndDialog(hwnd, IDOK);
      return TRUE;
    }
    case WM_TIMER:
      // Other timers fall through to the default handling.
      if (wparam != kShowTimer || !wait) return FALSE;
      KillTimer(hwnd, kShowTimer);
      // Set before the loop ends so Outcome reports Unavailable and the caller falls back to its
      // own chooser.
      wait->timed_out = true;
      EndDialog(hwnd, IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

// WS_POPUP without WS_VISIBLE, so the created dialog is never shown.
platform::user::DialogTemplate WaitTemplate() {
  platform::user::DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 1;
  t.cy = 1;
  return t;
}

// What the portal's chosen file means for the dialog.
PortalChoice Chosen(const FileChooserSetup& setup, HWND owner, const std::vector<std::string>& uris) {
  // Exactly one file is expected; zero or several are warned about and treated as a cancel.
  if (uris.size() != 1) {
    platform::Diagnose('W', __LINE__, __FILE__, "The desktop's file chooser gave %zu files for one\n", uris.size());
    return {PortalChoice::Kind::Cancelled, ""};
  }
  // A URI that gives no local path is reported to the user and counts as a cancel.
  std::optional<std::string> path = portal::LocalPathFromFileUri(uris.front());
  if (!path) {
    platform::Diagnose('W', __LINE__, __FILE__, "The desktop's file chooser gave %.900s, not a local file\n",
                       uris.front().c_str());
    MessageBoxA(owner, (uris.front() + "\nOnly files on this computer can be used.").c_str(), setup.title.c_str(),
                MB_OK | MB_ICONWARNING);
    return {PortalChoice::Kind::Cancelled, ""};
  }
  // An open dialog takes the path unchanged: no default extension and no replace question.
  if (setup.open) return {PortalChoice::Kind::Chosen, *path};
  // The desktop asked about replacing the name as given; a name that gains the default
  // extension is asked about here.
  std::string completed = WithDefaultExtension(*path, setup.def_ext);
  // Example: "/home/u/report" with def_ext "txt" becomes "/home/u/report.txt", which differs, so
  // ReplaceConfirmed may ask; "/home/u/report.odt" is unchanged and is not asked about again.
  if (completed != *path && !ReplaceConfirmed(owner, setup, completed)) return {PortalChoice::Kind::Cancelled, ""};
  return {PortalChoice::Kind::Chosen, completed};
}

PortalChoice Outcome(const FileChooserSetup& setup, HWND owner, const FileChooserCall::Status& status, bool timed_out) {
  using Stage = FileChooserCall::Stage;
  // The timeout wins over the status, which may still be non-final.
  if (timed_out) {
    platform::Diagnose('W', __LINE__, __FILE__,
                       "The desktop's file chooser did not come up within %u ms; the program's own is used\n",
                       static_cast<unsigned>(kPortalShowTimeoutMs));
    return {PortalChoice::Kind::Unavailable, ""};
  }
  switch (status.stage) {
    case Stage::Chosen: return Chosen(setup, owner, status.uris);
    case Stage::Unavailable:
      platform::Diagnose('I', __LINE__, __FILE__, "No desktop file chooser (%.900s); the program's own is used\n",
                         status.detail.c_str());
      return {PortalChoice::Kind::Unavailable, ""};
    case Stage::Ended:
      platform::Diagnose('W', __LINE__, __FILE__, "The desktop's file chooser ended: %.900s\n", status.detail.c_str());
      return {PortalChoice::Kind::Cancelled, ""};
    // Any other stage counts as a cancel.
    default: return {PortalChoice::Kind::Cancelled, ""};
  }
}

}  // namespace

bool PortalChooserWanted() {
  // Only the exact, case-sensitive value "builtin" turns the portal off; an unset variable keeps
  // it.
  const char* choice = std::getenv("TAVELON_FILE_CHOOSER");
  return !choice || std::strcmp(choice, "builtin") != 0;
}

std::string PortalGlob(const std::string& pattern) {
  // Both forms give "*", so names without a dot match as well.
  if (pattern == "*.*" || pattern == "*") return "*";
  std::string glob;
  bool in_set = false;
  for (char c : pattern) {
    // Cast so isalpha, tolower and toupper get a value in the unsigned char range.
    auto u = static_cast<unsigned char>(c);
    // Characters inside a bracket set are copied as they are, so no set is nested in another.
    // Example: "[ab].Txt" gives "[ab].[tT][xX][tT]".
    if (in_set || !std::isalpha(u)) {
      glob += c;
      if (c == '[') in_set = true;
      else if (c == ']') in_set = false;
      continue;
    }
    glob += '[';
    glob += static_cast<char>(std::tolower(u));
    glob += static_cast<char>(std::toupper(u));
    glob += ']';
  }
  return glob;
}

portal::FileChooserRequest PortalRequestFor(const FileChooserSetup& setup, HWND owner) {
  portal::FileChooserRequest request;
  request.save = !setup.open;
  request.title = setup.title;
  // The parent is named by the owner's top-level window, through the display backend's name and
  // external id.
  if (HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr) {
    display::Backend& backend = display::Current();
    request.parent_window = portal::ParentWindowHandle(backend.Name(), backend.ExternalId(user::NativeOfWindow(top)));
  }
  for (const CFileDialog::Filter& filter : setup.filters) {
    portal::FileFilter f{filter.text, {}};
    for (const std::string& pattern : filter.patterns) f.globs.push_back(PortalGlob(pattern));
    request.filters.push_back(std::move(f));
  }
  if (!request.filters.empty()) {
    DWORD index = setup.filter_index;
    // filter_index is 1-based; 0 or an index past the list falls back to the first filter, e.g.
    // index 3 with two filters gives 0.
    request.current_filter = index >= 1 && index <= request.filters.size() ? index - 1 : 0;
  }
  request.current_folder = setup.initial_folder;
  std::filesystem::path name(setup.initial_name);
  // Only save dialogs propose a name, and only its last component: "/tmp/a/b.txt" gives "b.txt".
  if (!setup.open) request.current_name = name.filename().string();
  // An absolute initial name supplies the folder when none was given: "/tmp/a/b.txt" gives
  // "/tmp/a".
  if (request.current_folder.empty() && name.is_absolute()) request.current_folder = name.parent_path().string();
  return request;
}

PortalChoice ChooseThroughPortal(const FileChooserSetup& setup, HWND owner) {
  HWND top_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  PortalWait wait;
  platform::user::DialogTemplate t = WaitTemplate();
  HWND waiter = CreateDialogIndirectParamA(nullptr, &t, top_owner, WaitProc, reinterpret_cast<LPARAM>(&wait));
  // Without a waiter no portal call is made and the caller uses its own chooser.
  if (!waiter) return {PortalChoice::Kind::Unavailable, ""};
  // Started before the call, so a portal slow to start counts against the timeout.
  SetTimer(waiter, kShowTimer, kPortalShowTimeoutMs, nullptr);
  // Records whether this code disabled the owner, so an owner already disabled stays disabled
  // afterwards.
  bool disabled = top_owner && IsWindowEnabled(top_owner);
  if (disabled) EnableWindow(top_owner, FALSE);
  auto call = std::make_unique<FileChooserCall>(PortalRequestFor(setup, owner),
                                                [waiter] { PostMessageA(waiter, kStageChanged, 0, 0); });
  // Posted stage messages are dispatched only by the loop started below, so WaitProc sees the call
  // set.
  wait.call = call.get();
  platform::user::ModalLoop loop;
  loop.dialog = waiter;
  const platform::user::ModalEnd end = platform::user::RunModalLoop(loop);
  // Read before the call is handed off or destroyed.
  const FileChooserCall::Status status = call->Current();
  wait.call = nullptr;
  // Without an answer the desktop's dialog may be up, or come up later when the portal
  // takes the call at last: it is closed as soon as the portal names its request.
  if (!FileChooserCall::Final(status.stage)) FileChooserCall::LetGo(std::move(call));
  // Empty after LetGo; otherwise this destroys the finished call.
  call.reset();
  // The owner may have been destroyed during the loop, hence the IsWindow checks.
  if (disabled && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
  if (IsWindow(waiter)) DestroyWindow(waiter);
  // Activation goes back to the owner's top-level window when it is still there and visible.
  if (top_owner && IsWindow(top_owner) && IsWindowVisible(top_owner)) SetActiveWindow(top_owner);
  // Any loop end other than Ended is a cancel, even if the portal had answered.
  if (end != platform::user::ModalEnd::Ended) return {PortalChoice::Kind::Cancelled, ""};
  return Outcome(setup, owner, status, wait.timed_out);
}

}  // namespace platform::afx
