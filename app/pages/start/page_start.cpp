/*
 * Sets up the start page. The template supplies the three numbered step labels. On initialisation
 * the page writes kHint, text with bullet entities and line breaks, into the hint control bound by
 * data exchange.
 */
#include "app/pages/start/page_start.h"

#include "app/resources/resource.h"
#include "common/log/log.h"

IMPLEMENT_DYNAMIC(Page_Start, CZvGenericChildDialog)

namespace {

// Two bulleted paragraphs with an empty line between them, naming the navigation buttons.
constexpr char kHint[] =
    "&bull;Do you want to use same parameters as last session ? - just click \"Card Distribution\""
    " <BR><BR>&bull;Do you want to use same parameters and card distribution as last session - click \"Deal menu\"";

}  // namespace

// The start page turns off the status bar that the base dialog offers.
Page_Start::Page_Start(CString name) : CZvGenericChildDialog(name) { SetStatusBarEnabled(FALSE); }

Page_Start::~Page_Start() = default;

UINT Page_Start::GetDialogID() const { return IDD_PAGE_START; }

void Page_Start::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  // Binds m_Hint to the template's IDC_START_HINT label; OnInitDialog's SetWindowText writes
  // through this binding.
  DDX_Control(pDX, IDC_START_HINT, m_Hint);
}

BOOL Page_Start::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  LOG_T("#0 on init\n");
  m_Hint.SetWindowText(kHint);
  // TRUE asks the dialog to set the default focus.
  return TRUE;
}
