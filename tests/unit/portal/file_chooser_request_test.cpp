// Names the portal conversation is built from.
#include <gtest/gtest.h>

#include "platform/portal/file_chooser_request.h"

namespace {

using namespace platform::portal;

// The sender's unique name loses its leading colon and has each dot made an underscore, so ":1.42"
// becomes the segment "1_42"; the token follows it.
TEST(FileChooserRequestTest, RequestPathFollowsTheSendersUniqueNameAndTheToken) {
  EXPECT_EQ(ExpectedRequestPath(":1.42", "tavelon3"), "/org/freedesktop/portal/desktop/request/1_42/tavelon3");
  EXPECT_EQ(ExpectedRequestPath(":12.7.9", "t"), "/org/freedesktop/portal/desktop/request/12_7_9/t");
}

TEST(FileChooserRequestTest, ParentWindowIsNamedOnlyForX11Windows) {
  EXPECT_EQ(ParentWindowHandle("x11", 0x1a00004), "x11:1a00004");
  // A zero window, or any name other than "x11", gives the empty handle.
  EXPECT_EQ(ParentWindowHandle("x11", 0), "");
  EXPECT_EQ(ParentWindowHandle("headless", 0x1a00004), "");
}

}  // namespace
