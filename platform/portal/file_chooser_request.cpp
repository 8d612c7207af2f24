/*
 * Builds the arguments of the desktop portal's OpenFile and SaveFile calls into an sd-bus message,
 * and reads the Response signal that answers them. AppendFileChooserArguments writes the parent
 * window and title, then an a{sv} options dictionary. The Append* helpers add entries to it, each
 * opening a dict entry and a variant and closing them again in reverse order. ExpectedRequestPath
 * gives a caller the request object path before the call is made. ReadResponse walks the answer's
 * dictionary, hands the uris entry to ReadUris and skips every other entry; each step returns the
 * sd-bus result, and a negative one stops the chain.
 */
#include "platform/portal/file_chooser_request.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace platform::portal {
namespace {

// Writes one filter as (sa(us)): its name, then an array of (kind, pattern) pairs, which stays
// empty when globs is empty. Each call runs only while r is non-negative, so the first error is
// the one returned.
int AppendFilter(sd_bus_message* m, const FileFilter& filter) {
  int r = sd_bus_message_open_container(m, 'r', "sa(us)");
  if (r >= 0) r = sd_bus_message_append(m, "s", filter.name.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
  for (const std::string& glob : filter.globs) {
    if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, glob.c_str());  // 0: a glob, 1 would be a MIME type
  }
  // Closes the (us) array first, then the filter's struct, the reverse of the order they were
  // opened.
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

int AppendFilters(sd_bus_message* m, const std::vector<FileFilter>& filters) {
  int r = sd_bus_message_open_container(m, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
  for (const FileFilter& filter : filters) {
    if (r >= 0) r = AppendFilter(m, filter);
  }
  // Closes, innermost first, the filter array, the variant and the dict entry opened above.
  for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(m);
  return r;
}

int AppendCurrentFilter(sd_bus_message* m, const FileFilter& filter) {
  int r = sd_bus_message_open_container(m, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(m, "s", "current_filter");
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', "(sa(us))");
  if (r >= 0) r = AppendFilter(m, filter);
  for (int i = 0; i < 2 && r >= 0; ++i) r = sd_bus_message_close_container(m);
  return r;
}

// Folders go as bytes with a closing NUL: a path need not be valid UTF-8.
int AppendFolder(sd_bus_message* m, const std::string& folder) {
  int r = sd_bus_message_open_container(m, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(m, "s", "current_folder");
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', "ay");
  // Example: "/home/u" has 7 characters, so 8 bytes go out, the last being the NUL from c_str().
  if (r >= 0) r = sd_bus_message_append_array(m, 'y', folder.c_str(), folder.size() + 1);
  for (int i = 0; i < 2 && r >= 0; ++i) r = sd_bus_message_close_container(m);
  return r;
}

int ReadUris(sd_bus_message* m, std::vector<std::string>* uris) {
  int r = sd_bus_message_enter_container(m, 'v', "as");
  // A zero result means there was nothing of that type to enter. It is turned into -EBADMSG so the
  // caller sees a failure rather than success.
  if (r <= 0) return r < 0 ? r : -EBADMSG;
  r = sd_bus_message_enter_container(m, 'a', "s");
  if (r <= 0) return r < 0 ? r : -EBADMSG;
  const char* uri = nullptr;
  while ((r = sd_bus_message_read(m, "s", &uri)) > 0) uris->emplace_back(uri);
  if (r < 0) return r;
  r = sd_bus_message_exit_container(m);
  if (r >= 0) r = sd_bus_message_exit_container(m);
  return r;
}

}  // namespace

std::string ParentWindowHandle(std::string_view display_backend, std::uint64_t external_id) {
  // Example: backend "x11" with id 0x3a00007 gives "x11:3a00007". The 32-byte buffer fits "x11:",
  // 16 hex digits and the NUL.
  if (display_backend != "x11" || external_id == 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "x11:%" PRIx64, external_id);
  return text;
}

std::string ExpectedRequestPath(std::string_view unique_name, std::string_view token) {
  std::string sender;
  // Drops a leading ':' and turns each '.' into '_'. Unique name ":1.42" with token "t7" gives
  // kPortalPath + "/request/1_42/t7".
  for (char c : unique_name.substr(unique_name.starts_with(':') ? 1 : 0)) sender += c == '.' ? '_' : c;
  return std::string(kPortalPath) + "/request/" + sender + "/" + std::string(token);
}

int AppendFileChooserArguments(sd_bus_message* m, const FileChooserRequest& request, std::string_view token) {
  // A copy is needed because a string_view need not end in a NUL, and sd-bus takes C strings.
  std::string token_text(token);
  int r = sd_bus_message_append(m, "ss", request.parent_window.c_str(), request.title.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) r = sd_bus_message_append(m, "{sv}", "handle_token", "s", token_text.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "{sv}", "modal", "b", request.modal ? 1 : 0);
  if (r >= 0 && !request.filters.empty()) r = AppendFilters(m, request.filters);
  // An index outside filters is dropped silently rather than sent.
  if (r >= 0 && request.current_filter && *request.current_filter < request.filters.size()) {
    r = AppendCurrentFilter(m, request.filters[*request.current_filter]);
  }
  if (r >= 0 && !request.current_folder.empty()) r = AppendFolder(m, request.current_folder);
  // current_name is sent only for SaveFile, whatever else the request holds.
  if (r >= 0 && request.save && !request.current_name.empty()) {
    r = sd_bus_message_append(m, "{sv}", "current_name", "s", request.current_name.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

int ReadResponse(sd_bus_message* m, PortalResponse* response) {
  // The code is read first because it comes before the results dictionary in the signal's body.
  int r = sd_bus_message_read(m, "u", &response->code);
  if (r <= 0) return r < 0 ? r : -EBADMSG;
  r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r <= 0) return r < 0 ? r : -EBADMSG;
  // Each entry is entered, its key read and its variant consumed before exit, so the cursor sits
  // on the next entry. Entering returns 0 at the end of the array, which ends the loop.
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    r = sd_bus_message_read(m, "s", &key);
    if (r < 0) return r;
    r = std::string_view(key) == "uris" ? ReadUris(m, &response->uris) : sd_bus_message_skip(m, "v");
    if (r < 0) return r;
    r = sd_bus_message_exit_container(m);
    if (r < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

}  // namespace platform::portal
