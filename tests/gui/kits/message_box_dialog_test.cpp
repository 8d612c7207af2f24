// The framework's message box: its title, texts and buttons for each style, and which
// answer each way of closing it gives.
#include <functional>
#include <string>
#include <vector>

#include "kits_fixture.h"
#include "platform/afx/app_name.h"
#include "platform/display/headless.h"
#include "platform/kits/message_box_dialog.h"
#include "platform/user/window_system.h"

namespace kits_test {
namespace {

namespace headless = platform::display::headless;

// What the box showed, read while it was open.
struct Seen {
  std::string title;
  std::string text;
  std::vector<std::string> captions;
  int default_id = 0;
  // Starts true and is only ever cleared, so one misplaced button makes it false.
  bool inside = true;  // every button lies within the client area, below the text
  int client_width = 0;
  int title_width = 0;  // the client width its caption needs for the whole title
};

// The dialog the timer steps act on. It is set only for the duration of Run.
CMessageBoxDialog* g_box = nullptr;
// Steps still to run, taken from the front one per timer tick.
std::vector<std::function<void(HWND)>> g_steps;
// Reset at the start of each Run and filled by Look.
Seen g_seen;

std::string TextOf(HWND hwnd) {
  // Text longer than 511 characters is cut off here.
  char buffer[512] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

void Look(HWND box) {
  g_seen.title = TextOf(box);
  g_seen.text = TextOf(GetDlgItem(box, IDC_MESSAGE_BOX_TEXT));
  g_seen.default_id = LOWORD(SendMessageA(box, DM_GETDEFID, 0, 0));
  RECT client, text;
  GetClientRect(box, &client);
  g_seen.client_width = client.right;
  g_seen.title_width = platform::user::CaptionFitClientWidth(box);
  GetWindowRect(GetDlgItem(box, IDC_MESSAGE_BOX_TEXT), &text);
  // The button ids come in the box's own order, so captions are compared in that order.
  for (UINT id : g_box->GetButtonIds()) {
    HWND button = GetDlgItem(box, static_cast<int>(id));
    g_seen.captions.push_back(TextOf(button));
    RECT r;
    GetWindowRect(button, &r);
    // This test uses screen coordinates, before the rectangle is mapped into the box's client area
    // below.
    g_seen.inside = g_seen.inside && r.top >= text.bottom;
    MapWindowPoints(nullptr, box, reinterpret_cast<LPPOINT>(&r), 2);
    g_seen.inside = g_seen.inside && r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom;
  }
}

// Runs the next step on the open box each time the thread timer fires.
void Step(HWND, UINT, UINT_PTR id, DWORD) {
  // A tick before the box is shown or after it has gone does nothing and keeps the step for later.
  if (!g_box || !g_box->m_hWnd || !IsWindowVisible(g_box->m_hWnd)) return;
  if (g_steps.empty()) {
    KillTimer(nullptr, id);
    // -2 is not the answer of any button, so a test whose steps ran out fails instead of waiting.
    g_box->EndDialog(-2);  // a script that ran out: never hang
    return;
  }
  auto step = g_steps.front();
  g_steps.erase(g_steps.begin());
  step(g_box->m_hWnd);
}

class MessageBoxDialogTest : public KitsGuiTest {
 protected:
  // Look is put in front of the caller's steps, so the first tick reads the open box before any
  // key or click. The 5 ms thread timer drives the steps inside DoModal's own loop and is killed
  // once DoModal returns.
  int Run(CMessageBoxDialog& box, std::vector<std::function<void(HWND)>> steps) {
    g_box = &box;
    g_seen = Seen();
    g_steps = std::move(steps);
    g_steps.insert(g_steps.begin(), Look);
    UINT_PTR timer = SetTimer(nullptr, 0, 5, Step);
    int result = static_cast<int>(box.DoModal());
    KillTimer(nullptr, timer);
    g_box = nullptr;
    return result;
  }
};

void Press(UINT vk) { return headless::Key(vk); }
std::function<void(HWND)> Key(UINT vk) {
  return [vk](HWND) { Press(vk); };
}
std::function<void(HWND)> Click(int id) {
  return [id](HWND box) { headless::Click(KitsGuiTest::CentreOf(GetDlgItem(box, id))); };
}
std::function<void(HWND)> CloseBox() {
  return [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); };
}

TEST_F(MessageBoxDialogTest, ButtonsAndAnswers) {
  AfxSetAppName("Tavelon");
  struct Case {
    const char* what;
    UINT style;
    std::vector<std::string> captions;
    int default_id;
    std::vector<std::function<void(HWND)>> steps;
    int answer;
  };
  // In the Yes/No case, Esc and the close box must leave the box open, so only the final click
  // decides. A default past the last button falls back to the first button. An unknown button set
  // of 0x0F falls back to a single OK.
  const Case cases[] = {
      {"OK: Enter", MB_OK, {"OK"}, IDOK, {Key(VK_RETURN)}, IDOK},
      {"OK: Esc answers OK", MB_OK | MB_ICONEXCLAMATION, {"OK"}, IDOK, {Key(VK_ESCAPE)}, IDOK},
      {"OK/Cancel: Esc", MB_OKCANCEL, {"OK", "Cancel"}, IDOK, {Key(VK_ESCAPE)}, IDCANCEL},
      {"Yes/No: Esc and the close box do nothing", MB_YESNO | MB_ICONQUESTION, {"&Yes", "&No"}, IDYES,
       {Key(VK_ESCAPE), CloseBox(), Click(IDNO)}, IDNO},
      {"Yes/No/Cancel, second default: Enter", MB_YESNOCANCEL | MB_DEFBUTTON2, {"&Yes", "&No", "Cancel"}, IDNO,
       {Key(VK_RETURN)}, IDNO},
      {"Yes/No/Cancel: close box", MB_YESNOCANCEL, {"&Yes", "&No", "Cancel"}, IDYES, {CloseBox()}, IDCANCEL},
      {"Abort/Retry/Ignore: click", MB_ABORTRETRYIGNORE | MB_ICONHAND, {"&Abort", "&Retry", "&Ignore"}, IDABORT,
       {Click(IDIGNORE)}, IDIGNORE},
      {"Retry/Cancel, default past the end", MB_RETRYCANCEL | MB_DEFBUTTON3, {"&Retry", "Cancel"}, IDRETRY,
       {Key(VK_RETURN)}, IDRETRY},
      {"Cancel/Try Again/Continue", MB_CANCELTRYCONTINUE, {"Cancel", "&Try Again", "&Continue"}, IDCANCEL,
       {Click(IDCONTINUE)}, IDCONTINUE},
      {"an unknown button set is OK", 0x0Fu, {"OK"}, IDOK, {Key(VK_RETURN)}, IDOK},
  };
  for (const Case& c : cases) {
    // The title is empty, so every case expects the application name as the title.
    CMessageBoxDialog box(&m_host, "Sort failed", "", c.style, 0);
    EXPECT_EQ(Run(box, c.steps), c.answer) << c.what;
    EXPECT_EQ(g_seen.title, "Tavelon") << c.what;
    EXPECT_EQ(g_seen.text, "Sort failed") << c.what;
    EXPECT_EQ(g_seen.captions, c.captions) << c.what;
    EXPECT_EQ(g_seen.default_id, c.default_id) << c.what;
    EXPECT_TRUE(g_seen.inside) << c.what;
  }
}

TEST_F(MessageBoxDialogTest, TitleAndLongText) {
  std::string long_text;
  // Sixty words plus a second line make the text wrap over several lines.
  for (int i = 0; i < 60; ++i) long_text += "word" + std::to_string(i) + " ";
  long_text += "\nlast line";
  struct Case {
    const char* app_name;
    const char* title;
    const char* shown;
  };
  // A given title wins. An empty title shows the application name. With both empty, the box shows
  // "Message".
  const Case cases[] = {{"Tavelon", "Critical", "Critical"}, {"Tavelon", "", "Tavelon"}, {"", "", "Message"}};
  for (const Case& c : cases) {
    AfxSetAppName(c.app_name);
    CMessageBoxDialog box(&m_host, long_text.c_str(), c.title, MB_OKCANCEL | MB_ICONASTERISK, 1234);
    EXPECT_EQ(box.GetHelp(), 1234u);
    EXPECT_EQ(Run(box, {Key(VK_RETURN)}), IDOK);
    EXPECT_EQ(g_seen.title, c.shown);
    EXPECT_EQ(g_seen.text, long_text);
    EXPECT_TRUE(g_seen.inside) << "a long message pushes the buttons down";
  }
}

TEST_F(MessageBoxDialogTest, AShortTextStillShowsTheWholeTitle) {
  // A short title and one longer than the text and buttons. In both cases the client area must be
  // wide enough for the whole title.
  for (const char* title : {"Congratulations", "A title much longer than the box's text and buttons"}) {
    CMessageBoxDialog box(&m_host, "Done", title, MB_OK, 0);
    EXPECT_EQ(Run(box, {Key(VK_RETURN)}), IDOK);
    EXPECT_EQ(g_seen.title, title);
    ASSERT_GT(g_seen.title_width, 0);
    EXPECT_GE(g_seen.client_width, g_seen.title_width) << title;
    EXPECT_TRUE(g_seen.inside);
  }
}

}  // namespace
}  // namespace kits_test
