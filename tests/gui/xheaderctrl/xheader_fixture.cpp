/*
 * Sets up the header tests on the headless display. SetUp resets the display script, loads the
 * list-view common controls and creates a visible popup SpyParent. MakeHeader then creates a
 * button-style header as the parent's child, subclasses it into m_header and fills it with
 * columns, each optionally given a record. SpyParent's WindowProc logs WM_NOTIFY and registered
 * messages into received, which Count and CountNotify scan. TearDown restores full-window
 * dragging, destroys the windows and frees the temporary wrappers, so no test leaves state behind
 * for the next.
 */
#include "xheader_fixture.h"

#include "support/headless_host.h"

#include <string>

#include "platform/comctl/common_controls.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/system_parameters.h"
#include "platform/user/window_system.h"

namespace xheader_test {
namespace {

constexpr char kParentClass[] = "XHeaderTestParent";


}  // namespace

BOOL SpyParent::Create(const RECT& rect) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.lpszClassName = kParentClass;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  // The result is not checked: on a later SetUp the class is already registered, and CreateEx uses
  // the existing one.
  RegisterClassA(&wc);
  return CreateEx(0, kParentClass, "", WS_POPUP | WS_VISIBLE, rect, nullptr, 0);
}

int SpyParent::Count(UINT message) const {
  int n = 0;
  for (const Received& r : received) n += r.message == message ? 1 : 0;
  return n;
}

int SpyParent::CountNotify(UINT code) const {
  int n = 0;
  // Only WM_NOTIFY entries carry a code, so filtering on the message keeps the 0 stored for
  // registered messages from matching a code of 0.
  for (const Received& r : received) n += r.message == WM_NOTIFY && r.code == code ? 1 : 0;
  return n;
}

LRESULT SpyParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font);
  if (message == WM_NOTIFY) {
    // Every WM_NOTIFY is read as an NMHEADER, so the logged item is only meaningful for header
    // notifications.
    const auto* nmh = reinterpret_cast<const NMHEADER*>(lParam);
    received.push_back({message, nmh->hdr.code, nmh->iItem});
  } else if (message >= 0xC000 && message <= 0xFFFF) {
    received.push_back({message, 0, 0});
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void XHeaderTest::SetUp() {
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  // ICC_LISTVIEW_CLASSES also registers the header class that MakeHeader creates.
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  ASSERT_TRUE(m_parent.Create(CRect(100, 100, 600, 300)));
}

void XHeaderTest::TearDown() {
  ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  test_support::DestroyAllWindows();
  platform::afx::FreeTemporaryWrappers();
}

void XHeaderTest::MakeHeader(int n, bool records) {
  HWND hwnd = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS, 0, 0, 500,
                              kHeaderHeight, m_parent.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  // Subclassing attaches m_header to the native window so that its overrides see the header's
  // messages.
  ASSERT_TRUE(m_header.SubclassWindow(hwnd));
  for (int i = 0; i < n; ++i) {
    std::string text = "C" + std::to_string(i);
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = kWidth;
    item.pszText = text.data();
    item.fmt = HDF_STRING | HDF_LEFT;
    ASSERT_EQ(m_header.InsertItem(i, &item), i);
    if (records) {
      // Nothing here deletes the record; after SetItemInfo it is left with the header.
      auto* info = new t_HeaderItemInfo;
      info->nSavedWidth = kWidth;
      m_header.SetItemInfo(i, info);
    }
  }
}

std::vector<int> XHeaderTest::Order() { return m_header.ReadOrder(); }

std::vector<int> XHeaderTest::Widths() {
  // Sized from GetItemCount, so GetItemWidths fills exactly one width per column; an empty header
  // gives an empty vector.
  std::vector<int> widths(static_cast<size_t>(m_header.GetItemCount()));
  m_header.GetItemWidths(widths.data(), static_cast<int>(widths.size()));
  return widths;
}

POINT XHeaderTest::Screen(int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(m_header.m_hWnd, &p);
  return p;
}

void XHeaderTest::Pump() { platform::user::PumpPending(); }

}  // namespace xheader_test
