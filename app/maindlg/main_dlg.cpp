#include "app/maindlg/main_dlg.h"

#include <filesystem>

#include "app/automation/main_dlg_auto_proxy.h"
#include "app/pages/about/page_about.h"
#include "app/pages/carddistribution/page_card_distribution.h"
#include "app/pages/dealmenu/page_deal_menu.h"
#include "app/pages/parameters/page_parameters.h"
#include "app/pages/service/page_service.h"
#include "app/pages/split/page_split.h"
#include "app/pages/start/page_start.h"
#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "common/version/program_version.h"
#include "platform/user/window_system.h"

IMPLEMENT_DYNAMIC(CMainDlg, CStatusDialog)

const int CMainDlg::kNavButtonIds[CMainDlg::kNavButtons] = {
    IDC_MAIN_PARAMETERS, IDC_MAIN_CARD_DISTRIBUTION, IDC_MAIN_DEAL_MENU,
    IDC_MAIN_SPLIT,      IDC_MAIN_SERVICE,           IDC_MAIN_ABOUT,
};

namespace {

// Tooltips of the navigation buttons, in button order, in the tooltip's HTML subset. The
// second tip's closing mark is "<\B>" with a real backslash (hence "\\" below): the text
// goes to the tooltip unchanged, and the tooltip reads a backslash closing tag as "</B>".
const char* const kNavButtonTips[CMainDlg::kNavButtons] = {
    "Parameters", "Load <B>the distribution<\\B> file", "Deal the cards", "Split 2 deck of cards", "", "",
};

// The buttons that need a machine: "Deal menu", "Split", "Service menu".
const int kMachineButtonIds[] = {IDC_MAIN_DEAL_MENU, IDC_MAIN_SPLIT, IDC_MAIN_SERVICE};

// The pages that work the machine: switching away from one would stop its work (a sort
// no longer watched, the dealing position back at the first deal), so a handed-over deal
// file waits while one of them is shown.
bool WorksTheMachine(int page) {
  return page == CMainDlg::kPageDealMenu || page == CMainDlg::kPageSplit || page == CMainDlg::kPageService;
}

constexpr UINT kNavButtonType = FooButton::kCheckPush;
constexpr const char* kNavGroup = "abe";

CMainDlg::IdleDriver& Driver() {
  static CMainDlg::IdleDriver driver;
  return driver;
}

// The navigation buttons' 12-point font, made once for the life of the process.
CFont& NavButtonFont() {
  static const std::unique_ptr<CFont> font = [] {
    auto made = std::make_unique<CFont>();
    made->CreatePointFont(120, "Verdana", nullptr);
    return made;
  }();
  return *font;
}

template <class Page>
std::unique_ptr<CZvGenericChildDialog> MakePage(const char* name) {
  return std::make_unique<Page>(CString(name));
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainDlg, CStatusDialog)
  ON_MESSAGE(WM_KICKIDLE, &CMainDlg::OnKickIdle)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_SYSCOMMAND()
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_MAIN_PARAMETERS, &CMainDlg::OnParameters)
  ON_BN_CLICKED(IDC_MAIN_CARD_DISTRIBUTION, &CMainDlg::OnCardDistribution)
  ON_BN_CLICKED(IDC_MAIN_DEAL_MENU, &CMainDlg::OnDealMenu)
  ON_BN_CLICKED(IDC_MAIN_SPLIT, &CMainDlg::OnSplit)
  ON_BN_CLICKED(IDC_MAIN_SERVICE, &CMainDlg::OnServiceMenu)
  ON_BN_CLICKED(IDC_MAIN_ABOUT, &CMainDlg::OnAbout)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CWnd* pParent)
    : CStatusDialog(CMainDlg::IDD, pParent, "MainDialog"),
      m_InstanceChecker("Tavelon"),
      m_hIcon(::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {
  m_InstanceChecker.SetActivateHandler([this](HWND window, const std::string& commandLine, WPARAM) {
    CInstanceChecker::BringToFront(window);
    if (!commandLine.empty()) OnDealFileHandedOver(commandLine);
  });
}

CMainDlg::~CMainDlg() {
  // An automation object that outlives the dialog must not reach it any more.
  if (m_pAutoProxy) {
    m_pAutoProxy->m_pDialog = nullptr;
    m_pAutoProxy = nullptr;
  }
  m_Pages.clear();
}

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
  CStatusDialog::DoDataExchange(pDX);
  for (int i = 0; i < kNavButtons; ++i) DDX_Control(pDX, kNavButtonIds[i], m_NavButtons[i]);
}

BOOL CMainDlg::OnInitDialog() {
  LogSetThreadName("MainDlg");
  m_InstanceChecker.RegisterFirstInstance(this);

  CString title("Tavelon");
  title += GetProgramVersionString();
  SetWindowText(title);

  CStatusDialog::OnInitDialog();

  for (int i = 0; i < kNavButtons; ++i) SetToolTip(&m_NavButtons[i], kNavButtonTips[i]);
  EnableToolTips(TRUE);

  RegisterStatusBar();

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  CreatePages();

  for (FooButton& button : m_NavButtons) button.SetFont(&NavButtonFont(), TRUE);
  for (FooButton& button : m_NavButtons) {
    button.SetType(kNavButtonType);
    button.AddToGroup(kNavGroup);
  }

  SetTimer(kTimerId, kTimerPeriodMs, nullptr);
  UpdateControls();
  return FALSE;
}

void CMainDlg::CreatePages() {
  struct PageKind {
    int number;
    std::unique_ptr<CZvGenericChildDialog> (*make)(const char* name);
    const char* name;
  };
  static const PageKind kPages[] = {
      {kPageStart, &MakePage<Page_Start>, "StartPage"},
      {kPageParameters, &MakePage<Page_Parameters>, "Parameters"},
      {kPageCardDistribution, &MakePage<Page_CardDistribution>, "CardDistribution"},
      {kPageDealMenu, &MakePage<Page_DealMenu>, "DealMenu"},
      {kPageSplit, &MakePage<Page_Split>, "Split"},
      {kPageService, &MakePage<Page_Service>, "ServiceMenu"},
      {kPageAbout, &MakePage<Page_About>, "About"},
  };
  for (const PageKind& kind : kPages) {
    std::unique_ptr<CZvGenericChildDialog> page = kind.make(kind.name);
    page->Create(this, IDC_MAIN_PAGE_PLACEHOLDER, 0, &g_ChildMargins);
    if (page->GetSafeHwnd()) page->ShowWindow(kind.number == kPageStart ? SW_SHOW : SW_HIDE);
    m_Pages[kind.number] = std::move(page);
  }
}

CZvGenericChildDialog* CMainDlg::Page(int nPage) const {
  auto found = m_Pages.find(nPage);
  return found == m_Pages.end() ? nullptr : found->second.get();
}

void CMainDlg::ShowPage(int nPage) {
  LOG_D("Displaying %i\n", nPage);
  const HWND focus = ::GetFocus();
  bool focusInHiddenPage = false;
  // Hiding makes a visible page save its settings; a hidden one is not told again.
  for (auto& [number, page] : m_Pages) {
    if (number == nPage || !page->GetSafeHwnd()) continue;
    focusInHiddenPage = focusInHiddenPage || (focus && ::IsChild(page->GetSafeHwnd(), focus));
    page->ShowWindow(SW_HIDE);
  }
  CZvGenericChildDialog* shown = Page(nPage);
  if (shown && shown->GetSafeHwnd() && !shown->IsWindowVisible()) shown->ShowWindow(SW_SHOW);
  // The buttons check themselves only on a mouse release; whatever chose the page (a key,
  // the watch, a handed-over file), only its button looks pressed.
  for (int i = 0; i < kNavButtons; ++i)
    if (m_NavButtons[i].GetSafeHwnd()) m_NavButtons[i].SetCheck(nPage == i + kPageParameters);
  // A page hidden under the focus gave it up to this dialog; the shown page's button takes
  // it, where a key the operator meant for the hidden page does nothing.
  const int shownButton = nPage - kPageParameters;
  if (focusInHiddenPage && shownButton >= 0 && shownButton < kNavButtons && m_NavButtons[shownButton].GetSafeHwnd() &&
      m_NavButtons[shownButton].IsWindowEnabled())
    GotoDlgCtrl(&m_NavButtons[shownButton]);
  if (nPage == kPageCardDistribution) ForgetDealFileWaitText();
}

int CMainDlg::ShownPage() const {
  // The page's own style: the dialog itself may be hidden or minimised.
  for (const auto& [number, page] : m_Pages)
    if (page->GetSafeHwnd() && (page->GetStyle() & WS_VISIBLE)) return number;
  return kNoPage;
}

void CMainDlg::LockNavigation(BOOL bLock) {
  for (FooButton& button : m_NavButtons)
    if (button.GetSafeHwnd()) button.EnableWindow(!bLock);
  if (!bLock) EnableMachineButtons(g_pTerminal != nullptr);
}

void CMainDlg::UpdateControls() { LOG_T("Maindlg :: UpdateControls end"); }

void CMainDlg::RegisterStatusBar() {
  if (::IsWindow(m_StatusBar.GetSafeHwnd())) SetGlobalStatusBar(&m_StatusBar);
}

BOOL CMainDlg::CanExit() {
  if (!m_pAutoProxy) return TRUE;
  ShowWindow(SW_HIDE);
  return FALSE;
}

void CMainDlg::OpenDealFile(const std::string& path) { m_PendingDealFile = path; }

void CMainDlg::OnDealFileHandedOver(const std::string& path) {
  // Another process sent the text: it is the name of a file to load and nothing more.
  if (path.find('\0') != std::string::npos) {
    LOG_W("Handed-over deal file name holds a NUL character; not opened\n");
    return;
  }
  LOG_I("Deal file %s handed over by a second start\n", path.c_str());
  OpenDealFile(path);
}

void CMainDlg::OpenPendingDealFile() {
  if (!m_PendingDealFile) return;
  const std::string path = std::move(*m_PendingDealFile);
  m_PendingDealFile.reset();
  auto* page = dynamic_cast<Page_CardDistribution*>(Page(kPageCardDistribution));
  if (!page) return;
  if (WorksTheMachine(ShownPage())) {
    // The page is hidden: it keeps the file, the newest one handed over, for its next show.
    page->OpenFile(CString(path.c_str()));
    LOG_I("Deal file %s waits for the card-distribution page\n", path.c_str());
    m_DealFileWaitText.Format("Deal file %s waits for Card distribution",
                              std::filesystem::path(path).filename().string().c_str());
    SetStatusText(m_DealFileWaitText, 0);
    return;
  }
  LOG_I("Opening deal file %s\n", path.c_str());
  // Told before it is shown, so that it loads this file in place of the remembered one.
  page->OpenFile(CString(path.c_str()));
  ShowCardDistribution();
}

void CMainDlg::ForgetDealFileWaitText() {
  if (m_DealFileWaitText.IsEmpty()) return;
  // Only while the bar still says so: a page may have written over it since.
  if (::IsWindow(m_StatusBar.GetSafeHwnd()) && m_StatusBar.GetPaneText(0) == m_DealFileWaitText) SetStatusText("", 0);
  m_DealFileWaitText.Empty();
}

void CMainDlg::SetIdleDriver(IdleDriver driver) { Driver() = std::move(driver); }

LRESULT CMainDlg::OnKickIdle(WPARAM, LPARAM) {
  // Idle comes only in this dialog's own loop: the box or file dialog the close waited
  // for has been answered, and its answer applied.
  if (m_CloseWaiting) {
    CloseNow();
    return TRUE;
  }
  // Before the watch, whose first pass may show the card-distribution page as well.
  OpenPendingDealFile();
  TheMachineWatch().Pass(*this);
  if (Driver()) Driver()(*this);
  // Idle has nothing more to do until the watch's next pass: without a word, the loop would
  // wake the program every 40 ms for it.
  platform::user::DeferNextIdle(TheMachineWatch().MsUntilNextPass());
  return TRUE;
}

void CMainDlg::EnableMachineButtons(BOOL enable) {
  for (int id : kMachineButtonIds)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}

void CMainDlg::ShowCardDistribution() { ShowPage(kPageCardDistribution); }

// A text set with an update is painted at once; repainting the whole bar on every pass
// only drew the same pixels again, five times a second.
void CMainDlg::RepaintStatusBar() {
  if (::IsWindow(m_StatusBar.GetSafeHwnd())) m_StatusBar.RepaintPendingTexts();
}

void CMainDlg::OnClose() {
  // A box or file dialog that a page opened over this window disables it while it runs.
  // Closing under it would hide and save the page before the answer is applied to it, and
  // the answer would be lost: the close waits until the box is answered.
  if (!IsWindowEnabled()) {
    if (!m_CloseWaiting) LOG_I("Closing once the open box is answered\n");
    m_CloseWaiting = true;
    return;
  }
  CloseNow();
}

void CMainDlg::CloseNow() {
  m_CloseWaiting = false;
  // The shown page saves its settings when it is hidden.
  ShowPage(kNoPage);
  CDialog::OnOK();
}

void CMainDlg::OnPaint() {
  if (!IsIconic()) {
    CStatusDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  int cxIcon = ::GetSystemMetrics(SM_CXICON);
  int cyIcon = ::GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  int x = (rect.Width() - cxIcon + 1) / 2;
  int y = (rect.Height() - cyIcon + 1) / 2;
  ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() { return m_hIcon; }

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) { CStatusDialog::OnSysCommand(nID, lParam); }

void CMainDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerId) {
    LOG_T("Maindlg timer\n");
    return;
  }
  CStatusDialog::OnTimer(nIDEvent);
}

void CMainDlg::OnParameters() { ShowPage(kPageParameters); }
void CMainDlg::OnCardDistribution() { ShowPage(kPageCardDistribution); }
void CMainDlg::OnDealMenu() { ShowPage(kPageDealMenu); }
void CMainDlg::OnSplit() { ShowPage(kPageSplit); }
void CMainDlg::OnServiceMenu() { ShowPage(kPageService); }
void CMainDlg::OnAbout() { ShowPage(kPageAbout); }
