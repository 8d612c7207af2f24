/*
 * Gives each header test a headless display, a stopped clock and a fresh popup parent. The
 * parent's procedure copies each WM_DRAWITEM into Draws() and each WM_NOTIFY into Notices(), and
 * answers each notification code from Answers(). These three stores are function-local statics
 * shared by the parent procedure and the test helpers, and SetUp empties them. MakeHeader must run
 * before the helpers that message `header`. The mouse helpers feed the headless input path and
 * pump pending messages, so notifications are recorded before they return. TearDown destroys the
 * parent, drops any capture and drains the queue so nothing carries into the next test.
 */
#include "header_fixture.h"

#include "platform/clock/clock.h"
#include "platform/comctl/common_controls.h"

namespace header_test {
namespace {

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DRAWITEM) {
    Draws().push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    return TRUE;
  }
  if (message != WM_NOTIFY) return DefWindowProcA(hwnd, message, wparam, lparam);
  const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
  // Item and button default to -1, has_item to false and the record to all zeros. NM_RCLICK
  // records keep these defaults.
  Notice notice{hdr->code, -1, -1, false, {}};
  // NM_RCLICK arrives as a bare NMHDR, so only the other codes are read as NMHEADERA with item,
  // button and item-record fields.
  if (hdr->code != NM_RCLICK) {
    const auto* nm = reinterpret_cast<const NMHEADERA*>(lparam);
    notice.item = nm->iItem;
    notice.button = nm->iButton;
    notice.has_item = nm->pitem != nullptr;
    // The item record is copied by value so tests can inspect it after the notification has
    // returned.
    if (nm->pitem) notice.record = *nm->pitem;
  }
  Notices().push_back(notice);
  auto answer = Answers().find(hdr->code);
  // Codes with no entry answer 0. A nonzero answer is how tests refuse a change, drag or track.
  return answer == Answers().end() ? 0 : answer->second;
}

const char* ParentClass() {
  // The lambda runs once per process, so the class is registered only once. A failed registration
  // shows up as a null parent in SetUp.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ParentProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "HeaderTestParent";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "HeaderTestParent";
}

}  // namespace

std::map<UINT, LRESULT>& Answers() {
  static std::map<UINT, LRESULT> answers;
  return answers;
}

std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}

std::vector<DRAWITEMSTRUCT>& Draws() {
  static std::vector<DRAWITEMSTRUCT> draws;
  return draws;
}

void HeaderTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  // A rate of 0 freezes the clock, so time moves only through explicit Advance calls such as the
  // one in Down.
  platform::clock::SetRate(0.0);
  Answers().clear();
  Notices().clear();
  Draws().clear();
  // ICC_LISTVIEW_CLASSES is the common-controls flag that also covers the header class used by
  // MakeHeader.
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  parent = CreateWindowExA(0, ParentClass(), "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 120, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(parent, nullptr);
}

void HeaderTest::TearDown() {
  if (IsWindow(parent)) DestroyWindow(parent);
  // A test may end mid-track or mid-drag with the header holding capture, so capture is released
  // here.
  ReleaseCapture();
  platform::user::PumpPending();
  MSG msg;
  // Drains every queued message so none is delivered during the next test.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::ResetTestMode();
}

HWND HeaderTest::MakeHeader(DWORD style) {
  // kHeaderId is passed as the child ID. The size of 400 x 24 is what the geometry and hit-test
  // expectations assume.
  header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 400, 24, parent,
                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kHeaderId)), nullptr, nullptr);
  platform::user::PumpPending();
  return header;
}

int HeaderTest::Insert(int index, int width, const char* text, int order) {
  HDITEMA item{};
  // HDI_ORDER is added only for a non-negative order. With the default -1, the new item's display
  // position follows its index.
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | (order >= 0 ? HDI_ORDER : 0u);
  item.cxy = width;
  item.pszText = const_cast<LPSTR>(text);
  item.fmt = HDF_STRING | HDF_LEFT;
  item.iOrder = order;
  return static_cast<int>(SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int HeaderTest::WidthOf(int item) {
  HDITEMA read{};
  read.mask = HDI_WIDTH;
  // The -99 sentinel is returned unchanged whenever HDM_GETITEMA does not write cxy.
  read.cxy = -99;
  SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&read));
  return read.cxy;
}

std::vector<int> HeaderTest::Order() {
  // The buffer is sized to exactly the item count, because HDM_GETORDERARRAY refuses a smaller
  // count.
  std::vector<int> order(static_cast<std::size_t>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
  SendMessageA(header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

std::vector<UINT> HeaderTest::Codes() const {
  std::vector<UINT> codes;
  for (const Notice& n : Notices()) codes.push_back(n.code);
  return codes;
}

std::vector<Notice> HeaderTest::Of(UINT code) const {
  std::vector<Notice> out;
  for (const Notice& n : Notices()) {
    if (n.code == code) out.push_back(n);
  }
  return out;
}

POINT HeaderTest::Screen(int x, int y) const {
  POINT p{x, y};
  ClientToScreen(header, &p);
  return p;
}

void HeaderTest::Down(int x, int y) {
  // Each press lands a full second after the last one, so consecutive Down calls never pair into a
  // double click.
  platform::clock::Advance(1000);  // never the second click of a double click
  platform::display::headless::MouseMove(Screen(x, y));
  platform::display::headless::MouseDown(Screen(x, y));
  platform::user::PumpPending();
}

void HeaderTest::DoubleClick(int x, int y) {
  Down(x, y);
  Up(x, y);
  // The second press skips Down, so no time passes and it falls inside the double-click interval.
  platform::display::headless::MouseDown(Screen(x, y));
  platform::user::PumpPending();
  Up(x, y);
}

void HeaderTest::Move(int x, int y) {
  platform::display::headless::MouseMove(Screen(x, y));
  platform::user::PumpPending();
}

void HeaderTest::Up(int x, int y) {
  platform::display::headless::MouseUp(Screen(x, y));
  platform::user::PumpPending();
}

}  // namespace header_test
