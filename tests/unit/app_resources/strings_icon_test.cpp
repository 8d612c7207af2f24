/*
 * Registers the application resources before each test. The tests then check that LoadString
 * returns exact texts for known ids, and that it succeeds with non-empty text across the whole
 * message-box id range while failing for unknown ids. They also check that the application icon
 * decodes at 32 by 32 with the expected transparent and opaque pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/resources/register_resources.h"
#include "app/resources/resource.h"
#include "platform/afx/cstring.h"
#include "platform/gdi/resources.h"
#include "platform/user/icon_file.h"
#include "platform/user/winuser.h"

namespace {

class ResourceStrings : public ::testing::Test {
 protected:
  // Each test registers resources itself, so none relies on another having run first.
  void SetUp() override { app::resources::RegisterResources(); }
};

TEST_F(ResourceStrings, StartUpFailureTextsLoadExactly) {
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
      {103, "Windows sockets initialization failed."},
      {9001, "OK"},
      {9002, "Cancel"},
      {9006, "&Yes"},
      {9007, "&No"},
  };
  for (const Case& c : cases) {
    CString text;
    ASSERT_TRUE(text.LoadString(c.id)) << c.id;
    EXPECT_STREQ(static_cast<LPCTSTR>(text), c.text);
  }
}

TEST_F(ResourceStrings, MessageBoxStringsAreAllPresentAndNoOthers) {
  for (UINT id = IDS_MESSAGE_BOX_FIRST; id <= IDS_MESSAGE_BOX_LAST; ++id) {
    CString text;
    EXPECT_TRUE(text.LoadString(id)) << id;
    EXPECT_FALSE(text.IsEmpty()) << id;
  }
  // These ids must be unknown both to CString::LoadString and to ResourceString, which returns
  // nullptr for them.
  for (UINT id : {0u, 99u, 101u, 9000u, 9017u}) {
    CString text;
    EXPECT_FALSE(text.LoadString(id)) << id;
    EXPECT_EQ(app::resources::ResourceString(id), nullptr) << id;
  }
}

TEST_F(ResourceStrings, ApplicationIconDecodesAsATransparentCard) {
  const std::vector<std::uint8_t>* bytes =
      platform::gdi::FindResourceBytes(platform::gdi::ResourceKind::Icon, MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(bytes, nullptr);
  std::optional<platform::user::IconPixels> icon = platform::user::ReadIconFile(*bytes, 32, 32);
  ASSERT_TRUE(icon.has_value());
  ASSERT_EQ(icon->width, 32);
  ASSERT_EQ(icon->height, 32);
  // Pixels are stored row by row, 32 per row, with alpha in the top byte as the >> 24 checks read
  // it.
  auto at = [&](int x, int y) { return icon->argb[static_cast<size_t>(y * 32 + x)]; };
  EXPECT_EQ(at(0, 0) >> 24, 0u);      // ground
  EXPECT_EQ(at(31, 31) >> 24, 0u);
  EXPECT_EQ(at(15, 15), 0xFFD01818u);  // the diamond, not upside down
  EXPECT_EQ(at(8, 4), 0xFFFFFFFFu);    // the card's face
  EXPECT_EQ(at(15, 2), 0xFF303030u);   // its top edge
  EXPECT_EQ(at(15, 29), 0xFF303030u);  // and its bottom edge
}

}  // namespace
