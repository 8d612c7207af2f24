#include "layout.h"

#include "app/resources/register_resources.h"
#include "app/resources/resource.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "platform/display/display.h"
#include "platform/user/winuser.h"

namespace program_e2e {
namespace {

INT_PTR LayoutProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

constexpr UINT kPages[] = {IDD_PAGE_START,     IDD_PAGE_PARAMETERS, IDD_PAGE_CARD_DISTRIBUTION,
                           IDD_PAGE_DEAL_MENU, IDD_PAGE_SPLIT,      IDD_PAGE_SERVICE,
                           IDD_PAGE_ABOUT};

}  // namespace

Layout::Layout() {
  platform::display::UseHeadless();
  app::resources::RegisterResources();
  HWND main = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, LayoutProc, 0);
  if (!main) return;
  RECT frame;
  GetWindowRect(main, &frame);
  m_main_size = SIZE{frame.right - frame.left, frame.bottom - frame.top};
  auto record = [&](UINT dialog, HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, &r);
      m_centres[{dialog, GetDlgCtrlID(child)}] =
          POINT{(r.left + r.right) / 2 - frame.left, (r.top + r.bottom) / 2 - frame.top};
    }
  };
  record(IDD_MAIN_DIALOG, main);
  // Pages stand over the placeholder, moved by the hosts' margins.
  RECT placeholder;
  GetWindowRect(GetDlgItem(main, IDC_MAIN_PAGE_PLACEHOLDER), &placeholder);
  POINT origin{placeholder.left, placeholder.top};
  ScreenToClient(main, &origin);
  for (UINT id : kPages) {
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), main, LayoutProc, 0);
    if (!page) continue;
    SetWindowPos(page, nullptr, origin.x + g_ChildMargins.left, origin.y + g_ChildMargins.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    record(id, page);
    DestroyWindow(page);
  }
  DestroyWindow(main);
}

POINT Layout::Centre(UINT dialog, int id) const {
  auto it = m_centres.find({dialog, id});
  return it == m_centres.end() ? POINT{-1, -1} : it->second;
}

}  // namespace program_e2e
