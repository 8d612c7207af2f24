// Shared by the report list tests: a headless host dialog that records the WM_REPORT_*
// messages it gets and answers the edit request as the test says, a report list in it,
// and mouse and key input through the real routing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrls/reportctrl/report_ctrl.h"
#include "platform/afx/afxwin.h"

namespace report_test {

constexpr WORD kHostTemplate = 720;
constexpr UINT kListId = 1401;

struct ReportMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class Host : public CDialog {
 public:
  std::vector<ReportMessage> messages;
  LRESULT edit_answer = 1;  // the answer to WM_REPORT_EDITREQUEST

  std::vector<ReportMessage> Of(UINT message) const;

 protected:
  LRESULT OnReport(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Pump();
  // Defines "Name,120;Value,60,2;Date" and adds the rows' texts (one vector per row).
  void Fill(const std::vector<std::vector<std::string>>& rows);
  std::vector<std::string> Column(int column);
  // Mouse on a cell's middle (column 0: its label), on a row's check box, on a header item.
  void ClickCell(int row, int column);
  void ClickCheckBox(int row);
  void ClickHeader(int column);
  void Key(UINT vk);

  Host host;
  CReportCtrl list;
};

}  // namespace report_test
