// The desktop's own file chooser, asked through the XDG desktop portal. The dialog's
// owner takes no input meanwhile, and the program's loop keeps running (painting, timers)
// in a modal loop of the window system while the desktop shows its dialog.
#pragma once

#include <string>

#include "platform/afx/filedialog/file_chooser_setup.h"
#include "platform/portal/file_chooser_request.h"

namespace platform::afx {

// How long the desktop may take to put its chooser up; after that the program's own is
// used. Once the chooser is up the user may take as long as they like.
inline constexpr DWORD kPortalShowTimeoutMs = 10000;

// False when TAVELON_FILE_CHOOSER is "builtin": the program's own chooser only.
bool PortalChooserWanted();

// The portal's request for a dialog: filters with globs that match as the dialog's own
// patterns do, the filter, folder and name the dialog starts with, and the owner's
// top-level window as the parent.
platform::portal::FileChooserRequest PortalRequestFor(const FileChooserSetup& setup, HWND owner);

// The glob the desktop's chooser gets for one of the dialog's patterns: "*.*" means every
// file, and letters match in either case, as the dialog's own matching does.
std::string PortalGlob(const std::string& pattern);

struct PortalChoice {
  enum class Kind { Unavailable, Chosen, Cancelled };
  Kind kind = Kind::Unavailable;
  std::string path;
};

// Unavailable when no portal answered in time (the caller then uses its own chooser).
PortalChoice ChooseThroughPortal(const FileChooserSetup& setup, HWND owner);

}  // namespace platform::afx
