// What the program asks of the desktop's file chooser (the FileChooser interface of the
// XDG desktop portal), and how the portal's answer is read.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::portal {

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char kFileChooserInterface[] = "org.freedesktop.portal.FileChooser";
inline constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

struct FileFilter {
  std::string name;
  std::vector<std::string> globs;
};

struct FileChooserRequest {
  bool save = false;              // SaveFile rather than OpenFile
  std::string parent_window;      // see ParentWindowHandle; "" when none is known
  std::string title;
  bool modal = true;
  std::vector<FileFilter> filters;
  std::optional<std::size_t> current_filter;  // index into filters
  std::string current_folder;     // "" leaves the folder to the desktop
  std::string current_name;       // SaveFile only; "" for none
};

// The portal's name for the window a dialog belongs to: "x11:" and the window id in
// hexadecimal when the X11 display shows it, "" otherwise.
std::string ParentWindowHandle(std::string_view display_backend, std::uint64_t external_id);

// The object path on which the portal answers a call made with this handle token by the
// connection with this unique name, known before the call so that its answer can be
// listened for before it is asked.
std::string ExpectedRequestPath(std::string_view unique_name, std::string_view token);

// Appends OpenFile's or SaveFile's arguments: parent window, title and the options.
int AppendFileChooserArguments(sd_bus_message* call, const FileChooserRequest& request, std::string_view token);

// The Response signal: 0 chosen, 1 cancelled, 2 ended some other way; the chosen URIs.
struct PortalResponse {
  std::uint32_t code = 2;
  std::vector<std::string> uris;
};
int ReadResponse(sd_bus_message* signal, PortalResponse* response);

}  // namespace platform::portal
