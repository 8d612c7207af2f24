// Measures the memory an idle program takes over an hour: connected to the simulated
// machine, on the deal-menu page with a deal file, tray start and button start on, whose 20 ms ticks
// ask "TRAYSTAT" and "BUTSTAT" and write nothing but trace entries. Of the program only the
// trace ring grows there, and it grows by entries, not by time. So the run counts the
// trace entries the page makes in a window of real time, then feeds the ring an hour's
// worth of those same entries at that rate, and compares the resident size with the one
// after start (limit: 12 MB above it; the full ring is about 11 MB).
//
// The hour is not run on the test clock: the simulated machine is a process of its own
// that answers in real time, and at a rate that makes an hour short the page's ticks
// would come faster than the program can serve them with real exchanges, so the hour
// would hold fewer polls than a real one.
//
//   build/bench/program/idle_hour_measure build/tools/termsim/cli/termsim [window seconds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application/mero_ctrl_app.h"
#include "app/maindlg/main_dlg.h"
#include "app/terminal/terminal_command.h"
#include "bench/program/measured_run.h"
#include "common/log/trace.h"
#include "mfcctrls/profile/hklm_profile.h"
#include "tests/support/log/log_test_support.h"
#include "tools/makedeals/deal_maker.h"

namespace {

using whole_program::ResidentKiB;

constexpr double kLimitMb = 12.0;
constexpr double kSettleSeconds = 2.0;  // the page's first polls, before anything is counted
constexpr std::size_t kSampleEntries = 1000;  // of the window, replayed

CMeroCtrlApp theApp;

double Mb(long kib) { return kib / 1024.0; }

// Phases, driven from the main dialog's idle passes.
struct Measure : whole_program::Phases {
  double window_seconds = 20.0;
  long start_kib = 0;
  std::size_t entries_before = 0;
  bool within_limit = false;

  void Step(CMainDlg& dialog) {
    switch (phase) {
      case 0:
        if (g_pTerminal == nullptr) return;
        dialog.ShowPage(CMainDlg::kPageDealMenu);
        Begin(1);
        break;
      case 1:
        if (Elapsed() < kSettleSeconds) return;
        start_kib = ResidentKiB();
        std::printf("resident size after start, idle on the deal menu: %.1f MB\n", Mb(start_kib));
        entries_before = TraceRingCountForTest();
        Begin(2);
        break;
      case 2:
        if (Elapsed() < window_seconds) return;
        FeedAnHour(Elapsed());
        phase = 3;
        dialog.PostMessage(WM_CLOSE);
        break;
      default: break;
    }
  }

  void FeedAnHour(double seconds) {
    if (!FeedEntries(seconds)) return;
    // Measured once the copies of the entries are gone again.
    const long hour_kib = ResidentKiB();
    const double grown = Mb(hour_kib - start_kib);
    within_limit = grown <= kLimitMb;
    std::printf("resident size after one simulated hour: %.1f MB, %.1f MB above the size after start (limit %.0f MB)\n",
                Mb(hour_kib), grown, kLimitMb);
  }

  // Writes an hour's worth of the entries the page makes, at the rate of the window, through
  // the trace statement's own path: the window's first entries (some dozens of ticks) over
  // and over. False when the window's entries cannot be told.
  bool FeedEntries(double seconds) const {
    const std::size_t held = TraceRingCountForTest();
    if (held <= entries_before) {
      std::printf("the ring was emptied during the window (a log entry other than a trace?)\n");
      return false;
    }
    const std::size_t count = held - entries_before;
    const std::vector<t_logentry> made = TraceRingEntriesForTest(entries_before, kSampleEntries);
    const double per_second = static_cast<double>(count) / seconds;
    const auto per_hour = static_cast<std::size_t>(per_second * 3600.0);
    std::printf("trace entries on the idle deal menu: %zu in %.1f s (%.0f a second, %zu an hour)\n", count, seconds,
                per_second, per_hour);
    for (std::size_t i = 0; i < per_hour; ++i) {
      const t_logentry& e = made[i % made.size()];
      char file[sizeof e.file + 1] = {};
      char msg[sizeof e.msg + 1] = {};
      std::snprintf(file, sizeof file, "%.*s", static_cast<int>(sizeof e.file), e.file);
      std::snprintf(msg, sizeof msg, "%.*s", static_cast<int>(sizeof e.msg), e.msg);
      TracePush(e.type, file, e.line, msg);  // as a trace statement stores its message
    }
    return true;
  }
};

// A deal file chosen on the card-distribution page (the deal menu polls only with one),
// and tray start and button start on, as the pages store them.
void StoreSettings() {
  const std::string deals = std::filesystem::absolute("deals.bri").string();
  std::ofstream(deals, std::ios::binary) << makedeals::EncodeRecords(makedeals::ShuffledDeals(32, 1),
                                                                     makedeals::kBriRecordSize);
  whole_program::StoreLoadedDealFile(deals, 0, 32);
  CHklmProfile profile;
  profile.SetRegistryKey("Tavelon");
  profile.SetProfileName("Tavelon");
  profile.WriteProfileInt("Parameters", "traystart", 1);
  profile.WriteProfileInt("Parameters", "buttonstart", 1);
}

}  // namespace

int main(int argc, char** argv) {
  Measure measure;
  whole_program::MeasuredRun run;
  if (!run.Start(argc, argv, "WINDOW_SECONDS", &measure.window_seconds)) return EXIT_FAILURE;
  StoreSettings();
  int result = run.RunProgram([&measure](CMainDlg& dialog) { measure.Step(dialog); });
  return measure.phase == 3 && measure.within_limit ? result : EXIT_FAILURE;
}
