// CDealViewer: one deal shown as four hands around a table, with centre texts set by its
// host and a spin control. The viewer does not step through the deals itself: each spin
// step is sent to the host as one of two registered messages, and the host decides.
#pragma once

#include <vector>

#include "app/dealfiles/deal.h"
#include "mfcctrls/dialogs/genericchilddialog.h"

// The spin's two steps, sent to the parent with the viewer's window as wParam.
extern const UINT WM_DEALVIEWER_SPIN_RIGHT;
extern const UINT WM_DEALVIEWER_SPIN_LEFT;

class CDealViewer : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(CDealViewer)

 public:
  explicit CDealViewer(CString name);
  ~CDealViewer() override;

  UINT GetDialogID() const override;

  BOOL LoadDeals(const std::vector<t_deal>& deals);
  void SetCurrentDeal(int deal);  // 1-based
  int GetCurrentDeal() const;     // 0-based
  void SetDealVisible(BOOL visible);
  void EnableSpin(BOOL enable);
  void SetTexts(const CString& dealText, const CString& copyText, const CString& offsetText, const CString& title);
  void ShowDeal();

 protected:
  BOOL OnInitDialog() override;

  std::vector<t_deal> m_Deals;
  int m_CurrentDeal = 0;
  BOOL m_DealVisible = FALSE;
};
