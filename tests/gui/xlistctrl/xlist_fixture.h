// Shared by the extended-list tests: the headless display, a host dialog that records the
// registered messages the list sends it (and counts Enter and Esc reaching it) and answers
// them from a script, and a list of three columns in it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "mfcctrls/xlistctrl/xlistctrl.h"
#include "platform/afx/afxwin.h"

namespace xlist_test {

constexpr WORD kHostTemplate = 720;
constexpr UINT kListId = 1401;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The spy parent: every registered list message is recorded; answers come from `answers`
// (0 when none is set).
class Host : public CDialog {
 public:
  std::vector<Received> received;
  std::map<UINT, LRESULT> answers;
  int oks = 0;
  int cancels = 0;

  std::vector<Received> Of(UINT message) const;

 protected:
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
  LRESULT Record(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCheckClicked(WPARAM w, LPARAM l);
  LRESULT OnItemSelected(WPARAM w, LPARAM l);
  LRESULT OnItemSelecting(WPARAM w, LPARAM l);
  LRESULT OnItemUnselected(WPARAM w, LPARAM l);
  LRESULT OnItemUnselecting(WPARAM w, LPARAM l);
  LRESULT OnColumnWidth(WPARAM w, LPARAM l);
  LRESULT OnSorted(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()
};

class XListTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes `list` with columns "Name", "Size", "Kind" (80 pixels each) and the rows given.
  void MakeList(const std::vector<const char*>& rows, DWORD ex_style = LVS_EX_FULLROWSELECT);
  static void Pump();
  // Lets the clock run through the list's timers.
  static void RunTimers(unsigned ms);
  // The screen point at the middle of a cell, or `dx` pixels from its right edge.
  POINT CellPoint(int item, int column, int dx_from_right = -1);
  POINT HeaderPoint(int column);
  void ClickCell(int item, int column, int dx_from_right = -1);

  Host host;
  CXListCtrl list;
};

}  // namespace xlist_test
