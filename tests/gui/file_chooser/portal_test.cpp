// The desktop's file chooser through the XDG desktop portal, against a fake portal on a
// private session bus: what is asked, a chosen file, a cancelled choice, the program's
// loop while the desktop's dialog is up, and the ways back to the program's own chooser.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "fake_portal.h"
#include "platform/afx/filedialog/file_chooser_portal.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/kernel/diagnostics.h"
#include "private_bus.h"
#include "support/env_guard.h"
#include "support/scratch_dir.h"

namespace file_chooser_test {
namespace {

namespace fs = std::filesystem;
namespace headless = platform::display::headless;
using Mode = FakePortal::Mode;

constexpr char kDealFilter[] = "BRI files (*.bri)|*.bri|DUP files (*.dup)|*.dup||";

// A file URI as a portal writes it: everything but unreserved characters and '/' escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

// The platform's diagnostics as the program's log would get them: type letter and text.
std::vector<std::string>& Diagnostics() {
  static std::vector<std::string> entries;
  return entries;
}

class PortalTest : public FileChooserTest {
 protected:
  void SetUp() override {
    FileChooserTest::SetUp();
    Diagnostics().clear();
    platform::SetDiagnosticSink(
        [](char type, int, const char*, const char* text) { Diagnostics().push_back(std::string(1, type) + " " + text); });
    ASSERT_FALSE(m_bus.Address().empty()) << "dbus-daemon did not start";
    m_env.Set("DBUS_SESSION_BUS_ADDRESS", m_bus.Address());
    m_env.Set("TAVELON_FILE_CHOOSER", std::nullopt);
    folder = fs::canonical(m_scratch.Path()).string();
  }
  void TearDown() override {
    portal.reset();
    platform::SetDiagnosticSink(nullptr);
    FileChooserTest::TearDown();
  }

  FakePortal& StartPortal() {
    portal = std::make_unique<FakePortal>(m_bus.Address());
    EXPECT_TRUE(portal->Running());
    return *portal;
  }

  // A portal that gets the call and does not answer it in time. From the call on the test
  // clock is frozen, so only the wait itself moves time.
  void StartStalledPortal(Mode mode) {
    StartPortal().SetMode(mode);
    HWND owner = Owner();
    portal->SetOnCall([owner] {
      platform::clock::SetRate(0.0);
      PostMessageA(owner, WM_NULL, 0, 0);  // the waiting loop looks at the clock again
    });
  }

  // While it lives, a chooser of our own that comes up is counted and cancelled.
  std::unique_ptr<ChooserDriver> CancelOwnChoosers() {
    return std::make_unique<ChooserDriver>(std::vector<ChooserDriver::Step>{[this] {
                                             own_choosers += CancelShownChoosers();
                                             return false;
                                           }},
                                           0);
  }

  // Runs an open dialog for deal files.
  INT_PTR RunOpen(std::string* chosen = nullptr) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT, kDealFilter);
    dialog.m_ofn.hwndOwner = Owner();
    auto guard = CancelOwnChoosers();
    INT_PTR result = dialog.DoModal();
    if (chosen) *chosen = static_cast<const char*>(dialog.GetPathName());
    return result;
  }

  std::unique_ptr<FakePortal> portal;
  std::string folder;
  int own_choosers = 0;

 private:
  PrivateBus m_bus;
  test_support::EnvGuard m_env;
  test_support::ScratchDir m_scratch;
};

TEST_F(PortalTest, OpenAsksForTheDialogsFiltersAndTakesTheChosenFile) {
  std::string path = folder + "/Club Night \xC3\xA9t\xC3\xA9.bri";
  StartPortal().SetAnswer(0, {FileUri(path)});
  std::string chosen;
  EXPECT_EQ(RunOpen(&chosen), IDOK);
  EXPECT_EQ(chosen, path);
  EXPECT_EQ(own_choosers, 0);

  std::vector<FakePortal::Call> calls = portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  const FakePortal::Call& call = calls[0];
  EXPECT_EQ(call.method, "OpenFile");
  EXPECT_EQ(call.title, "Open");
  EXPECT_EQ(call.parent_window, "");  // the headless desktop has no window ids to give
  EXPECT_EQ(call.modal, true);
  EXPECT_FALSE(call.handle_token.empty());
  std::vector<FakePortal::Filter> filters{{"BRI files (*.bri)", {{0, "*.[bB][rR][iI]"}}},
                                          {"DUP files (*.dup)", {{0, "*.[dD][uU][pP]"}}}};
  EXPECT_EQ(call.filters, filters);
  EXPECT_EQ(call.current_filter, filters[0]);
  EXPECT_FALSE(call.current_folder.has_value());
  EXPECT_FALSE(call.current_name.has_value());
  EXPECT_TRUE(call.other_options.empty());
}

TEST_F(PortalTest, SaveGivesFolderNameAndFilterAndAddsTheDefaultExtension) {
  StartPortal().SetAnswer(0, {FileUri(folder + "/board 7")});
  std::string start = folder + "/deal";
  CFileDialog dialog(FALSE, "bri", start.c_str(), OFN_OVERWRITEPROMPT, "Deal files (*.bri;*.dup)|*.bri;*.dup|All files (*.*)|*.*||");
  dialog.m_ofn.hwndOwner = Owner();
  dialog.m_ofn.nFilterIndex = 2;
  auto guard = CancelOwnChoosers();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.GetPathName()), folder + "/board 7.bri");

  std::vector<FakePortal::Call> calls = portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "SaveFile");
  EXPECT_EQ(calls[0].title, "Save As");
  EXPECT_EQ(calls[0].current_name, "deal");
  EXPECT_EQ(calls[0].current_folder, folder + std::string(1, '\0'));  // bytes with their closing NUL
  FakePortal::Filter all{"All files (*.*)", {{0, "*"}}};
  ASSERT_EQ(calls[0].filters.size(), 2u);
  EXPECT_EQ(calls[0].filters[0].patterns, (std::vector<std::pair<std::uint32_t, std::string>>{
                                              {0, "*.[bB][rR][iI]"}, {0, "*.[dD][uU][pP]"}}));
  EXPECT_EQ(calls[0].filters[1], all);
  EXPECT_EQ(calls[0].current_filter, all);
}

TEST_F(PortalTest, TheProgramRunsOnWhileTheDesktopsDialogIsUp) {
  std::string path = folder + "/deals.bri";
  StartPortal().SetMode(Mode::Hold);
  bool owner_enabled_meanwhile = true;
  Events().on_tick = [&] {
    owner_enabled_meanwhile = owner_enabled_meanwhile && IsWindowEnabled(Owner());
    if (Events().ticks == 3) portal->Respond(0, {FileUri(path)});
  };
  SetTimer(Owner(), 1, 20, nullptr);
  ASSERT_EQ(GetFocus(), Owner());
  std::string chosen;
  EXPECT_EQ(RunOpen(&chosen), IDOK);
  EXPECT_EQ(chosen, path);
  EXPECT_GE(Events().ticks, 3);
  EXPECT_GE(Events().paints, 1);
  EXPECT_FALSE(owner_enabled_meanwhile);
  EXPECT_TRUE(IsWindowEnabled(Owner()));
  // Active all along, the owner takes the keys again.
  EXPECT_EQ(GetActiveWindow(), Owner());
  EXPECT_EQ(GetFocus(), Owner());
}

// 1 is the Cancel button; 2 is what the desktop answers for Escape or the close box, an
// ordinary cancel as well, logged as 1 is. Only an answer the program does not know is
// worth a warning.
TEST_F(PortalTest, CancelledOrOtherwiseEndedChoiceCancelsTheDialog) {
  StartPortal();
  std::map<std::uint32_t, std::vector<std::string>> logged;
  for (std::uint32_t code : {1u, 2u, 7u}) {
    Diagnostics().clear();
    portal->SetAnswer(code, {});
    EXPECT_EQ(RunOpen(), IDCANCEL) << code;
    logged[code] = Diagnostics();
  }
  EXPECT_EQ(logged[2], logged[1]);
  for (const std::string& entry : logged[1]) EXPECT_NE(entry[0], 'W') << entry;
  ASSERT_EQ(logged[7].size(), 1u);
  EXPECT_EQ(logged[7][0], "W The desktop's file chooser ended: the portal ended the dialog with response 7\n");
  EXPECT_EQ(own_choosers, 0);
  EXPECT_EQ(portal->Calls().size(), 3u);
}

TEST_F(PortalTest, AFileThatIsNotLocalIsRefusedWithAMessage) {
  StartPortal();
  struct Case {
    std::vector<std::string> uris;
    bool box;
  };
  const Case cases[] = {
      {{"sftp://clubserver/deals.bri"}, true},
      {{"file://clubserver/deals.bri"}, true},
      {{FileUri(folder + "/a.bri"), FileUri(folder + "/b.bri")}, false},  // one file was asked for
      {{}, false},
  };
  for (const Case& c : cases) {
    headless::ClearMessageBoxes();
    // The box carries the dialog's title and stays up for a few of the guard's looks: it
    // is not a chooser of our own.
    if (c.box) headless::AnswerMessageBox(IDOK, 3 * ChooserDriver::kTickMs);
    portal->SetAnswer(0, c.uris);
    EXPECT_EQ(RunOpen(), IDCANCEL);
    std::vector<platform::display::MessageBoxRecord> boxes = headless::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_NE(boxes[0].text.find(c.uris[0]), std::string::npos);
    }
  }
  EXPECT_EQ(own_choosers, 0);
}

TEST_F(PortalTest, OlderPortalAnsweringOnAPathOfItsOwnIsHeard) {
  std::string path = folder + "/deals.dup";
  StartPortal().SetMode(Mode::OwnPath);
  portal->SetAnswer(0, {FileUri(path)});
  std::string chosen;
  EXPECT_EQ(RunOpen(&chosen), IDOK);
  EXPECT_EQ(chosen, path);
}

// The portal gets the call and never answers it: the program's own chooser comes up once
// the portal's time is over, and what is typed there is the answer.
TEST_F(PortalTest, PortalThatDoesNotAnswerInTimeGivesWayToTheOwnChooser) {
  StartStalledPortal(Mode::Silent);
  HWND owner = Owner();
  std::uint64_t started = platform::clock::NowMs();
  std::string path = folder + "/typed.bri";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT, kDealFilter);
  dialog.m_ofn.hwndOwner = owner;
  HWND own = nullptr;
  std::size_t calls_when_shown = 0;
  // The first step waits out the portal's time, so its bound reaches well past it.
  ChooserDriver driver({[&] {
                          own = FindShownChooser("Open");
                          return own != nullptr;
                        },
                        [&] {
                          calls_when_shown = portal->Calls().size();
                          EXPECT_GE(platform::clock::NowMs() - started, platform::afx::kPortalShowTimeoutMs);
                          SetFocus(ChooserItem(own, platform::afx::kChooserName));
                          headless::Type(path + "\r");
                          return true;
                        }},
                       2 * platform::afx::kPortalShowTimeoutMs / ChooserDriver::kTickMs);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(std::string(dialog.GetPathName()), path);
  EXPECT_EQ(calls_when_shown, 1u);
}

// The portal takes the call only after the program's own chooser has come up in its place
// (its back end was slow to start). The request it then makes is closed at once, so no
// second chooser stays up beside the program's own, and the call ends with it.
TEST_F(PortalTest, ARequestThePortalMakesOnlyAfterTheFallBackIsClosedAtOnce) {
  StartStalledPortal(Mode::Late);
  EXPECT_EQ(RunOpen(), IDCANCEL);
  EXPECT_EQ(own_choosers, 1);
  std::vector<FakePortal::Call> calls = portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  portal->MakeLateRequest();
  EXPECT_TRUE(portal->WaitForCloses(1, std::chrono::seconds(30)));
  portal->WaitUntilGone(calls[0].sender);
}

TEST_F(PortalTest, WithoutAPortalOnTheBusTheOwnChooserComesUp) {
  EXPECT_EQ(RunOpen(), IDCANCEL);
  EXPECT_EQ(own_choosers, 1);
}

TEST_F(PortalTest, TheBuiltinSettingSkipsThePortal) {
  StartPortal().SetAnswer(0, {FileUri(folder + "/deals.bri")});
  test_support::EnvGuard env;
  env.Set("TAVELON_FILE_CHOOSER", "builtin");
  EXPECT_EQ(RunOpen(), IDCANCEL);
  EXPECT_EQ(own_choosers, 1);
  EXPECT_TRUE(portal->Calls().empty());
}

TEST_F(PortalTest, QuittingWhileTheDesktopsDialogIsUpClosesIt) {
  StartPortal().SetMode(Mode::Hold);
  HWND owner = Owner();
  portal->SetOnCall([owner] { PostMessageA(owner, kQuitLater, 0, 0); });
  EXPECT_EQ(RunOpen(), IDCANCEL);
  // The quit goes on to the loop outside.
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  std::vector<FakePortal::Call> calls = portal->Calls();
  ASSERT_EQ(calls.size(), 1u);
  portal->WaitUntilGone(calls[0].sender);
  EXPECT_EQ(portal->Closes(), 1);
  EXPECT_EQ(own_choosers, 0);
}

TEST_F(PortalTest, APortalThatLeavesTheBusWithItsDialogUpCancelsIt) {
  FakePortal& fake = StartPortal();
  fake.SetMode(Mode::Hold);
  fake.SetOnCall([&fake] { fake.Vanish(); });
  EXPECT_EQ(RunOpen(), IDCANCEL);
  EXPECT_EQ(own_choosers, 0);
  EXPECT_TRUE(IsWindowEnabled(Owner()));
}

}  // namespace
}  // namespace file_chooser_test
