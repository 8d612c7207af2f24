// Shared by the deal viewer's tests: a viewer hosted over the host dialog's placeholder,
// the spin messages the host receives, and the look of each suit line.
#pragma once

#include <cstdint>
#include <vector>

#include "app/viewer/deal_viewer.h"
#include "support/page_test_host.h"

namespace viewer_test {

// North holds the given 13 codes in that order and the other hands the rest in order, so
// by default each hand is one suit: North spades, East hearts, South diamonds, West clubs.
t_deal OrderedDeal(std::vector<BYTE> north = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});

struct SpinMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ViewerTest : public page_test::PageTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The text of the line of a hand (0 North .. 3 West) and suit (0 spades .. 3 clubs).
  CString Line(int hand, int suit);
  COLORREF TextColour(int hand, int suit);
  // A click on the spin's right (or left) half.
  void ClickSpin(bool right);

  CDealViewer* m_viewer = nullptr;
  static std::vector<SpinMessage> s_spins;

 private:
  static LRESULT RecordSpins(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static WNDPROC s_host_proc;
};

}  // namespace viewer_test
