// Shared by the header control tests: a parent window that records every notification
// the header sends (with a copy of its item record) and answers per code, and a header
// child laid over its top.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/comctl/header_control.h"
#include "platform/comctl/image_list.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace header_test {

constexpr int kHeaderId = 7;

struct Notice {
  UINT code;
  int item;
  int button;
  bool has_item;
  HDITEMA record;  // a copy of *pitem when there was one
};

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A header over the parent's top, 400 x 24.
  HWND MakeHeader(DWORD style);
  int Insert(int index, int width, const char* text, int order = -1);
  int WidthOf(int item);
  std::vector<int> Order();
  std::vector<UINT> Codes() const;
  std::vector<Notice> Of(UINT code) const;
  POINT Screen(int x, int y) const;
  // Mouse through the headless input path, handled before returning.
  void Down(int x, int y = 10);
  void Move(int x, int y = 10);
  void Up(int x, int y = 10);
  void DoubleClick(int x, int y = 10);

  HWND parent = nullptr;
  HWND header = nullptr;
};

// What the parent answers to a notification code (0 when not set) and what it saw.
std::map<UINT, LRESULT>& Answers();
std::vector<Notice>& Notices();
std::vector<DRAWITEMSTRUCT>& Draws();

}  // namespace header_test
