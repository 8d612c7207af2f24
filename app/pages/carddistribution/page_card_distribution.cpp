/*
 * Runs the card-distribution page: a deal file is read into m_Deals and the viewer, the start and
 * number fields pick a 1-based range within it, and spin messages step a current deal inside that
 * range. The file name and the range go to the "CardDistribution" profile section on each hide and
 * come back at the next show. A path queued by OpenFile in m_FileToOpen takes the remembered
 * file's place at that show. The two tool buttons launch programs whose paths the parameters
 * section holds.
 */
#include "app/pages/carddistribution/page_card_distribution.h"

#include <climits>
#include <optional>

#include "app/dealfiles/dealfiles.h"
#include "app/pages/carddistribution/deal_range.h"
#include "app/pages/parameters/file_choice.h"
#include "app/pages/parameters/parameters_section.h"
#include "app/resources/resource.h"
#include "common/fileutil/fileutil.h"
#include "common/log/log.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"

IMPLEMENT_DYNAMIC(Page_CardDistribution, CZvGenericChildDialog)

const char kDealFileFilter[] = "BRI files (*.bri)|*.bri|DUP files (*.dup)|*.dup||";

namespace {

constexpr const char* kSection = "CardDistribution";
constexpr const char* kFilenameEntry = "Filename";
constexpr const char* kStartDealEntry = "StartDeal";
constexpr const char* kNumberOfDealEntry = "NumberOfDeal";

// Focus background of a range field whose value was accepted; kRefusedColour marks one that was
// refused and given the focus back.
constexpr COLORREF kAcceptedColour = 0xFFFFFF;
constexpr COLORREF kRefusedColour = 0xC0C0FF;  // light red

}  // namespace

BEGIN_MESSAGE_MAP(Page_CardDistribution, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_CARDS_LOAD_FILE, &Page_CardDistribution::OnLoadFile)
  ON_REGISTERED_MESSAGE(WM_DEALVIEWER_SPIN_RIGHT, &Page_CardDistribution::OnSpinRight)
  ON_REGISTERED_MESSAGE(WM_DEALVIEWER_SPIN_LEFT, &Page_CardDistribution::OnSpinLeft)
  ON_EN_CHANGE(IDC_CARDS_NUMBER_OF_DEALS, &Page_CardDistribution::OnChangeNumberOfDeals)
  ON_EN_CHANGE(IDC_CARDS_START_DEAL, &Page_CardDistribution::OnChangeStartDeal)
  ON_BN_CLICKED(IDC_CARDS_DEAL_TOOL, &Page_CardDistribution::OnDealTool)
  ON_BN_CLICKED(IDC_CARDS_PRINT_TOOL, &Page_CardDistribution::OnPrintTool)
END_MESSAGE_MAP()

Page_CardDistribution::Page_CardDistribution(CString name) : CZvGenericChildDialog(name) {
  SetStatusBarEnabled(FALSE);
}

Page_CardDistribution::~Page_CardDistribution() = default;

UINT Page_CardDistribution::GetDialogID() const { return IDD_PAGE_CARD_DISTRIBUTION; }

void Page_CardDistribution::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CARDS_FILE_NAME, m_FileName);
  DDX_Control(pDX, IDC_CARDS_FILE_INFO, m_FileInfo);
  DDX_Control(pDX, IDC_CARDS_NUMBER_OF_DEALS, m_NumberOfDealsEdit);
  DDX_Control(pDX, IDC_CARDS_START_DEAL, m_StartDealEdit);
}

BOOL Page_CardDistribution::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  m_pDealViewer = std::make_unique<CDealViewer>("DealViewer");
  m_pDealViewer->Create(this, IDC_CARDS_VIEWER_PLACEHOLDER, 0, &g_ChildMargins);
  m_pDealViewer->ShowWindow(SW_SHOW);
  m_pDealViewer->SetTexts("--", "--", "--", "");
  // Both range fields take digits only, at most three, so a typed value is at most 999; an empty
  // field reads as -1.
  for (CFocusEditCtrl* field : {&m_NumberOfDealsEdit, &m_StartDealEdit}) {
    field->SetIncludeMask("0123456789");
    field->SetMaxLength(3);
  }
  return TRUE;
}

void Page_CardDistribution::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  if (bShow) {
    // Read on every show, so a change made on the parameters page shows at once.
    m_pDealViewer->SetDealVisible(m_Profile.GetProfileInt(kParametersSection, kDealVisibleEntry, 0) != 0);
    if (m_FileToOpen) {
      // Copied before the reset, which destroys the string the optional holds.
      const CString path = *m_FileToOpen;
      m_FileToOpen.reset();
      LoadChosenFile(path);
      // The queued path replaces the remembered file and its range for this show.
      return;
    }
    LOG_D("Loading last filename\n");
    CString name = m_Profile.GetProfileString(kSection, kFilenameEntry, "");
    // Nothing remembered: the viewer is emptied and the range fields are left untouched.
    if (name.IsEmpty()) {
      LOG_W("Recent load problem\n");
      m_FileName.SetWindowText("");
      m_pDealViewer->LoadDeals({});
      return;
    }
    m_FileName.SetWindowText(name);
    // The saved range is set before LoadFile so that LoadFile can keep it when it fits the file; a
    // missing entry reads as -1, not set.
    m_StartDeal = static_cast<int>(m_Profile.GetProfileInt(kSection, kStartDealEntry, -1));
    m_NumberOfDeals = static_cast<int>(m_Profile.GetProfileInt(kSection, kNumberOfDealEntry, -1));
    if (!LoadFile(name)) {
      LOG_W("Load problem\n");
      m_FileName.SetWindowText("");
      MessageBox("Could not load data from file", "Error", MB_OK);
    } else {
      LOG_I("File %s loaded\n", static_cast<LPCTSTR>(name));
    }
    return;
  }
  // Hiding: the name field and the text of the range fields are saved, not the members. An empty
  // field is stored as -1, so at the next show RangeFits refuses it and the whole file becomes the
  // range.
  CString name;
  m_FileName.GetWindowText(name);
  LOG_D("Saving last filename %s\n", static_cast<LPCTSTR>(name));
  m_Profile.WriteProfileString(kSection, kFilenameEntry, name);
  CString text;
  m_NumberOfDealsEdit.GetWindowText(text);
  m_NumberOfDeals = ReadDealNumber(text);
  if (m_NumberOfDeals < 0) LOG_W(" Illigal number in deals\n");
  m_StartDealEdit.GetWindowText(text);
  m_StartDeal = ReadDealNumber(text);
  if (m_StartDeal < 0) LOG_W(" Illigal number in startdeals\n");
  m_Profile.WriteProfileInt(kSection, kStartDealEntry, m_StartDeal);
  m_Profile.WriteProfileInt(kSection, kNumberOfDealEntry, m_NumberOfDeals);
}

void Page_CardDistribution::OnLoadFile() {
  // Without a chosen path nothing changes.
  std::optional<CString> chosen = ChooseFileToOpen(kDealFileFilter, this);
  if (chosen) LoadChosenFile(*chosen);
}

void Page_CardDistribution::OpenFile(const CString& path) {
  // Before the window exists, or while it is hidden, the path waits for the next show.
  if (GetSafeHwnd() && (GetStyle() & WS_VISIBLE)) {
    // Dropped so that a path queued earlier does not load again at the next show.
    m_FileToOpen.reset();
    LoadChosenFile(path);
  } else {
    m_FileToOpen = path;
  }
}

void Page_CardDistribution::LoadChosenFile(const CString& path) {
  m_FileName.SetWindowText(path);
  // Both are -1 so that RangeFits fails and LoadFile makes the whole new file the range.
  m_StartDeal = -1;
  m_NumberOfDeals = -1;
  // The information text tells how the load went.
  LoadFile(path);
}

BOOL Page_CardDistribution::LoadFile(CString path) {
  // Cleared first, with the fields disabled, so a failed read leaves no deals of an earlier file
  // and no range to edit.
  m_Deals.clear();
  m_CurrentDeal = 1;
  UpdateDealInfo();
  m_NumberOfDealsEdit.EnableWindow(FALSE);
  m_StartDealEdit.EnableWindow(FALSE);
  if (!ReadDealFile(path, &m_Deals)) {
    LOG_W("Error reading deals\n");
    m_Deals.clear();
    m_FileInfo.SetWindowText("Format error in file");
    m_pDealViewer->LoadDeals(m_Deals);
    return FALSE;
  }
  m_pDealViewer->LoadDeals(m_Deals);
  CString info;
  info.Format("File contains %u deals", static_cast<unsigned>(m_Deals.size()));
  m_FileInfo.SetWindowText(info);
  m_NumberOfDealsEdit.EnableWindow(TRUE);
  m_StartDealEdit.EnableWindow(TRUE);
  // E.g. a remembered start of 10 and number of 5 with a 12-deal file would end at deal 14, beyond
  // the file, so the range becomes 1 to 12.
  if (!RangeFits(m_StartDeal, m_NumberOfDeals, m_Deals.size())) {
    m_StartDeal = 1;
    m_NumberOfDeals = static_cast<int>(m_Deals.size());
    LOG_D("Defaulting indexes start %i of %i\n", m_StartDeal, m_NumberOfDeals);
  }
  // Each text runs its field's change handler, the start deal first.
  CString number;
  // Each handler checks its own field against the other member, which already holds the fitted
  // range, so neither refuses it; both also reset the current deal to 1.
  number.Format("%i", m_StartDeal);
  m_StartDealEdit.SetWindowText(number);
  number.Format("%i", m_NumberOfDeals);
  m_NumberOfDealsEdit.SetWindowText(number);
  UpdateDealInfo();
  return TRUE;
}

void Page_CardDistribution::OnChangeStartDeal() {
  // Any edit of the range starts the viewer again at the range's first deal.
  m_CurrentDeal = 1;
  LOG_D("Deal start change\n");
  // With no file loaded there is nothing to check against, and the field text is not read.
  if (m_Deals.empty()) {
    LOG_D("\tNo Deals loaded\n");
    return;
  }
  m_StartDealEdit.SetFocusBkColor(kAcceptedColour);
  CString text;
  m_StartDealEdit.GetWindowText(text);
  m_StartDeal = ReadDealNumber(text);
  // E.g. 10 deals, number 4, start 8: the range would end at deal 11, so it is refused, and
  // m_StartDeal keeps the 8.
  if (RangeEndsBeyond(m_StartDeal, m_NumberOfDeals, m_Deals.size())) {
    MessageBox("Deal start is too big ", "Error", MB_OK);
    RefuseField(m_StartDealEdit);
    return;
  }
  LOG_D("\tDeal start change done\n");
  UpdateDealInfo();
}

void Page_CardDistribution::OnChangeNumberOfDeals() {
  m_CurrentDeal = 1;
  LOG_D("Deal number change\n");
  // There is no empty-file return here: with no deals loaded, any count above 0 is refused.
  m_NumberOfDealsEdit.SetFocusBkColor(kAcceptedColour);
  CString text;
  m_NumberOfDealsEdit.GetWindowText(text);
  m_NumberOfDeals = ReadDealNumber(text);
  // Widened so that the int and the size_t compare as numbers; an empty field (-1) passes on to
  // the range check.
  if (static_cast<long long>(m_NumberOfDeals) > static_cast<long long>(m_Deals.size())) {
    LOG_W("More deals specified than found in file\n");
    MessageBox("More deals specified than found in file", "Error", MB_OK);
    RefuseField(m_NumberOfDealsEdit);
    return;
  }
  // The whole range must lie within the file, not only the number of deals.
  if (RangeEndsBeyond(m_StartDeal, m_NumberOfDeals, m_Deals.size())) {
    MessageBox("Deal start is too big ", "Error", MB_OK);
    RefuseField(m_NumberOfDealsEdit);
    return;
  }
  LOG_D("\tDeal number change done\n");
  UpdateDealInfo();
}

void Page_CardDistribution::RefuseField(CFocusEditCtrl& field) {
  field.SetFocusBkColor(kRefusedColour);
  field.SetFocus();
}

void Page_CardDistribution::UpdateDealInfo() {
  // The viewer exists only from OnInitDialog on; earlier calls do nothing.
  if (!m_pDealViewer) return;
  CString deal = "--";
  CString of = "--";
  CString range = "--";
  // Either value unset, or 0, shows "--" and no deal.
  if (m_NumberOfDeals < 1 || m_StartDeal < 1) {
    m_pDealViewer->SetCurrentDeal(-1);
  } else {
    // E.g. start 3, number 4, current deal 2: the range reads "(3-6)" and the viewer shows deal 4
    // of the file.
    const long long last = static_cast<long long>(m_StartDeal) + m_NumberOfDeals - 1;
    deal.Format("Deal # %u", m_CurrentDeal);
    of.Format("of %u", static_cast<unsigned>(m_NumberOfDeals));
    range.Format("(%u-%llu)", static_cast<unsigned>(m_StartDeal), static_cast<unsigned long long>(last));
    const long long shown = static_cast<long long>(m_StartDeal) + m_CurrentDeal - 1;
    m_pDealViewer->SetCurrentDeal(shown > INT_MAX ? INT_MAX : static_cast<int>(shown));
  }
  m_pDealViewer->SetTexts(deal, of, range, "");
}

LRESULT Page_CardDistribution::OnSpinRight(WPARAM, LPARAM) {
  LOG_D("Page 2 Spin right\n");
  // Widened so that an unset count (-1) is not turned into a large unsigned value; with -1 the
  // current deal does not move.
  if (static_cast<long long>(m_CurrentDeal) < m_NumberOfDeals) ++m_CurrentDeal;
  UpdateDealInfo();
  return TRUE;
}

LRESULT Page_CardDistribution::OnSpinLeft(WPARAM, LPARAM) {
  LOG_D("Page 2 Spin left\n");
  if (m_CurrentDeal > 1) --m_CurrentDeal;
  UpdateDealInfo();
  return TRUE;
}

void Page_CardDistribution::OnDealTool() { RunTool(kDealToolEntry); }

void Page_CardDistribution::OnPrintTool() { RunTool(kPrintToolEntry); }

void Page_CardDistribution::RunTool(const char* entry) {
  CString path = m_Profile.GetProfileString(kParametersSection, entry, "");
  // No tool is set on the parameters page: nothing happens, and no message is shown.
  if (path.IsEmpty()) return;
  if (!FileExists(path)) {
    LOG_W("Tool %s not found\n", static_cast<LPCTSTR>(path));
    MessageBox("Tool not found", "Error", MB_OK);
    return;
  }
  STARTUPINFOA startup;
  // The tool starts with this process's own startup information.
  GetStartupInfoA(&startup);
  PROCESS_INFORMATION process{};
  // A writable, empty command line, so the tool gets no arguments.
  char no_arguments[] = "";
  if (!CreateProcessA(path, no_arguments, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process)) {
    LOG_W("Error launching tool %s (error %u)\n", static_cast<LPCTSTR>(path), GetLastError());
    MessageBox("Error launching Tool ", "Error", MB_OK);
    return;
  }
  // The page does not wait for the tool.
  CloseHandle(process.hProcess);
  // Closing the handles leaves the tool running; if they were kept, each launch would hold two
  // handles in this process.
  CloseHandle(process.hThread);
}
