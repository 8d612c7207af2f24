// Page_CardDistribution: the card-distribution page: loads a deal file and picks the range
// of deals, shows them in a deal viewer, and starts the operator's deal and print tools.
// It remembers the file and the range in the section "CardDistribution" and sends nothing
// to the machine.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/dealfiles/deal.h"
#include "app/viewer/deal_viewer.h"
#include "mfcctrls/controls/focus_edit_ctrl.h"
#include "mfcctrls/dialogs/genericchilddialog.h"

// The deal-file chooser's filter.
extern const char kDealFileFilter[];

class Page_CardDistribution : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_CardDistribution)

 public:
  explicit Page_CardDistribution(CString name);
  ~Page_CardDistribution() override;

  UINT GetDialogID() const override;

  // Reads the file into the page's deals and the viewer and fits the range to it. FALSE
  // when the file cannot be read or has the wrong form: no deals, "Format error in file"
  // and the number fields disabled.
  BOOL LoadFile(CString path);
  // The viewer's texts and deal for the current deal of the range ("--" without a range).
  void UpdateDealInfo();
  // Loads path as a choice with "Load file" does: at once while the page is shown,
  // otherwise when it is shown next, in place of the remembered file.
  void OpenFile(const CString& path);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnLoadFile();
  LRESULT OnSpinRight(WPARAM wParam, LPARAM lParam);
  LRESULT OnSpinLeft(WPARAM wParam, LPARAM lParam);
  void OnChangeNumberOfDeals();
  void OnChangeStartDeal();
  void OnDealTool();
  void OnPrintTool();

  DECLARE_MESSAGE_MAP()

  UINT m_CurrentDeal = 1;  // 1-based within the range
  std::unique_ptr<CDealViewer> m_pDealViewer;
  CEdit m_FileName;
  CStatic m_FileInfo;
  CFocusEditCtrl m_NumberOfDealsEdit;
  CFocusEditCtrl m_StartDealEdit;
  std::vector<t_deal> m_Deals;
  int m_NumberOfDeals = -1;  // -1: not set
  int m_StartDeal = -1;      // 1-based; -1: not set

 private:
  // What a file chosen with "Load file" gets: the name in the field, a range to fit anew.
  void LoadChosenFile(const CString& path);
  // Marks a range field as refused: light red, with the focus.
  static void RefuseField(CFocusEditCtrl& field);
  // Starts the tool whose path the parameters page keeps under that entry.
  void RunTool(const char* entry);

  std::optional<CString> m_FileToOpen;  // loaded at the next show
};
