/*
 * Shows and stores the operator's dealing parameters and tool paths in the "Parameters" section.
 * Showing the page reads the tool paths, then either loads the stored choices or, when none are
 * stored, sets the defaults and stores them at once. Hiding it pulls the controls into the members
 * and writes everything back. The three lists are filled once at init, and their item order is
 * what the stored indices mean. Apart from loading, the tool paths change only through the file
 * dialog.
 */
#include "app/pages/parameters/page_parameters.h"

#include <optional>

#include "app/pages/parameters/file_choice.h"
#include "app/pages/parameters/parameters_section.h"
#include "app/resources/resource.h"
#include "common/log/log.h"

IMPLEMENT_DYNAMIC(Page_Parameters, CZvGenericChildDialog)

const char kToolFileFilter[] = "Executable files (*.exe)|*.exe|All files (*)|*||";

BEGIN_MESSAGE_MAP(Page_Parameters, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_PARAM_USE_DEFAULTS, &Page_Parameters::OnUseDefaults)
  ON_BN_CLICKED(IDC_PARAM_SETUP_DEAL_TOOL, &Page_Parameters::OnSetupDealTool)
  ON_BN_CLICKED(IDC_PARAM_SETUP_PRINT_TOOL, &Page_Parameters::OnSetupPrintTool)
END_MESSAGE_MAP()

Page_Parameters::Page_Parameters(CString name) : CZvGenericChildDialog(name) { SetStatusBarEnabled(FALSE); }

Page_Parameters::~Page_Parameters() = default;

UINT Page_Parameters::GetDialogID() const { return IDD_PAGE_PARAMETERS; }

void Page_Parameters::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  // The check boxes move between the controls and these int members in whichever direction
  // UpdateData is called; the tool fields are bound as controls only, so text typed into them is
  // never read back.
  DDX_Check(pDX, IDC_PARAM_STOPCARD, m_UseStopcard);
  DDX_Check(pDX, IDC_PARAM_BUTTON_START, m_ButtonStart);
  DDX_Check(pDX, IDC_PARAM_TRAY_START, m_TrayStart);
  DDX_Check(pDX, IDC_PARAM_DEAL_VISIBLE, m_DealVisible);
  DDX_Check(pDX, IDC_PARAM_JUST_DEALT_VISIBLE, m_JustDealtVisible);
  DDX_Control(pDX, IDC_PARAM_PRINT_TOOL, m_PrintToolEdit);
  DDX_Control(pDX, IDC_PARAM_DEAL_TOOL, m_DealToolEdit);
}

BOOL Page_Parameters::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  m_CardBarcode.SubclassDlgItem(IDC_PARAM_CARD_BARCODE, this);
  m_SortOrder.SubclassDlgItem(IDC_PARAM_SORT_ORDER, this);
  m_DealOrder.SubclassDlgItem(IDC_PARAM_DEAL_ORDER, this);
  LOG_D("#1 on init\n");
  // Item positions are the stored values, so inserting, removing or reordering items changes what
  // every stored index selects.
  m_CardBarcode.InsertString(0, "7_BAR");
  m_CardBarcode.InsertString(1, "5_BAR");
  m_DealOrder.InsertString(0, "D1,D1,D1....D2,D2,D2");
  m_DealOrder.InsertString(1, "D1,D2,D3....D1,D2,D3");
  m_SortOrder.InsertString(0, "NESW");
  m_SortOrder.InsertString(1, "NEWS");
  m_SortOrder.InsertString(2, "SWEN");
  return TRUE;
}

BOOL Page_Parameters::SetDefaults() {
  m_CardBarcode.SetCurSel(0);
  m_DealOrder.SetCurSel(0);
  m_SortOrder.SetCurSel(0);
  m_UseStopcard = 0;
  m_ButtonStart = 1;
  m_TrayStart = 1;
  m_DealVisible = 1;
  m_JustDealtVisible = 1;
  // Pushes the members into the check boxes; the lists were already set directly above.
  UpdateData(FALSE);
  return TRUE;
}

void Page_Parameters::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  if (bShow) {
    // The paths first: the defaults leave them as stored, and storing them below must not
    // write a fresh page's empty strings over the operator's tools.
    LoadToolPaths();
    // Stored settings are only loaded: returning here skips the store below, so a show never
    // writes back what it has just read.
    if (static_cast<int>(m_Profile.GetProfileInt(kParametersSection, kCardBarcodeEntry, -1)) != -1) {
      LoadChoices();
      return;
    }
    // Nothing stored yet: the defaults are stored at once, so the section exists from now on.
    SetDefaults();
    Invalidate();
  }
  // Reached on the first show, after the defaults have been set, and on every hide.
  StoreSettings();
}

void Page_Parameters::LoadChoices() {
  // An entry missing from the section reads as 0, which means the first item or an unchecked box.
  auto read = [this](const char* entry) { return static_cast<int>(m_Profile.GetProfileInt(kParametersSection, entry, 0)); };
  m_CardBarcode.SetCurSel(read(kCardBarcodeEntry));
  m_DealOrder.SetCurSel(read(kDealOrderEntry));
  m_SortOrder.SetCurSel(read(kSortOrderEntry));
  m_UseStopcard = read(kStopcardEntry);
  m_ButtonStart = read(kButtonStartEntry);
  m_TrayStart = read(kTrayStartEntry);
  m_DealVisible = read(kDealVisibleEntry);
  m_JustDealtVisible = read(kJustDealtVisibleEntry);
  UpdateData(FALSE);
}

void Page_Parameters::LoadToolPaths() {
  m_DealTool = m_Profile.GetProfileString(kParametersSection, kDealToolEntry, "");
  m_PrintTool = m_Profile.GetProfileString(kParametersSection, kPrintToolEntry, "");
  m_DealToolEdit.SetWindowText(m_DealTool);
  m_PrintToolEdit.SetWindowText(m_PrintTool);
}

void Page_Parameters::StoreSettings() {
  // Pulls the check boxes into the members first; without this, clicks made since the page was
  // shown would not be stored.
  UpdateData(TRUE);
  m_Profile.WriteProfileInt(kParametersSection, kCardBarcodeEntry, m_CardBarcode.GetCurSel());
  m_Profile.WriteProfileInt(kParametersSection, kDealOrderEntry, m_DealOrder.GetCurSel());
  m_Profile.WriteProfileInt(kParametersSection, kSortOrderEntry, m_SortOrder.GetCurSel());
  m_Profile.WriteProfileInt(kParametersSection, kStopcardEntry, m_UseStopcard);
  m_Profile.WriteProfileInt(kParametersSection, kButtonStartEntry, m_ButtonStart);
  m_Profile.WriteProfileInt(kParametersSection, kTrayStartEntry, m_TrayStart);
  m_Profile.WriteProfileInt(kParametersSection, kDealVisibleEntry, m_DealVisible);
  m_Profile.WriteProfileInt(kParametersSection, kJustDealtVisibleEntry, m_JustDealtVisible);
  // The paths as last chosen through the file dialogs, not what was typed into the fields.
  m_Profile.WriteProfileString(kParametersSection, kDealToolEntry, m_DealTool);
  m_Profile.WriteProfileString(kParametersSection, kPrintToolEntry, m_PrintTool);
}

void Page_Parameters::OnUseDefaults() {
  // Only OK applies the defaults; they are shown now but not stored until the page is hidden.
  if (MessageBox("Are you sure ?", "Please confirm", MB_OKCANCEL) != IDOK) return;
  SetDefaults();
  Invalidate();
}

void Page_Parameters::OnSetupDealTool() { ChooseTool(m_DealTool, m_DealToolEdit); }

void Page_Parameters::OnSetupPrintTool() { ChooseTool(m_PrintTool, m_PrintToolEdit); }

void Page_Parameters::ChooseTool(CString& path, CFocusEditCtrl& field) {
  // A chosen path is stored only when the page is next hidden.
  std::optional<CString> chosen = ChooseFileToOpen(kToolFileFilter, this);
  if (!chosen) return;
  path = *chosen;
  field.SetWindowText(path);
}
