// CPU use of an idle modal dialog: a 20 ms timer and an idle handler that always asks for
// more (as the program's main dialog does), run for 10 seconds on the headless display.
// The target is under 1% of one core. Reported counters: cpu_percent (user + system time
// over wall time), timer_ticks and idle_calls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace {

constexpr DWORD kRunMs = 10000;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int g_ticks = 0;
DWORD g_end = 0;

INT_PTR DialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SetTimer(dialog, 1074, 20, nullptr); return TRUE;
    case WM_TIMER:
      ++g_ticks;
      if (TickReached(GetTickCount(), g_end)) EndDialog(dialog, IDOK);
      return TRUE;
    default: return FALSE;
  }
}

void IdleModalDialog(benchmark::State& state) {
  platform::display::UseHeadless();
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 200;
  t.cy = 100;
  t.title = "Idle";
  t.font_face = "Verdana";
  t.items = {{"Button", "Start", 1065, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 60, 14}};
  for (auto _ : state) {
    g_ticks = 0;
    long idle_calls = 0;
    HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, DialogProc, 0);
    platform::user::ModalLoop loop;
    loop.dialog = dialog;
    loop.idle = [&](LONG) {
      ++idle_calls;
      return true;
    };
    double cpu_before = CpuSeconds();
    DWORD start = GetTickCount();
    g_end = start + kRunMs;
    platform::user::RunModalLoop(loop);
    double wall = static_cast<double>(GetTickCount() - start) / 1000.0;
    double cpu = CpuSeconds() - cpu_before;
    DestroyWindow(dialog);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["timer_ticks"] = g_ticks;
    state.counters["idle_calls"] = static_cast<double>(idle_calls);
  }
}

BENCHMARK(IdleModalDialog)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
