/*
 * Implements the ListViewTest fixture. SetUp selects the headless display, freezes the test clock,
 * loads the list-view classes and creates a popup parent whose window procedure is ParentProc.
 * ParentProc reaches the running fixture through g_test, copies each WM_NOTIFY into a Notice
 * appended to notices, then lets the answer hook choose the reply. MakeList must run before the
 * column, row, text and input helpers, because they all send to the list it stores. TearDown drops
 * the hook, destroys top-level windows, releases modifiers, drains queued messages and restores
 * the clock before clearing g_test.
 */
#include "list_view_fixture.h"

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"

namespace list_view_test {
namespace {

// The fixture now running. It is set in SetUp before the parent exists and cleared last in
// TearDown; while it is null, notifications go unrecorded and are answered 0.
ListViewTest* g_test = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && g_test) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
    // Codes with no known payload keep item and sub_item at -1 and the states and stage at 0, so
    // only the shared NMHDR is read for them.
    Notice notice{hdr->code, -1, -1, 0, 0, 0};
    // These three codes carry an NMLISTVIEW, so item, sub-item and both state words can be copied
    // from it.
    if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_COLUMNCLICK) {
      const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lparam);
      notice = Notice{hdr->code, lv->iItem, lv->iSubItem, lv->uOldState, lv->uNewState, 0};
    } else if (hdr->code == NM_CUSTOMDRAW) {
      const auto* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(lparam);
      // dwItemSpec is narrowed to int for the item. The stage is stored whole, so tests compare it
      // with combined values such as CDDS_ITEMPREPAINT | CDDS_SUBITEM.
      notice = Notice{hdr->code, static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem, 0, 0, cd->nmcd.dwDrawStage};
    } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lparam);
      notice = Notice{hdr->code, click->iItem, click->iSubItem, 0, 0, 0};
    }
    // The notice is recorded before the hook runs, so even a notification the hook answers, or
    // refuses, still appears in notices.
    g_test->notices.push_back(notice);
    LRESULT result = 0;
    // A hook that returns false, or no hook at all, leaves the reply at 0.
    if (g_test->answer && g_test->answer(*hdr, &result)) return result;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

const char* ParentClass() {
  // The static initialiser runs once per process, so every test reuses one class. A failed
  // registration is ignored here and shows up only as a null parent in SetUp.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ListViewTestParent";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "ListViewTestParent";
}

// The callback returns TRUE so enumeration continues and every top-level window is destroyed, the
// parent (and its child list) included.
BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) { return SendMessageA(hwnd, message, wparam, lparam); }

void ListViewTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  platform::clock::SetRate(0);  // the test moves the clock, so clicks never pair up by accident
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  g_test = this;
  // The parent is created visible, so its child list is shown as well.
  parent = CreateWindowExA(0, ParentClass(), "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
}

void ListViewTest::TearDown() {
  answer = nullptr;
  EnumWindows(DestroyEach, 0);
  // Releasing Shift and Control keeps a modifier left down by an aborted Click from reaching the
  // next test.
  for (UINT vk : {VK_SHIFT, VK_CONTROL}) platform::display::headless::KeyUp(vk);
  platform::user::PumpPending();
  MSG msg;
  // The empty body discards every queued message so none is delivered after g_test is cleared.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::ResetTestMode();
  g_test = nullptr;
}

HWND ListViewTest::MakeList(DWORD style, DWORD ex_style, int width, int height) {
  // Report view is always forced on and combined with the caller's style. The control id is 77.
  list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 10, 10, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(77)), nullptr, nullptr);
  // With wparam 0 the message replaces every extended style with ex_style; a zero ex_style sends
  // nothing.
  if (list && ex_style) Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ex_style));
  platform::user::PumpPending();
  return list;
}

void ListViewTest::AddColumn(const char* title, int width, int format) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.pszText = const_cast<char*>(title);
  column.cx = width;
  column.fmt = format;
  // The header's current item count is the index one past the last column, so the column is
  // appended; the assert checks the list returned that same index.
  int count = static_cast<int>(Send(reinterpret_cast<HWND>(Send(list, LVM_GETHEADER)), HDM_GETITEMCOUNT));
  ASSERT_EQ(Send(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column)), count);
}

int ListViewTest::AddRow(const char* text, LPARAM param) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // Inserting at the current count appends the row, so AddRow returns 0, 1, 2 and so on, or -1 if
  // the insert fails.
  item.iItem = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
  item.pszText = const_cast<char*>(text);
  item.lParam = param;
  return static_cast<int>(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListViewTest::SetText(int item, int column, const char* text) {
  LVITEMA info{};
  info.iSubItem = column;
  info.pszText = const_cast<char*>(text);
  ASSERT_TRUE(Send(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

std::string ListViewTest::Text(int item, int column) {
  // The zeroed 64-byte buffer means a failed read returns an empty string and longer texts come
  // back cut to 63 characters.
  char buffer[64] = {};
  LVITEMA info{};
  info.iSubItem = column;
  info.pszText = buffer;
  info.cchTextMax = sizeof buffer;
  Send(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
  return buffer;
}

UINT ListViewTest::State(int item, UINT mask) {
  return static_cast<UINT>(Send(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

RECT ListViewTest::SubRect(int item, int column, int code) {
  // LVM_GETSUBITEMRECT takes the part code in left and the sub-item in top. EXPECT rather than
  // ASSERT still returns the rectangle on failure.
  RECT rect{code, column, 0, 0};
  EXPECT_TRUE(Send(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
  return rect;
}

void ListViewTest::Click(int x, int y, std::vector<UINT> held) {
  // Moving the frozen clock forward before each press keeps two separate Click calls from pairing
  // into a double click.
  platform::clock::Advance(1000);
  for (UINT k : held) platform::display::headless::KeyDown(k);
  POINT p{x, y};
  // The headless click takes screen coordinates, so the list-client point is converted first.
  ClientToScreen(list, &p);
  platform::display::headless::Click(p);
  for (UINT k : held) platform::display::headless::KeyUp(k);
  // Pumping here delivers the resulting notifications before Click returns, so callers can inspect
  // notices at once.
  platform::user::PumpPending();
}

void ListViewTest::Press(UINT vk) {
  platform::display::headless::Key(vk);
  platform::user::PumpPending();
}

// Keeps arrival order, so indices into the result follow the order the parent saw.
std::vector<Notice> ListViewTest::Of(UINT code) const {
  std::vector<Notice> out;
  for (const Notice& n : notices) {
    if (n.code == code) out.push_back(n);
  }
  return out;
}

}  // namespace list_view_test
