// Shared by the window-system tests: the headless display, a window class that records
// every message it gets, and clean-up of windows, input and clock between tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace user_test {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// Every message a window of the "Recorder" class gets, in order.
std::vector<Seen>& Log();
// Messages of one kind in the log, optionally for one window.
std::vector<Seen> Of(UINT message, HWND hwnd = nullptr);
int Count(UINT message, HWND hwnd = nullptr);

// Handlers tests can plug into the recorder: return true to answer the message with
// `result` instead of DefWindowProc.
using Hook = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
void SetHook(Hook hook);

const char* RecorderClass();
HWND MakeTop(int x = 100, int y = 100, int width = 300, int height = 200, DWORD style = WS_POPUP | WS_VISIBLE);
HWND MakeChild(HWND parent, int id, int x, int y, int width, int height, DWORD style = WS_CHILD | WS_VISIBLE);

// Screen point of a client point of a window.
POINT ScreenOf(HWND hwnd, int x, int y);
// Clicks the middle of a window through the headless mouse and handles what follows.
void ClickOn(HWND hwnd);
// Presses a key (with held modifiers) through the headless keyboard and handles it.
void Press(UINT vk, std::vector<UINT> held = {});

// A dialog procedure that records what it gets (as the recorder window does) and answers
// through the hook; it ends the dialog with the id of IDOK / IDCANCEL commands.
INT_PTR RecordingDialogProc(HWND, UINT, WPARAM, LPARAM);
// A dialog from a template with that procedure, shown and active, parented or owned.
HWND MakeDialog(const platform::user::DialogTemplate& t, HWND parent = nullptr);
// A template with the usual dialog font and the given controls.
platform::user::DialogTemplate Template(std::vector<platform::user::DialogItem> items, DWORD style = 0);

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace user_test
