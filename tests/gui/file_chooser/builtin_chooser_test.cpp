// The program's own chooser, for desktops without a portal: a double click opens a folder,
// Backspace in the list goes up, the home folder is one click away, a typed path opens a
// folder or chooses a file, and Enter acts on what was chosen last, an entry or a name.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "support/env_guard.h"
#include "support/scratch_dir.h"
#include "support/shortened_line.h"

namespace file_chooser_test {
namespace {

namespace fs = std::filesystem;
namespace headless = platform::display::headless;
using platform::afx::kChooserHome;
using platform::afx::kChooserList;
using platform::afx::kChooserName;
using platform::afx::kChooserTypes;

// MFC's filter form: each description and pattern are split by '|' and the list ends in "||", so
// type 0 lists *.bri only and type 1 lists all files.
constexpr char kDealFilter[] = "BRI files (*.bri)|*.bri|All files (*.*)|*.*||";

// Searching from -1 scans the whole list; LB_FINDSTRINGEXACT gives an index or the negative
// LB_ERR, so any index at or above 0 means the entry is listed.
bool Lists(HWND chooser, const std::string& entry) {
  HWND list = ChooserItem(chooser, kChooserList);
  return SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str())) >= 0;
}

// The line a label of the chooser shows of a path, shortened in its middle.
std::string PathLine(HWND label, const std::string& path) {
  // The line is shortened with the label's own font and client width; DT_PATH_ELLIPSIS cuts the
  // middle of the path and DT_NOPREFIX keeps '&' as a plain character.
  RECT r;
  GetClientRect(label, &r);
  return test_support::ShortenedLine(label, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), path, r.right,
                                     DT_NOPREFIX | DT_PATH_ELLIPSIS);
}

std::vector<std::uint32_t> Pixels(HWND control) {
  // The repaint is forced and done at once, so the capture shows the label's current text.
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return platform::user::CaptureWindow(control, true).data;
}

class BuiltinChooserTest : public FileChooserTest {
 protected:
  void SetUp() override {
    FileChooserTest::SetUp();
    // The variable selects the program's own chooser, as does each test here.
    m_env.Set("TAVELON_FILE_CHOOSER", "builtin");
    // The canonical form resolves links in the scratch path, so the expected paths match the form
    // the chooser shows.
    root = fs::canonical(m_scratch.Path()).string();
    deals = root + "/deals";
    sub = deals + "/sub";
    home = root + "/home";
    // Making sub also makes deals; with the files below, deals holds club.bri, notes.txt and
    // sub/inner.bri, and home holds mine.bri.
    fs::create_directories(sub);
    fs::create_directories(home);
    for (const std::string& file : {deals + "/club.bri", deals + "/notes.txt", sub + "/inner.bri", home + "/mine.bri"}) {
      test_support::ScratchDir::Write(file, "x");
    }
    // HOME points into the scratch tree, so "~" and the home button lead there.
    m_env.Set("HOME", home);
    platform::clock::SetRate(0.0);
  }

  // Runs an open dialog that starts in `folder`, driven by the steps.
  INT_PTR RunOpen(const std::string& folder, std::vector<ChooserDriver::Step> steps, std::string* chosen = nullptr) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT, kDealFilter);
    dialog.m_ofn.hwndOwner = Owner();
    // The initial folder points into the caller's string, which lives until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    ChooserDriver driver(std::move(steps));
    INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(driver.Done());
    // The chosen path is read only when the caller asks for it, after the dialog has closed.
    if (chosen) *chosen = static_cast<const char*>(dialog.GetPathName());
    return result;
  }

  std::string root, deals, sub, home;
  HWND chooser = nullptr;

  // The step stores the shown "Open" chooser for later steps and answers false while none is
  // shown.
  ChooserDriver::Step Found() {
    return [this] {
      chooser = FindShownChooser("Open");
      return chooser != nullptr;
    };
  }

 private:
  test_support::ScratchDir m_scratch;
  test_support::EnvGuard m_env;
};

TEST_F(BuiltinChooserTest, DoubleClickOpensAFolderAndChoosesAFile) {
  std::string chosen;
  INT_PTR result = RunOpen(deals, {Found(),
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), deals);
                                     EXPECT_TRUE(Lists(chooser, "club.bri"));
                                     EXPECT_FALSE(Lists(chooser, "notes.txt"));
                                     // Folders are listed in brackets, and with type 0 only *.bri
                                     // files, so notes.txt is missing.
                                     return DoubleClickEntry(chooser, "[sub]");
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), sub);
                                     return DoubleClickEntry(chooser, "inner.bri");
                                   }},
                           &chosen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(chosen, sub + "/inner.bri");
}

// A folder deeper than the "Look in:" line is wide gives way in the middle of its path,
// so that the line ends in the folder the list shows.
TEST_F(BuiltinChooserTest, ADeepFolderShowsItsOwnNameAtTheEndOfTheLookInLine) {
  // The path is longer than the label is wide, and has spaces and an '&' in its last folder.
  const std::string deep = deals + "/Bridge club/Tournaments/2024 spring season/Tuesday evening pairs/Week 12 & 13";
  fs::create_directories(deep);
  INT_PTR result = RunOpen(deep, {Found(), [&] {
                                    HWND label = ChooserItem(chooser, platform::afx::kChooserFolder);
                                    EXPECT_EQ(TextOf(label), deep);
                                    const std::string line = PathLine(label, deep);
                                    // Shortening in the middle keeps the last folder whole at the
                                    // line's end.
                                    EXPECT_TRUE(line.ends_with("/Week 12 & 13")) << line;
                                    // What the label shows is that line, drawn as it is.
                                    const std::vector<std::uint32_t> shown = Pixels(label);
                                    // With the shortened line set as the text, equal pixels show
                                    // the label had already drawn exactly that line from the full
                                    // path.
                                    SetWindowTextA(label, line.c_str());
                                    EXPECT_TRUE(shown == Pixels(label)) << line;
                                    CancelChooser(chooser);
                                    return true;
                                  }});
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(BuiltinChooserTest, BackspaceInTheListGoesUpAndInTheNameFieldEdits) {
  INT_PTR result = RunOpen(sub, {Found(),
                                 [&] {
                                   // Backspace with the list focused goes to the parent, sub to
                                   // deals, which lists "[sub]".
                                   SetFocus(ChooserItem(chooser, kChooserList));
                                   headless::Key(VK_BACK);
                                   return true;
                                 },
                                 [&] {
                                   EXPECT_EQ(ShownFolder(chooser), deals);
                                   EXPECT_TRUE(Lists(chooser, "[sub]"));
                                   SetFocus(ChooserItem(chooser, kChooserName));
                                   // In the name field the same key deletes: "ab" then backspace
                                   // leaves "a", and the folder stays deals.
                                   headless::Type("ab\b");
                                   return true;
                                 },
                                 [&] {
                                   EXPECT_EQ(TextOf(ChooserItem(chooser, kChooserName)), "a");
                                   EXPECT_EQ(ShownFolder(chooser), deals);
                                   CancelChooser(chooser);
                                   return true;
                                 }});
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(BuiltinChooserTest, HomeFolderIsOneClickAway) {
  std::string chosen;
  INT_PTR result = RunOpen(sub, {Found(),
                                 [&] {
                                   ClickCenter(ChooserItem(chooser, kChooserHome));
                                   return true;
                                 },
                                 [&] {
                                   EXPECT_EQ(ShownFolder(chooser), home);
                                   return DoubleClickEntry(chooser, "mine.bri");
                                 }},
                           &chosen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(chosen, home + "/mine.bri");
}

TEST_F(BuiltinChooserTest, TypedPathsOpenFoldersAndChooseFiles) {
  struct Case {
    std::string typed;
    std::string chosen;
  };
  // A typed name is taken as it is when absolute, from the shown folder when relative, and from
  // HOME after "~/"; each case runs a new dialog started in deals.
  const Case cases[] = {
      {deals + "/club.bri", deals + "/club.bri"},  // absolute
      {"sub/inner.bri", sub + "/inner.bri"},       // from the folder shown
      {"~/mine.bri", home + "/mine.bri"},          // from the home folder
  };
  for (const Case& c : cases) {
    std::string chosen;
    INT_PTR result = RunOpen(deals, {Found(), [&] {
                                       SetFocus(ChooserItem(chooser, kChooserName));
                                       // The "\r" is Enter, which takes the typed name.
                                       headless::Type(c.typed + "\r");
                                       return true;
                                     }},
                             &chosen);
    EXPECT_EQ(result, IDOK) << c.typed;
    EXPECT_EQ(chosen, c.chosen) << c.typed;
  }
  // A typed folder opens it and the dialog stays.
  INT_PTR result = RunOpen(deals, {Found(),
                                   [&] {
                                     SetFocus(ChooserItem(chooser, kChooserName));
                                     // "~" alone names a folder, so Enter opens home and the
                                     // dialog stays; the next path is typed without refocusing,
                                     // into the same field.
                                     headless::Type("~\r");
                                     return true;
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), home);
                                     headless::Type(sub + "\r");
                                     return true;
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), sub);
                                     CancelChooser(chooser);
                                     return true;
                                   }});
  EXPECT_EQ(result, IDCANCEL);
}

// Entries chosen with the mouse or the list's keys; a folder chosen after a file (whose name
// went to the field) is what Enter opens.
TEST_F(BuiltinChooserTest, EnterOpensTheSelectedFolderAndChoosesTheSelectedFile) {
  // The keys go in order and true is answered so a step can end with them.
  auto keys = [](std::initializer_list<UINT> pressed) {
    for (UINT key : pressed) headless::Key(key);
    return true;
  };
  std::string chosen;
  INT_PTR result = RunOpen(deals, {Found(),
                                   [&] {
                                     if (!ClickEntry(chooser, "[sub]")) return false;
                                     return keys({VK_RETURN});
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), sub);
                                     return keys({VK_HOME, VK_RETURN});  // "[..]"
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), deals);
                                     return keys({VK_END});  // "club.bri"
                                   },
                                   [&] {
                                     // Moving onto a file puts its name in the field; Up then
                                     // chooses "[sub]", and Enter opens it because the folder was
                                     // chosen last.
                                     EXPECT_EQ(TextOf(ChooserItem(chooser, kChooserName)), "club.bri");
                                     return keys({VK_UP, VK_RETURN});  // "[sub]"
                                   },
                                   [&] {
                                     EXPECT_EQ(ShownFolder(chooser), sub);
                                     return keys({VK_END, VK_RETURN});  // "inner.bri"
                                   }},
                           &chosen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(chosen, sub + "/inner.bri");
}

TEST_F(BuiltinChooserTest, ANameTypedAfterASelectionIsWhatEnterTakes) {
  std::string chosen;
  INT_PTR result = RunOpen(deals, {Found(),
                                   [&] {
                                     // Typing a name after choosing "[sub]" makes the name the
                                     // last choice, so Enter takes deals/club.bri instead of
                                     // opening sub.
                                     if (!ClickEntry(chooser, "[sub]")) return false;
                                     ClickCenter(ChooserItem(chooser, kChooserName));
                                     headless::Type("club.bri\r");
                                     return true;
                                   }},
                           &chosen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(chosen, deals + "/club.bri");
}

// A listed file is that file: not a folder because its name looks like the list's "[name]",
// nor the home folder because it is called "~".
TEST_F(BuiltinChooserTest, AListedFileIsChosenWhateverItsName) {
  // A file named like a bracketed folder, and one named "~", are each written into deals; *.bri
  // would hide them, so End in the types list switches to all files first.
  for (const std::string name : {"[draft]", "~"}) {
    SCOPED_TRACE(name);
    test_support::ScratchDir::Write(deals + "/" + name, "x");
    std::string chosen;
    INT_PTR result = RunOpen(deals, {Found(),
                                     [&] {
                                       SetFocus(ChooserItem(chooser, kChooserTypes));
                                       headless::Key(VK_END);  // all files
                                       return true;
                                     },
                                     [&] { return DoubleClickEntry(chooser, name); }},
                             &chosen);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chosen, deals + "/" + name);
  }
}

// In the dropped "Files of type" list Esc closes the list and Enter picks a type; neither
// ends the chooser.
TEST_F(BuiltinChooserTest, EnterAndEscapeInTheDroppedTypesListStayInTheChooser) {
  HWND types = nullptr;
  // F4 drops the types list, Down moves to type 1, and the last key either closes the list or
  // picks the type.
  auto drop_move_and = [&](UINT key) {
    headless::Key(VK_F4);
    headless::Key(VK_DOWN);
    headless::Key(key);
    return true;
  };
  auto closed_on = [&](int type) {
    // Zero from CB_GETDROPPEDSTATE means the list is closed; Esc left type 0, Enter made it 1, so
    // notes.txt is then listed.
    EXPECT_FALSE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), type);
  };
  INT_PTR result = RunOpen(deals, {Found(),
                                   [&] {
                                     types = ChooserItem(chooser, kChooserTypes);
                                     SetFocus(types);
                                     return drop_move_and(VK_ESCAPE);
                                   },
                                   [&] {
                                     closed_on(0);
                                     return drop_move_and(VK_RETURN);
                                   },
                                   [&] {
                                     closed_on(1);
                                     EXPECT_TRUE(Lists(chooser, "notes.txt")) << "all files are listed";
                                     CancelChooser(chooser);
                                     return true;
                                   }});
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace file_chooser_test
