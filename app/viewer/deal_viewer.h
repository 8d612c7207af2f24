// CDealViewer: one deal shown as four hands around a table, with centre texts set by its
// host and a spin control. The viewer does not step through the deals itself: each spin
// step is sent to the host as one of two registered messages, and the host decides.
#pragma once

#include <vector>

#include "app/dealfiles/deal.h"
#include "mfcctrls/controls/color_static.h"
#include "mfcctrls/controls/fitting_fonts.h"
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

  // Always TRUE. Shows the first deal (when visible); the spin works only with deals.
  BOOL LoadDeals(const std::vector<t_deal>& deals);
  void SetCurrentDeal(int deal);  // 1-based
  int GetCurrentDeal() const;     // 0-based
  // Takes effect at the next drawing.
  void SetDealVisible(BOOL visible);
  void EnableSpin(BOOL enable);
  // Each text on one line, in the largest size that shows it whole.
  void SetTexts(const CString& dealText, const CString& copyText, const CString& offsetText, const CString& title);
  // Draws the current deal, or "--" on every line when there is none to show.
  void ShowDeal();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnDeltaposSpin(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()

  std::vector<t_deal> m_Deals;
  int m_CurrentDeal = 0;
  BOOL m_DealVisible = FALSE;
  // Four per hand, North, East, South, West; within a hand spades, hearts, diamonds, clubs.
  CColorStatic m_SuitLines[kHands * 4];
  CSpinButtonCtrl m_Spin;
  CFittingFonts m_CentreFonts;

 private:
  void SetLine(int hand, int suit, const CString& text, bool shown);
};
