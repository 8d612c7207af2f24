// Paths from the desktop's file chooser: only local file URIs become paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "platform/portal/file_uri.h"

namespace {

using platform::portal::LocalPathFromFileUri;

TEST(FileUriTest, LocalFileUrisDecodeToPaths) {
  struct Case {
    const char* uri;
    const char* path;
  };
  const Case cases[] = {
      {"file:///home/club/deals.bri", "/home/club/deals.bri"},
      {"file:///home/club/Club%20Night.bri", "/home/club/Club Night.bri"},
      {"file:///home/club/%C3%A9t%C3%A9.dup", "/home/club/\xC3\xA9t\xC3\xA9.dup"},
      {"file:///a%2fb%2Fc", "/a/b/c"},
      {"file://localhost/srv/deals.bri", "/srv/deals.bri"},
      {"FILE://LOCALHOST/srv/deals.bri", "/srv/deals.bri"},
      {"file:///100%25.bri", "/100%.bri"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> path = LocalPathFromFileUri(c.uri);
    ASSERT_TRUE(path.has_value()) << c.uri;
    EXPECT_EQ(*path, c.path) << c.uri;
  }
}

TEST(FileUriTest, ThisComputersHostNameIsLocal) {
  std::array<char, 256> name{};
  ASSERT_EQ(gethostname(name.data(), name.size() - 1), 0);
  EXPECT_EQ(LocalPathFromFileUri(std::string("file://") + name.data() + "/srv/a.bri"), "/srv/a.bri");
}

TEST(FileUriTest, AnythingButALocalFileIsRefused) {
  const char* refused[] = {
      "sftp://club/deals.bri",           // another scheme
      "https://example.org/a.bri",       //
      "file://clubserver.invalid/a.bri",  // another computer
      "file:/home/a.bri",                // no authority
      "file://",                         // no path
      "file://localhost",                //
      "file:///a.bri?x=1",               // queries and fragments are not part of a file name
      "file:///a.bri#top",               //
      "file:///a%2",                     // cut escapes
      "file:///a%",                      //
      "file:///a%zz",                    // not hexadecimal
      "file:///a%00.bri",                // a NUL would cut the path short
      "/home/a.bri",                     // a path, not a URI
      "",
  };
  for (const char* uri : refused) EXPECT_FALSE(LocalPathFromFileUri(uri).has_value()) << uri;
}

}  // namespace
