// Shared by the extended header and drop-down tests: the headless display, a popup parent
// that records what its children send it (WM_NOTIFY and the registered messages) and
// serves a sort stack, and a header with columns and records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mfcctrls/xlistctrl/xheaderctrl.h"
#include "platform/afx/afxwin.h"
#include "support/log_capture.h"

namespace xheader_test {

// What the spy parent received.
struct Received {
  UINT message;
  UINT code;  // WM_NOTIFY: the notification code
  int item;   // WM_NOTIFY: NMHEADER.iItem
};

class SpyParent : public CWnd, public CXHeaderSortSource {
 public:
  BOOL Create(const RECT& rect);
  const std::vector<t_HeaderSortInfo>& GetHeaderSortStack() const override { return stack; }
  std::vector<t_HeaderSortInfo> stack;
  std::vector<Received> received;
  HFONT font = nullptr;  // answered to WM_GETFONT
  int Count(UINT message) const;
  int CountNotify(UINT code) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The header with its protected parts open to the tests.
class TestHeader : public CXHeaderCtrl {
 public:
  using CXHeaderCtrl::DrawCtrl;
  using CXHeaderCtrl::m_sizeImage;
  using CXHeaderCtrl::ReadOrder;
  // The font selected while each item's content was drawn.
  std::vector<HGDIOBJ> itemFonts;
  int DrawItem(CDC* pDC, CRect rect, LPHDITEM lphdi) override {
    itemFonts.push_back(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT));
    return CXHeaderCtrl::DrawItem(pDC, rect, lphdi);
  }
  using CXHeaderCtrl::DrawItem;
};

class XHeaderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 100;
  static constexpr int kHeaderHeight = 24;

  void SetUp() override;
  void TearDown() override;

  // A header of n columns 100 pixels wide, titled "C0".., each with its record.
  void MakeHeader(int n, bool records = true);
  std::vector<int> Order();
  std::vector<int> Widths();
  // A point of the header's client area on the screen.
  POINT Screen(int x, int y);
  static void Pump();

  test_support::LogCapture m_log;
  SpyParent m_parent;
  TestHeader m_header;
};

}  // namespace xheader_test
