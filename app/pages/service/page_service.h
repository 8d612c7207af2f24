// Page_Service: the service page: the machine's counters and its exercise.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_Service : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Service)

 public:
  explicit Page_Service(CString name);
  ~Page_Service() override;

  UINT GetDialogID() const override;

  // How long the pocket arms exercise before they are stopped.
  static constexpr DWORD kExerciseMs = 3000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnTurnRoller();
  void OnExercise();

  CStatic m_LifeCount;
  CStatic m_ServiceCount;

  DECLARE_MESSAGE_MAP()
};
