// Shared by the list-view tests: a headless parent window that records the list's
// notifications (with copies of what they carried) and answers them through a hook, and a
// report list in it with helpers for columns, rows and input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/comctl/header_control.h"
#include "platform/comctl/list_view.h"
#include "platform/user/winuser.h"

namespace list_view_test {

// One notification as the parent saw it.
struct Notice {
  UINT code;
  int item;
  int sub_item;
  UINT old_state;
  UINT new_state;
  DWORD stage;  // NM_CUSTOMDRAW only
};

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A report list of the given size in the parent, with the given styles.
  HWND MakeList(DWORD style = 0, DWORD ex_style = 0, int width = 300, int height = 200);
  void AddColumn(const char* title, int width, int format = LVCFMT_LEFT);
  int AddRow(const char* text, LPARAM param = 0);
  void SetText(int item, int column, const char* text);
  std::string Text(int item, int column);
  UINT State(int item, UINT mask = 0xFFFFFFFFu);
  RECT SubRect(int item, int column, int code);
  // Clicks (or double clicks, or right clicks) a client point of the list, with modifiers.
  void Click(int x, int y, std::vector<UINT> held = {});
  void Press(UINT vk);

  std::vector<Notice> Of(UINT code) const;

 public:  // reached by the parent's window procedure
  // Answers for the parent: return true to answer a notification with *result.
  std::function<bool(const NMHDR&, LRESULT* result)> answer;

  HWND parent = nullptr;
  HWND list = nullptr;
  std::vector<Notice> notices;
};

LRESULT Send(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

}  // namespace list_view_test
