// Page_Parameters: the parameters page: how the machine deals and the user's tools. It
// shows the section "Parameters" when it is shown and stores it when it is hidden; it
// sends nothing to the machine.
#pragma once

#include "mfcctrls/controls/focus_edit_ctrl.h"
#include "mfcctrls/controls/radio_list_box.h"
#include "mfcctrls/dialogs/genericchilddialog.h"

// The tools' file filter. Linux programs seldom end in ".exe", so any file may be chosen too.
extern const char kToolFileFilter[];

class Page_Parameters : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Parameters)

 public:
  explicit Page_Parameters(CString name);
  ~Page_Parameters() override;

  UINT GetDialogID() const override;

  // Every list to its first item, the stop card off and the other four boxes on; the tool
  // paths stay. Always TRUE.
  BOOL SetDefaults();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnUseDefaults();
  void OnSetupDealTool();
  void OnSetupPrintTool();

  DECLARE_MESSAGE_MAP()

  CRadioListBox m_CardBarcode;
  CRadioListBox m_SortOrder;
  CRadioListBox m_DealOrder;
  int m_UseStopcard = 0;
  int m_ButtonStart = 0;
  int m_TrayStart = 0;
  int m_DealVisible = 0;
  int m_JustDealtVisible = 0;
  CString m_DealTool;
  CString m_PrintTool;
  CFocusEditCtrl m_PrintToolEdit;
  CFocusEditCtrl m_DealToolEdit;

 private:
  // The lists and boxes as stored.
  void LoadChoices();
  // The tool paths as stored, into the members and their fields.
  void LoadToolPaths();
  void StoreSettings();
  // Only a path chosen with OK replaces the tool's path and its field.
  void ChooseTool(CString& path, CFocusEditCtrl& field);
};
