// What the X windows tell the desktop: the class hint a desktop entry's StartupWMClass
// matches, and the icons laid out as _NET_WM_ICON holds them.
#include <gtest/gtest.h>

#include "platform/display/x11_identity.h"

namespace {

using platform::display::ClassHintFor;
using platform::display::NetWmIconCardinals;
using platform::display::WindowIcon;

TEST(X11IdentityTest, ClassHintFromTheProgramName) {
  struct Case {
    const char* program;
    const char* resource_name;
    const char* name;
    const char* class_name;
  };
  const Case cases[] = {
      {"tavelon", nullptr, "tavelon", "Tavelon"},
      {"/usr/bin/tavelon", nullptr, "tavelon", "Tavelon"},
      {"tavelon", "", "tavelon", "Tavelon"},
      {"tavelon", "club", "club", "Tavelon"},
      {"x11_e2e_tests", nullptr, "x11_e2e_tests", "X11_e2e_tests"},
      {"", nullptr, "", ""},
      {nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    auto hint = ClassHintFor(c.program, c.resource_name);
    EXPECT_EQ(hint.name, c.name) << (c.program ? c.program : "(null)");
    EXPECT_EQ(hint.class_name, c.class_name) << (c.program ? c.program : "(null)");
  }
}

TEST(X11IdentityTest, IconCardinalsHoldEachIconWithItsSize) {
  std::vector<WindowIcon> icons = {
      {2, 1, {0xFF102030u, 0x00000000u}},
      {0, 0, {}},                 // nothing to show
      {2, 2, {1, 2, 3}},          // fewer pixels than its size says
      {1, 1, {0x80FFFFFFu}},
  };
  EXPECT_EQ(NetWmIconCardinals(icons), (std::vector<unsigned long>{2, 1, 0xFF102030u, 0, 1, 1, 0x80FFFFFFu}));
  EXPECT_TRUE(NetWmIconCardinals({}).empty());
}

}  // namespace
