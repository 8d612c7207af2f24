// The desktop's file chooser names what the user chose as URIs. The program works with
// local paths only, so a URI is taken only when it plainly names a file on this computer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::portal {

// The local path of a "file://" URI with an empty host, "localhost" or this computer's
// host name, its percent escapes decoded. Nothing for any other scheme or host, a query
// or fragment, a bad or NUL escape, or a path that is not absolute.
std::optional<std::string> LocalPathFromFileUri(std::string_view uri);

}  // namespace platform::portal
