#include "app/viewer/deal_viewer.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(CDealViewer, CZvGenericChildDialog)

const UINT WM_DEALVIEWER_SPIN_RIGHT = ::RegisterWindowMessageA("{FA64A90B-F367-410c-85B5-EBDE2BAF525B}");
const UINT WM_DEALVIEWER_SPIN_LEFT = ::RegisterWindowMessageA("{BBFFEF8A-1916-4663-ADBE-0CBDCA7EBC6D}");

CDealViewer::CDealViewer(CString name) : CZvGenericChildDialog(name) {}

CDealViewer::~CDealViewer() = default;

UINT CDealViewer::GetDialogID() const { return IDD_DEAL_VIEWER; }

BOOL CDealViewer::OnInitDialog() { return CZvGenericChildDialog::OnInitDialog(); }

BOOL CDealViewer::LoadDeals(const std::vector<t_deal>& deals) {
  m_Deals = deals;
  m_CurrentDeal = 0;
  return TRUE;
}

void CDealViewer::SetCurrentDeal(int deal) { m_CurrentDeal = deal - 1; }

int CDealViewer::GetCurrentDeal() const { return m_CurrentDeal; }

void CDealViewer::SetDealVisible(BOOL visible) { m_DealVisible = visible; }

void CDealViewer::EnableSpin(BOOL) {}

void CDealViewer::SetTexts(const CString&, const CString&, const CString&, const CString&) {}

void CDealViewer::ShowDeal() {}
