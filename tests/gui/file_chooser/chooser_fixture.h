// What the file chooser tests share: the headless desktop with real file dialogs, an owner
// window that counts its timer ticks and paints, a driver that works a chooser from
// inside its modal loop one step per tick, and helpers to find and work the program's
// own chooser.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/filedialog/file_chooser_builtin.h"

namespace file_chooser_test {

// The owner of the dialogs under test. Every timer tick runs on_tick; kQuitLater makes it
// post the quit message (for other threads, which cannot post another thread's quit).
struct OwnerEvents {
  int ticks = 0;
  int paints = 0;
  std::function<void()> on_tick;
};
constexpr UINT kQuitLater = WM_APP + 7;

class FileChooserTest : public ::testing::Test {
 public:
  static OwnerEvents& Events();

 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Owner() const { return m_owner; }

 private:
  HWND m_owner = nullptr;
};

// Runs steps from a thread timer, one step per tick until the step says it is done. A
// step that stays undone for max_tries ticks fails the test and cancels every open
// chooser (0: no limit); so does a chooser still shown max_tries ticks after the last step.
class ChooserDriver {
 public:
  using Step = std::function<bool()>;
  static constexpr UINT kTickMs = 50;
  explicit ChooserDriver(std::vector<Step> steps, int max_tries = 200);
  ~ChooserDriver();
  ChooserDriver(const ChooserDriver&) = delete;
  ChooserDriver& operator=(const ChooserDriver&) = delete;
  bool Done() const { return m_next >= m_steps.size(); }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD);
  void Run();

  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  int m_tries = 0;
  int m_max_tries;
  bool m_running = false;
  UINT_PTR m_timer = 0;
};

// The program's own chooser shown with this title, or null: a message box the dialog shows
// under the same title is not it.
HWND FindShownChooser(const std::string& title);
std::string TextOf(HWND hwnd);
// The program's own chooser's controls.
HWND ChooserItem(HWND chooser, int id);
std::string ShownFolder(HWND chooser);
// Presses a control or a list entry as a user would.
void ClickCenter(HWND control);
bool ClickEntry(HWND chooser, const std::string& entry, int clicks = 1);
bool DoubleClickEntry(HWND chooser, const std::string& entry);
// Cancels the chooser as its Cancel button does.
void CancelChooser(HWND chooser);
// Cancels every chooser of our own that is shown ("Open" or "Save As"); how many there were.
int CancelShownChoosers();

}  // namespace file_chooser_test
