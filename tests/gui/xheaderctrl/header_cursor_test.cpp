// The application's cursor resources: LoadCursorA with the program's instance, and the
// extended header's divider cursors taken from them, the arrow when they are missing.
#include "platform/display/headless.h"
#include "platform/kernel/module_resources.h"
#include "platform/kernel/modules.h"
#include "platform/user/cursor_resources.h"
#include "xheader_fixture.h"

namespace xheader_test {
namespace {

namespace headless = platform::display::headless;
using platform::display::PointerShape;

constexpr WORD kDivider = 149;
constexpr WORD kOpenDivider = 150;

// An application whose instance is the program, with the two divider cursors registered
// as the application's resources do.
class HeaderCursorTest : public XHeaderTest {
 protected:
  void SetUp() override {
    XHeaderTest::SetUp();
    m_app.m_hInstance = GetModuleHandleA(nullptr);
    platform::user::RegisterCursorResource(kDivider, PointerShape::SizeWE);
    platform::user::RegisterCursorResource(kOpenDivider, PointerShape::SizeNS);  // told apart by the tests
  }
  void TearDown() override {
    platform::user::ClearCursorResources();
    XHeaderTest::TearDown();
  }
  static HCURSOR Own(WORD id) { return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
  HCURSOR CursorAt(int x) {
    headless::MouseMove(Screen(x, 10));
    Pump();
    m_header.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_header.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }

  CWinApp m_app{"XHeaderCursorTest"};
};

TEST_F(HeaderCursorTest, LoadCursorFindsTheProgramsCursorsOnly) {
  HCURSOR divider = Own(kDivider);
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(Own(kDivider), divider);  // one handle per resource
  EXPECT_NE(Own(kOpenDivider), divider);
  for (LPCSTR system : {IDC_ARROW, IDC_SIZEWE, IDC_SIZEALL}) EXPECT_NE(LoadCursorA(nullptr, system), divider);

  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetCursor(divider);
  EXPECT_EQ(GetCursor(), divider);
  EXPECT_EQ(headless::CurrentCursor(), PointerShape::SizeWE);
  SetCursor(Own(kOpenDivider));
  EXPECT_EQ(headless::CurrentCursor(), PointerShape::SizeNS);

  struct Missing {
    HINSTANCE instance;
    LPCSTR name;
  };
  for (Missing m : {Missing{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(151)},
                    Missing{nullptr, MAKEINTRESOURCEA(kDivider)},  // no instance: the system's cursors
                    Missing{GetModuleHandleA(nullptr), "DIVIDER"}, Missing{GetModuleHandleA(nullptr), IDC_ARROW}}) {
    SetLastError(0);
    EXPECT_EQ(LoadCursorA(m.instance, m.name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }
  platform::user::ClearCursorResources();
  EXPECT_EQ(Own(kDivider), nullptr);
}

TEST_F(HeaderCursorTest, DividersShowTheApplicationsCursors) {
  MakeHeader(3);
  m_header.SetItemWidth(1, 0);  // display: 0 [0,100), 1 zero width at 100, 2 [100,200)
  EXPECT_EQ(CursorAt(98), Own(kDivider));
  EXPECT_EQ(headless::CurrentCursor(), PointerShape::SizeWE);
  EXPECT_EQ(CursorAt(101), Own(kOpenDivider));
  EXPECT_EQ(CursorAt(198), Own(kDivider));
  EXPECT_EQ(CursorAt(50), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(headless::CurrentCursor(), PointerShape::Arrow);
}

// The divider of a hidden column belongs to the visible column left of it, whose width
// decides the cursor.
TEST_F(HeaderCursorTest, HiddenColumnsDividerShowsTheCursorOfTheVisibleOne) {
  MakeHeader(3);
  m_header.SetVisible(1, FALSE);  // display: 0 [0,100), 2 [100,200), 1 zero width at 200
  EXPECT_EQ(CursorAt(201), Own(kDivider));
  m_header.SetItemWidth(2, 0);
  EXPECT_EQ(CursorAt(101), Own(kOpenDivider));
}

TEST_F(HeaderCursorTest, WithoutTheApplicationsCursorsTheArrow) {
  MakeHeader(2);
  platform::user::ClearCursorResources();
  EXPECT_EQ(CursorAt(98), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(headless::CurrentCursor(), PointerShape::Arrow);
}

}  // namespace
}  // namespace xheader_test
