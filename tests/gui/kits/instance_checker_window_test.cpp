// What the first instance's window sees of a second instance without handlers of the
// program's own: it is restored and brought to the front, or closed as by its close box.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "kits_fixture.h"
#include "platform/kits/instance_checker.h"
#include "support/stacking.h"

namespace kits_test {
namespace {

using test_support::FrontFirst;
using test_support::ShownFrontFirst;

int g_closes = 0;

LRESULT CountCloses(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    ++g_closes;
    return 0;  // a window that saves and decides; here it stays
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class InstanceWindowTest : public KitsGuiTest {
 protected:
  void SetUp() override {
    KitsGuiTest::SetUp();
    char pattern[] = "/tmp/tavelon-kits-gui-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_base = pattern;
    setenv("TAVELON_PIPE_DIR", (m_base + "/pipes").c_str(), 1);
    SetWindowLongPtrA(m_host.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountCloses));
    g_closes = 0;
  }
  void TearDown() override {
    KitsGuiTest::TearDown();
    unsetenv("TAVELON_PIPE_DIR");
    std::filesystem::remove_all(m_base);
  }
  std::string m_base;
};

TEST_F(InstanceWindowTest, ActivateRestoresTheWindowAndCloseAsksItToClose) {
  CInstanceChecker first("Window");
  ASSERT_TRUE(first.RegisterFirstInstance(&m_host));
  HWND other = CreateWindowExA(0, "Button", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  ShowWindow(m_host.m_hWnd, SW_MINIMIZE);
  SetForegroundWindow(other);
  ASSERT_TRUE(IsIconic(m_host.m_hWnd));

  CInstanceChecker second("Window");
  ASSERT_TRUE(second.ActivateOtherInstance());
  EXPECT_EQ(first.ServeRequests(), 1);
  EXPECT_FALSE(IsIconic(m_host.m_hWnd));
  EXPECT_EQ(GetForegroundWindow(), m_host.m_hWnd);

  ASSERT_TRUE(second.QuitOtherInstance(0));
  EXPECT_EQ(first.ServeRequests(), 1);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    EXPECT_NE(msg.message, static_cast<UINT>(WM_QUIT)) << "the window closes itself, saving what it shows";
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(g_closes, 1);
  DestroyWindow(other);
}

// The window is disabled by a box of its own (as a modal loop leaves it): the box stays in
// front with the keys, and a minimised window comes back under it.
TEST_F(InstanceWindowTest, ActivateUnderAnOpenBoxBringsTheBoxForward) {
  CInstanceChecker first("Window");
  ASSERT_TRUE(first.RegisterFirstInstance(&m_host));
  HWND box = CreateWindowExA(0, "Button", "box", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, m_host.m_hWnd, nullptr, nullptr,
                             nullptr);
  SetForegroundWindow(box);
  EnableWindow(m_host.m_hWnd, FALSE);
  ShowWindow(m_host.m_hWnd, SW_MINIMIZE);

  CInstanceChecker second("Window");
  ASSERT_TRUE(second.ActivateOtherInstance());
  EXPECT_EQ(first.ServeRequests(), 1);
  EXPECT_FALSE(IsIconic(m_host.m_hWnd));
  EXPECT_EQ(GetForegroundWindow(), box);
  EnableWindow(m_host.m_hWnd, TRUE);
  DestroyWindow(box);
}

// Another window lies over the program while its window has a box open, and the box may
// have opened a box of its own: the window comes in front of the other, each box above its
// owner, and the last box of the chain keeps the keys.
TEST_F(InstanceWindowTest, ActivateUnderACoveringWindowBringsTheWindowAndItsBoxesForward) {
  for (int boxes : {1, 2}) {
    SCOPED_TRACE(std::to_string(boxes) + " boxes");
    CInstanceChecker first("Window");
    ASSERT_TRUE(first.RegisterFirstInstance(&m_host));
    std::vector<HWND> chain = {m_host.m_hWnd};  // owner first
    for (int i = 0; i < boxes; ++i) {
      HWND box = CreateWindowExA(0, "Button", "box", WS_POPUP | WS_VISIBLE, 10 * i, 0, 50, 50, chain.back(),
                                 nullptr, nullptr, nullptr);
      SetForegroundWindow(box);
      EnableWindow(chain.back(), FALSE);  // as the box's modal loop leaves its owner
      chain.push_back(box);
    }
    HWND cover = CreateWindowExA(0, "Button", "cover", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    SetForegroundWindow(cover);
    std::vector<HWND> all = chain;
    all.push_back(cover);
    ASSERT_EQ(FrontFirst(all).front(), cover);

    CInstanceChecker second("Window");
    ASSERT_TRUE(second.ActivateOtherInstance());
    EXPECT_EQ(first.ServeRequests(), 1);
    std::vector<HWND> expected(chain.rbegin(), chain.rend());
    expected.push_back(cover);
    EXPECT_EQ(FrontFirst(all), expected);
    EXPECT_EQ(ShownFrontFirst(all), expected);
    EXPECT_EQ(GetForegroundWindow(), chain.back());

    DestroyWindow(cover);
    for (size_t i = chain.size() - 1; i > 0; --i) {
      EnableWindow(chain[i - 1], TRUE);
      DestroyWindow(chain[i]);
    }
  }
}

}  // namespace
}  // namespace kits_test
