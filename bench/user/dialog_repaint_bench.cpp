// A full repaint through the window system of a dialog laid out like the deal-menu page:
// labels, the copies field, the multi-line summary, the large labels, two push buttons,
// the "Just dealt" group box and its grid of sixteen suit rows, all with text. Each
// iteration invalidates the dialog with its children and repaints it inside
// RedrawWindow(RDW_UPDATENOW), as the pages do after a deal. Reported as the median of
// repeated runs; the target is under 2 ms.
#include <benchmark/benchmark.h>

#include "platform/display/display.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace {

using platform::user::DialogItem;
using platform::user::DialogTemplate;

constexpr DWORD kLabel = SS_LEFT | WS_VISIBLE | WS_GROUP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

DialogTemplate DealMenuLike() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 324;
  t.cy = 260;
  t.title = "Deal menu";
  t.font_face = "Verdana";
  t.point_size = 8;
  t.items = {
      {"Static", "C:\\Deals\\Club night 12.pbn", 1100, kLabel, 0, 12, 0, 306, 8},
      {"Static", "Board 7 of 32, dealer South, vulnerable both", 1101, kLabel, 0, 12, 18, 210, 8},
      {"Button", "", 1102, BS_GROUPBOX | WS_DISABLED, 0, 6, 24, 216, 156},
      {"Static", "Set total # of copies :", -1, kLabel, 0, 228, 12, 90, 8},
      {"Edit", "2", 1103, kEdit, 0, 228, 24, 42, 12},
      {"Edit", "Boards 1-32\r\nCopies 2\r\nDealt 13\r\nLeft 51", 1104,
       kEdit | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL, 0, 228, 36, 90, 72},
      {"Static", "Board 7", 1105, kLabel, 0, 228, 120, 96, 24},
      {"Static", "Copy 2", 1106, kLabel, 0, 228, 141, 96, 24},
      {"Static", "Ready", 1107, kLabel, 0, 228, 162, 96, 24},
      {"Button", "Reset", 1108, kButton, 0, 228, 192, 84, 30},
      {"Button", "Start", 1109, kButton | BS_DEFPUSHBUTTON, 0, 228, 228, 84, 30},
      {"Button", "Just dealt", -1, BS_GROUPBOX | WS_VISIBLE, 0, 0, 187, 222, 71},
  };
  const char* hands[] = {"North", "East", "South", "West"};
  const char* suits[] = {"S AKQ94", "H J1072", "D 83", "C Q65"};
  const short column_x[] = {8, 60, 114, 168};
  const short row_y[] = {207, 219, 231, 243};
  for (int column = 0; column < 4; ++column) {
    t.items.push_back({"Static", hands[column], 1200 + column, kLabel, 0, column_x[column], 196, 50, 8});
    for (int row = 0; row < 4; ++row) {
      t.items.push_back({"Static", suits[row], 1210 + column * 4 + row, kLabel, 0, column_x[column], row_y[row], 50, 8});
    }
  }
  return t;
}

long g_dialog_paints = 0;

INT_PTR DialogProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) ++g_dialog_paints;  // counted, then painted by default
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

void BM_DialogRepaint(benchmark::State& state) {
  platform::display::UseHeadless();
  DialogTemplate t = DealMenuLike();
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, DialogProc, 0);
  if (!dialog) {
    state.SkipWithError("the dialog could not be created");
    return;
  }
  platform::user::PumpPending();
  g_dialog_paints = 0;
  for (auto _ : state) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // One paint of the dialog per repaint shows that each iteration really painted.
  state.counters["dialog_paints_per_repaint"] =
      static_cast<double>(g_dialog_paints) / static_cast<double>(state.iterations());
  DestroyWindow(dialog);
  platform::user::PumpPending();
}

BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
