/*
 * Lays out the program's dialog templates in this process on the headless display and records each
 * control's rectangle, relative to the main window's top-left corner, keyed by template id and
 * control id. The constructor creates the main dialog, then each page in turn over the main
 * dialog's placeholder (and, for the deal menu, the deal viewer over its own placeholder), records
 * their children and destroys them. Message box buttons are measured while a real box is open, by
 * a timer callback that fills a function-local map which the constructor then copies. Area, Centre
 * and BoxButton only look up what the constructor stored.
 */
#include "layout.h"

#include "app/resources/register_resources.h"
#include "app/resources/resource.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/winuser.h"

namespace program_e2e {
namespace {

// Answers TRUE to WM_INITDIALOG and FALSE to everything else, so the dialogs are created and laid
// out but handle nothing.
INT_PTR LayoutProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The buttons of the box shown now, from the middle of its bottom edge.
std::map<int, POINT>& MeasuredButtons() {
  // Static so that the timer callback, which gets no context, and the constructor share it; the
  // constructor clears it before each box.
  static std::map<int, POINT> buttons;
  return buttons;
}

// Runs from MessageBoxA's modal loop and kills its own timer first so it fires once. A button
// spanning x 100..180 and y 60..84 in a frame spanning x 0..300 with its bottom at 100 gives {140
// - 150, 72 - 100} = {-10, -28}.
void MeasureBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND box = GetActiveWindow();
  RECT frame;
  // With no active box or no frame rectangle nothing is recorded, and BoxButton later answers {0,
  // 0}.
  if (!box || !GetWindowRect(box, &frame)) return;
  for (int id : {IDOK, IDCANCEL}) {
    RECT r;
    if (HWND button = GetDlgItem(box, id); button && GetWindowRect(button, &r)) {
      MeasuredButtons()[id] = POINT{(r.left + r.right) / 2 - (frame.left + frame.right) / 2, (r.top + r.bottom) / 2 - frame.bottom};
    }
  }
}

// Each is created in turn over the same placeholder and destroyed before the next.
constexpr UINT kPages[] = {IDD_PAGE_START,     IDD_PAGE_PARAMETERS, IDD_PAGE_CARD_DISTRIBUTION,
                           IDD_PAGE_DEAL_MENU, IDD_PAGE_SPLIT,      IDD_PAGE_SERVICE,
                           IDD_PAGE_ABOUT};

}  // namespace

Layout::Layout() {
  platform::display::UseHeadless();
  app::resources::RegisterResources();
  HWND main = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, LayoutProc, 0);
  // Without a main dialog nothing is recorded: Centre then answers {-1, -1} for every control and
  // MainSize stays zero.
  if (!main) return;
  RECT frame;
  GetWindowRect(main, &frame);
  m_main_size = SIZE{frame.right - frame.left, frame.bottom - frame.top};
  // Records each direct child under the template id, offset from the main frame's top-left, so
  // page and viewer controls share the main window's coordinates; a repeated control id within one
  // template keeps the last rectangle.
  auto record = [&](UINT dialog, HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, &r);
      m_areas[{dialog, GetDlgCtrlID(child)}] =
          RECT{r.left - frame.left, r.top - frame.top, r.right - frame.left, r.bottom - frame.top};
    }
  };
  record(IDD_MAIN_DIALOG, main);
  // Pages stand over the placeholder, moved by the hosts' margins.
  RECT placeholder;
  // The placeholder's screen corner turned into the main dialog's client coordinates, since
  // SetWindowPos places a child within its parent's client area.
  GetWindowRect(GetDlgItem(main, IDC_MAIN_PAGE_PLACEHOLDER), &placeholder);
  POINT origin{placeholder.left, placeholder.top};
  ScreenToClient(main, &origin);
  for (UINT id : kPages) {
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), main, LayoutProc, 0);
    if (!page) continue;
    SetWindowPos(page, nullptr, origin.x + g_ChildMargins.left, origin.y + g_ChildMargins.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    record(id, page);
    if (id == IDD_PAGE_DEAL_MENU) {
      // The deal viewer stands over its placeholder in the deal menu, as the page puts it.
      HWND viewer = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_DEAL_VIEWER), page, LayoutProc, 0);
      RECT spot;
      GetWindowRect(GetDlgItem(page, IDC_DEAL_VIEWER_PLACEHOLDER), &spot);
      POINT at{spot.left, spot.top};
      ScreenToClient(page, &at);
      SetWindowPos(viewer, nullptr, at.x + g_ChildMargins.left, at.y + g_ChildMargins.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      record(IDD_DEAL_VIEWER, viewer);
    }
    // Destroying the page also destroys the viewer created as its child.
    DestroyWindow(page);
  }
  DestroyWindow(main);

  // A box is laid out by the window system when it opens: one of each kind is measured
  // while it is shown.
  for (UINT type : {static_cast<UINT>(MB_OK), static_cast<UINT>(MB_OKCANCEL)}) {
    MeasuredButtons().clear();
    // The box is answered with IDOK so MessageBoxA returns, and a one-millisecond thread timer is
    // set before it, so its modal loop dispatches MeasureBox while the box is shown.
    platform::display::headless::AnswerMessageBox(IDOK, 50);
    SetTimer(nullptr, 0, 1, MeasureBox);
    MessageBoxA(nullptr, "Measured", "Layout", type);
    // Only buttons the box has are copied: for MB_OK no IDCANCEL entry exists.
    for (const auto& [id, at] : MeasuredButtons()) m_box_buttons[{type, id}] = at;
  }
}

RECT Layout::Area(UINT dialog, int id) const {
  auto it = m_areas.find({dialog, id});
  // An unknown control gives an all-zero rectangle.
  return it == m_areas.end() ? RECT{} : it->second;
}

POINT Layout::Centre(UINT dialog, int id) const {
  auto it = m_areas.find({dialog, id});
  if (it == m_areas.end()) return POINT{-1, -1};
  // Integer halves truncate: a control from x 10 to 25 centres at 17.
  return POINT{(it->second.left + it->second.right) / 2, (it->second.top + it->second.bottom) / 2};
}

POINT Layout::BoxButton(UINT type, int id) const {
  auto it = m_box_buttons.find({type, id});
  return it == m_box_buttons.end() ? POINT{0, 0} : it->second;
}

}  // namespace program_e2e
