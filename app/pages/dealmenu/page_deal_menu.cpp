/*
 * Drives the deal-menu page. On each show it reads the dealing parameters and the
 * card-distribution file and range from the profile, sends the start options to the machine, loads
 * the deals and starts a 20 ms timer. While idle, each tick asks the machine's tray and button, as
 * the parameters say, whether to start. A start sends the current deal as "SORT" and enters the
 * sorting state, whose ticks poll "STAT", spaced by kStatPeriodMs, until the machine reports done
 * or a failure. m_DealCounter walks through every deal and copy of the range, and UpdateState
 * keeps the buttons, viewer and labels in step with it and with m_State; m_Generation lets a modal
 * box see that the dealing moved on while it was open.
 */
#include "app/pages/dealmenu/page_deal_menu.h"

#include "app/dealfiles/dealfiles.h"
#include "app/dealing/card_words.h"
#include "app/dealing/copies_count.h"
#include "app/dealing/deal_counter.h"
#include "app/dealing/in_service_guard.h"
#include "app/dealing/pocket_string.h"
#include "app/dealing/tray_debounce.h"
#include "app/pages/dealmenu/deal_menu_process_state.h"
#include "app/pages/page_host.h"
#include "app/resources/resource.h"
#include "app/terminal/command_failure.h"
#include "app/terminal/terminal_command.h"
#include "app/viewer/deal_viewer.h"
#include "app/viewer/suit_lines.h"
#include "common/log/log.h"
#include "platform/clock/clock.h"
#include "platform/kernel/files.h"

IMPLEMENT_DYNAMIC(Page_DealMenu, CZvGenericChildDialog)

namespace deal_menu_state {

// Counts nested OnTimer calls: a message box opened from a tick runs a message loop in which
// further ticks arrive, and the guard turns those away.
int s_InService = 0;
TrayDebounce s_Tray;
// While s_StatPolled is false, the first "STAT" poll since program start is due at once.
DWORD s_LastStatPoll = 0;
bool s_StatPolled = false;

}  // namespace deal_menu_state

using namespace deal_menu_state;

namespace {

// The dialog id doubles as the timer id; OnTimer hands any other id to the base class.
constexpr UINT_PTR kDealTimerId = IDD_PAGE_DEAL_MENU;
constexpr UINT kTickMs = 20;
constexpr DWORD kStatPeriodMs = 100;

constexpr const char* kParameters = "Parameters";
constexpr const char* kCardDistribution = "CardDistribution";
constexpr const char* kDealMenu = "DealMenu";

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The grid's columns from left to right (pockets 4, 3, 2, 1): header and first suit row.
constexpr int kHeaderIds[] = {IDC_DEAL_HEADER_1, IDC_DEAL_HEADER_2, IDC_DEAL_HEADER_3, IDC_DEAL_HEADER_4};
// Each column's suit cells have consecutive ids starting from its first one; DoDataExchange adds
// the row to it.
constexpr int kFirstRowIds[] = {IDC_DEAL_GRID_1_FIRST, IDC_DEAL_GRID_2_FIRST, IDC_DEAL_GRID_3_FIRST,
                                IDC_DEAL_GRID_4_FIRST};
// Large labels 0 to 2: the "Just dealt" caption, the deal number and the copy number.
constexpr int kLargeIds[] = {IDC_DEAL_LARGE_1, IDC_DEAL_LARGE_2, IDC_DEAL_LARGE_3};

// Rows of the grid: spades, hearts, diamonds, clubs; hearts and diamonds are red.
COLORREF RowColour(int row) { return row == 1 || row == 2 ? kRed : kBlack; }

// Only the reply code matters to callers; the reply text is dropped.
int Send(const char* command) {
  char reply[kReplySize];
  return SendTerminalCommand(command, reply, sizeof reply);
}

}  // namespace

BEGIN_MESSAGE_MAP(Page_DealMenu, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_DEAL_START, &Page_DealMenu::OnStart)
  ON_BN_CLICKED(IDC_DEAL_RESET, &Page_DealMenu::OnReset)
  ON_EN_CHANGE(IDC_DEAL_COPIES, &Page_DealMenu::OnChangeCopies)
  ON_REGISTERED_MESSAGE(WM_DEALVIEWER_SPIN_RIGHT, &Page_DealMenu::OnSpinRight)
  ON_REGISTERED_MESSAGE(WM_DEALVIEWER_SPIN_LEFT, &Page_DealMenu::OnSpinLeft)
END_MESSAGE_MAP()

Page_DealMenu::Page_DealMenu(CString name)
    : CZvGenericChildDialog(name), m_LargeFonts("Verdana", kLargeLabelTenths, kLargeLabelSmallestTenths) {
  SetStatusBarEnabled(FALSE);
}

Page_DealMenu::~Page_DealMenu() = default;

UINT Page_DealMenu::GetDialogID() const { return IDD_PAGE_DEAL_MENU; }

void Page_DealMenu::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DEAL_SUMMARY, m_Summary);
  DDX_Control(pDX, IDC_DEAL_START, m_Start);
  DDX_Control(pDX, IDC_DEAL_RESET, m_Reset);
  DDX_Control(pDX, IDC_DEAL_COPIES, m_CopiesEdit);
  DDX_Control(pDX, IDC_DEAL_INFORMATION, m_Information);
  DDX_Control(pDX, IDC_DEAL_FILE_NAME, m_FileName);
  // Cells run column by column: column c, row r is m_Grid[c * kSuits + r], which is how ClearGrid
  // and FillGrid index them too.
  for (int column = 0; column < kGridColumns; ++column) {
    DDX_Control(pDX, kHeaderIds[column], m_Headers[column]);
    for (int row = 0; row < kSuits; ++row) DDX_Control(pDX, kFirstRowIds[column] + row, m_Grid[column * kSuits + row]);
  }
  for (int i = 0; i < kLargeLabels; ++i) DDX_Control(pDX, kLargeIds[i], m_Large[i]);
}

BOOL Page_DealMenu::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  // A member, so it outlives the grid cells that use it.
  m_SmallFont.CreatePointFont(80, "Verdana");

  m_pViewer = std::make_unique<CDealViewer>("DealViewer");
  m_pViewer->Create(this, IDC_DEAL_VIEWER_PLACEHOLDER, 0, &g_ChildMargins);
  m_pViewer->ShowWindow(SW_SHOW);
  m_pViewer->SetTexts("--", "--", "--", "");

  m_Start.SetType(FooButton::kPush);
  m_Reset.SetType(FooButton::kPush);
  m_CopiesEdit.SetIncludeMask("0123456789");
  m_CopiesEdit.SetMaxLength(3);

  const char* const large[] = {"Just dealt", "DEAL --", "COPY --"};
  for (int i = 0; i < kLargeLabels; ++i) SetLargeText(i, large[i]);
  for (CColorStatic& cell : m_Grid) cell.SetFont(&m_SmallFont);
  ClearGrid();
  for (CColorStatic& header : m_Headers) header.SetWindowText("--");
  return TRUE;
}

void Page_DealMenu::OnShowWindow(BOOL bShow, UINT nStatus) {
  LOG_D("XXXX Page_DealMenu %i\n", bShow);
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  // Counted on show and hide as well as on each start, so a confirmation box left open across them
  // drops its action.
  ++m_Generation;
  if (bShow) {
    ShowPage();
  } else {
    HidePage();
  }
}

BOOL Page_DealMenu::ShowPage() {
  m_pViewer->SetDealVisible(m_Profile.GetProfileInt(kParameters, "dealvisible", 0) != 0);

  // Every show starts idle at the first deal, with no range and no copies until the file is read
  // again.
  m_State = kStateIdle;
  m_DealCounter = 1;
  // A request left from before the hide must not start a deal now.
  m_StartRequested = FALSE;
  m_StartDeal = -1;
  m_NumberOfDeal = -1;
  m_CopiesLoaded = FALSE;
  ClearGrid();
  SetLargeText(1, "DEAL --");
  SetLargeText(2, "COPY --");
  m_SpinWarningConfirmed = FALSE;

  // FALSE only for an unknown sort order; the timer then stays off.
  if (!ShowSummary()) return FALSE;
  const CString fileName = m_Profile.GetProfileString(kCardDistribution, "Filename", "");
  if (!SendStartOptions()) {
    // The machine would not take the stop card or barcode setting: nothing can be dealt,
    // and no count of an earlier show stays to suggest otherwise. The emptied field is not
    // saved, as it was never filled.
    m_FileName.SetWindowText(fileName);
    m_CopiesEdit.SetWindowText("");
    ShowNothingToDeal();
    return FALSE;
  }

  m_FileName.SetWindowText(fileName);
  // Only a name with nothing under it is no file: anything else, a folder or a device too,
  // is the reader's to refuse, once, and shows as a file that cannot be read.
  if (fileName.IsEmpty() || GetFileAttributesA(fileName) == INVALID_FILE_ATTRIBUTES) {
    LOG_D("No current file %s\n", static_cast<LPCTSTR>(fileName));
    ShowNothingToDeal();
    return FALSE;
  }
  // On failure, ShowNothingToDeal empties m_Deals, whatever the read left in it.
  if (!ReadDealFile(fileName, &m_Deals)) {
    LOG_W("Error reading deals\n");
    ShowNothingToDeal();
    m_Information.SetWindowText("Format error in file");
    return FALSE;
  }

  // The range comes from the card-distribution page's section as it was saved there; IsRangeUsable
  // checks it against this file.
  m_StartDeal = static_cast<int>(m_Profile.GetProfileInt(kCardDistribution, "StartDeal", -1));
  m_NumberOfDeal = static_cast<int>(m_Profile.GetProfileInt(kCardDistribution, "NumberOfDeal", -1));
  m_pViewer->LoadDeals(m_Deals);

  const CString lastFile = m_Profile.GetProfileString(kDealMenu, "LastFile", "");
  // A file that was not dealt at the last show starts at one copy; the same file gets the copy
  // count saved at the last hide.
  if (lastFile != fileName) {
    LOG_D("Lastfile <> currentfile\n");
    m_Profile.WriteProfileString(kDealMenu, "LastFile", fileName);
    m_CopiesEdit.SetWindowText("1");
  } else {
    LOG_D("Lastfile == currentfile\n");
    m_CopiesEdit.SetWindowText(m_Profile.GetProfileString(kDealMenu, "NumberOfCopies", ""));
  }
  // Set before OnChangeCopies so that HidePage saves the field from now on.
  m_CopiesLoaded = TRUE;
  // Parses the copies into m_Copies, resets the counter to 1 and updates the buttons.
  OnChangeCopies();

  // The timer runs only after a successful load; HidePage kills it.
  m_TimerId = SetTimer(kDealTimerId, kTickMs, nullptr);
  UpdateState();
  return TRUE;
}

void Page_DealMenu::ShowNothingToDeal() {
  // Nothing of an earlier file stays on show: no deal beyond this (absent) file.
  m_Deals.clear();
  m_pViewer->LoadDeals(m_Deals);
  OnChangeCopies();
}

void Page_DealMenu::HidePage() {
  if (m_TimerId != 0) KillTimer(m_TimerId);
  m_TimerId = 0;
  m_State = kStateIdle;
  LOG_D("Saving Dealmenu choices\n");
  // A show that ended before the field was filled leaves it holding nothing of this file.
  if (!m_CopiesLoaded) return;
  CString copies;
  m_CopiesEdit.GetWindowText(copies);
  m_Profile.WriteProfileString(kDealMenu, "NumberOfCopies", copies);
}

BOOL Page_DealMenu::ShowSummary() {
  m_CardBarcode = static_cast<int>(m_Profile.GetProfileInt(kParameters, "CardBarcode", 0));
  m_DealOrder = static_cast<int>(m_Profile.GetProfileInt(kParameters, "DealOrder", 0));
  m_SortOrder = static_cast<int>(m_Profile.GetProfileInt(kParameters, "SortOrder", 0));
  CString summary = m_CardBarcode ? "5BAR\r\n" : "7BAR\r\n";
  summary += m_DealOrder ? "D1,D2,D3\r\n" : "D1,D1,D1\r\n";
  const t_sortorder* order = GetSortOrder(m_SortOrder);
  if (order == nullptr) {
    LOG_C("Switch default\n");
    // The critical entry ends the program; nothing more of the show may run.
    return FALSE;
  }
  summary += order->name;
  summary += "\r\n";
  // Column c's header is the c-th character of the order's name.
  for (int column = 0; column < kGridColumns; ++column) m_Headers[column].SetWindowText(CString(order->name[column]));

  m_StopCard = static_cast<int>(m_Profile.GetProfileInt(kParameters, "stopcard", 0));
  m_ButtonStart = static_cast<int>(m_Profile.GetProfileInt(kParameters, "buttonstart", 0));
  m_TrayStart = static_cast<int>(m_Profile.GetProfileInt(kParameters, "traystart", 0));
  summary += m_StopCard ? "Stopcard\r\n" : "NO stopcard\r\n";
  summary += m_ButtonStart ? "ButtonStart ON\r\n" : "ButtonStart OFF\r\n";
  summary += m_TrayStart ? "TrayStart ON\r\n" : "TrayStart OFF\r\n";
  m_Summary.SetWindowText(summary);
  return TRUE;
}

BOOL Page_DealMenu::SendStartOptions() {
  // The page itself watches the start button and the tray.
  for (const char* command : {"BUTTONSTART OFF", "TRAYSTART OFF"}) {
    // These two may fail with only a log entry; the stop card and barcode settings below must
    // succeed.
    if (Send(command) != ReplyDone) LOG_W("Error sending command\n");
  }
  CString command;
  command.Format("STOPCARD %s", m_StopCard ? "ON" : "OFF");
  if (!SendRequiredCommand(command)) return FALSE;
  command.Format("BARCODE %s", m_CardBarcode ? "5BAR" : "7BAR");
  return SendRequiredCommand(command);
}

BOOL Page_DealMenu::IsRangeUsable() const {
  return IsDealRangeUsable(m_StartDeal, m_NumberOfDeal, m_Copies, m_Deals.size());
}

BOOL Page_DealMenu::GetCurrentDeal(int* dealIndex, int* copy) const {
  *dealIndex = 0;
  *copy = 0;
  if (!IsRangeUsable()) return FALSE;
  // The counter maps to a deal index, 0-based in the file, and a copy; the bound check keeps
  // StartDeal's m_Deals[dealIndex] within the vector.
  if (!GetCounterDeal(m_DealOrder, m_DealCounter, m_StartDeal, m_NumberOfDeal, m_Copies, dealIndex, copy)) return FALSE;
  return *dealIndex >= 0 && *dealIndex < static_cast<int>(m_Deals.size()) ? TRUE : FALSE;
}

void Page_DealMenu::UpdateState() {
  const BOOL usable = IsRangeUsable();
  if (m_State == kStateIdle) {
    m_CopiesEdit.EnableWindow(TRUE);
    // Also while it is disabled: a caption left from an earlier show would offer a "Next"
    // deal where there is none.
    m_Start.SetWindowText(m_DealCounter == 1 ? "Start" : "Next");
    if (!usable) {
      m_Information.SetWindowText("--");
      m_Start.EnableWindow(FALSE);
      m_Reset.EnableWindow(FALSE);
      m_pViewer->EnableSpin(FALSE);
    } else {
      m_Start.EnableWindow(TRUE);
      m_pViewer->EnableSpin(TRUE);
      CString information;
      information.Format("A total of %u deal(s)", static_cast<unsigned>(DealCounterTotal(m_NumberOfDeal, m_Copies)));
      m_Information.SetWindowText(information);
      // At the first deal there is nothing to reset.
      m_Reset.EnableWindow(m_DealCounter == 1 ? FALSE : TRUE);
    }
  } else if (m_State == kStateSorting) {
    m_CopiesEdit.EnableWindow(FALSE);
    m_Start.EnableWindow(FALSE);
    m_Reset.EnableWindow(FALSE);
    m_pViewer->EnableSpin(FALSE);
  }
  LOG_D("DealCounter %i\n", m_DealCounter);

  int dealIndex = 0;
  int copy = 0;
  CString dealText = "--";
  CString copyText = "--";
  CString offsetText = "--";
  if (GetCurrentDeal(&dealIndex, &copy)) {
    // dealIndex is 0-based and m_StartDeal 1-based: start 5 with dealIndex 4, the file's fifth
    // deal, gives "Deal #1".
    dealText.Format("Deal #%i/%i", dealIndex - m_StartDeal + 2, m_NumberOfDeal);
    copyText.Format("Copy #%i/%i", copy + 1, m_Copies);
    if (m_StartDeal == 1) {
      offsetText.Empty();
    } else {
      offsetText.Format("Offset %i", m_StartDeal);
    }
  }
  // With no current deal, dealIndex stays 0 and the viewer is set to deal 1.
  m_pViewer->SetCurrentDeal(dealIndex + 1);
  m_pViewer->SetTexts(dealText, copyText, offsetText, "Next deal");
}

void Page_DealMenu::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kDealTimerId) {
    CZvGenericChildDialog::OnTimer(nIDEvent);
    return;
  }
  // A tick that arrives inside a message box opened by an earlier tick returns here at once.
  CInServiceGuard guard(&s_InService);
  if (guard.IsReentered()) {
    LOG_T("Inservice call\n");
    return;
  }
  LOG_T("Deal menu Timer\n");
  if (m_State == kStateIdle) {
    if (DetectStart()) StartDeal();
  } else if (m_State == kStateSorting) {
    PollSort();
  }
}

BOOL Page_DealMenu::DetectStart() {
  if (m_TrayStart) {
    // TrayDebounce turns each "TRAYSTAT" reply code into a start, no start, or a failed poll.
    switch (s_Tray.OnTrayStat(Send("TRAYSTAT"))) {
      case TrayPollFailed:
        LOG_W("Error sending traystat\n");
        return FALSE;
      case TrayPollStart:
        // The request stays set across ticks until StartDeal takes it, even when a later poll
        // fails.
        m_StartRequested = TRUE;
        break;
      case TrayPollNoStart:
        break;
    }
  }
  if (m_ButtonStart) {
    const int result = Send("BUTSTAT");
    if (result != ReplyYes && result != ReplyNo) {
      LOG_W("Error sending butstat\n");
      return FALSE;
    }
    if (result == ReplyYes) m_StartRequested = TRUE;
  }
  // Also TRUE after a Start click through OnStart.
  return m_StartRequested;
}

void Page_DealMenu::StartDeal() {
  // Cleared first, so a request dropped below is not tried again on the next tick.
  m_StartRequested = FALSE;
  int dealIndex = 0;
  int copy = 0;
  const t_sortorder* order = GetSortOrder(m_SortOrder);
  if (order == nullptr || !GetCurrentDeal(&dealIndex, &copy)) {
    // Same condition as a disabled Start button: whatever asked, nothing is dealt.
    LOG_D("Start request dropped: no usable range of deals\n");
    return;
  }
  // A spin or reset box opened before this start sees the change and drops its action.
  ++m_Generation;
  m_SpinWarningConfirmed = FALSE;
  LOG_I("Starting sort\n");

  LOG_D("Sending deal %i to machine\n", dealIndex);
  const t_deal deal = m_Deals[static_cast<std::size_t>(dealIndex)];
  LOG_D("SORTING %s\n", order->name);

  // The grid shows the dealt hands only when the parameters page allows it.
  if (m_Profile.GetProfileInt(kParameters, "justdealtvisible", 0) != 0) {
    FillGrid(deal, *order);
  } else {
    ClearGrid();
  }
  CString label;
  label.Format("Deal #%i/%i", dealIndex - m_StartDeal + 2, m_NumberOfDeal);
  SetLargeText(1, label);
  label.Format("Copy #%i/%i", copy + 1, m_Copies);
  SetLargeText(2, label);

  char pockets[kPocketStringLength + 1];
  // A deal that yields no pocket string sends nothing, and the counter goes back to the first
  // deal.
  if (!BuildPocketString(deal, *order, pockets)) {
    AbandonDeal();
    MessageBox("Corrupt deal", "Error", MB_OK);
    return;
  }
  LOG_D("%s\n", pockets);
  CString command;
  command.Format("SORT %s", pockets);
  if (!SendRequiredCommand(command)) {
    AbandonDeal();
    AfxMessageBox("Error sending sort command", MB_OK);
    return;
  }
  // Sorting starts only once the machine has taken "SORT"; from the next tick on, PollSort runs.
  m_State = kStateSorting;
  SetStatusText("Starting sort");
  UpdateState();
  // Navigation stays usable during a sort; leaving the page stops watching it.
  if (CPageHost* host = dynamic_cast<CPageHost*>(GetParent())) host->LockNavigation(FALSE);
}

void Page_DealMenu::AbandonDeal() {
  m_State = kStateIdle;
  m_DealCounter = 1;
  // The viewer and the buttons follow the counter, so the next start deals what is shown.
  UpdateState();
}

void Page_DealMenu::PollSort() {
  const DWORD now = GetTickCount();
  // A reading that seems to lie before the last poll can only come more than 24.8 days
  // after it (the poll time outlives the shows): due as well.
  const bool due =
      !s_StatPolled || TickReached(now, s_LastStatPoll + kStatPeriodMs) || !TickReached(now, s_LastStatPoll);
  if (!due) return;
  // Stamped before sending, so the spacing counts from each request.
  s_LastStatPoll = now;
  s_StatPolled = true;

  char reply[kReplySize];
  MachineAnswer answer;
  const int result = SendTerminalCommand("STAT", reply, sizeof reply, &answer);
  if (result == ReplyDone) {
    m_State = kStateIdle;
    m_Start.EnableWindow(TRUE);
    // After the range's last deal and copy, the counter returns to 1; otherwise it moves to the
    // next one and Start gets the focus.
    if (m_DealCounter >= DealCounterTotal(m_NumberOfDeal, m_Copies)) {
      m_DealCounter = 1;
      SetStatusText("Done sorting all deals");
      UpdateState();
      MessageBox("Done dealing deals", "Congratulations", MB_OK);
    } else {
      SetStatusText("Done sorting this deal");
      ++m_DealCounter;
      UpdateState();
      m_Start.SetFocus();
    }
    return;
  }

  LOG_D("%s\n", reply);
  CString status;
  GetReplyCodeText(result, status);
  status += " (";
  status += ReplyCardInWords(reply);
  status += ")";
  SetStatusText(status);
  // Busy: the sort goes on and the next due tick polls again, while the status line shows the
  // reply.
  if (result == ReplyBusy) return;
  LogCommandFailure("STAT", result, answer);
  // Any other code ends the sort without advancing the counter, so Start offers the same deal
  // again.
  m_State = kStateIdle;
  UpdateState();
  AfxMessageBox("Sort failed", MB_OK);
}

void Page_DealMenu::SetLargeText(int label, LPCTSTR text) { m_LargeFonts.SetText(m_Large[label], text); }

void Page_DealMenu::ClearGrid() {
  for (int i = 0; i < kGridCells; ++i) {
    m_Grid[i].SetWindowText("--");
    // Cells go column by column, so i % kSuits is the row.
    m_Grid[i].SetTextColor(RowColour(i % kSuits));
  }
}

void Page_DealMenu::FillGrid(const t_deal& deal, const t_sortorder& order) {
  for (int column = 0; column < kGridColumns; ++column) {
    // Left to right the columns hold pockets 4, 3, 2 and 1.
    const std::array<CString, kSuits> lines = SuitLines(deal, order.pocketHand[kPockets - 1 - column]);
    for (int row = 0; row < kSuits; ++row) {
      CColorStatic& cell = m_Grid[column * kSuits + row];
      cell.SetWindowText(lines[static_cast<std::size_t>(row)]);
      cell.SetTextColor(RowColour(row));
    }
  }
}

void Page_DealMenu::OnStart() {
  // The button is disabled while a deal sorts; a request then would start the next deal
  // unasked as soon as this one finished.
  if (m_State != kStateIdle) return;
  m_StartRequested = TRUE;
}

// TRUE only when the page is idle and no show, hide or start has been counted since generation was
// read.
BOOL Page_DealMenu::IsStillIdleSince(unsigned generation) const {
  return m_State == kStateIdle && m_Generation == generation ? TRUE : FALSE;
}

void Page_DealMenu::OnReset() {
  // Read before the box, whose message loop lets ticks start a deal meanwhile.
  const unsigned generation = m_Generation;
  if (MessageBox("Really want to reset ?", "Warning", MB_OKCANCEL) != IDOK) return;
  // The machine may have started a deal while the box was open.
  if (!IsStillIdleSince(generation)) {
    LOG_D("Reset dropped: the dealing moved on meanwhile\n");
    return;
  }
  ClearGrid();
  m_DealCounter = 1;
  UpdateState();
}

void Page_DealMenu::OnChangeCopies() {
  // Any change to the copies restarts at the first deal.
  m_DealCounter = 1;
  CString text;
  m_CopiesEdit.GetWindowText(text);
  m_Copies = ParseCopiesCount(text);
  UpdateState();
}

BOOL Page_DealMenu::ConfirmSpin(LPCTSTR text) {
  const unsigned generation = m_Generation;
  // The warning shows only until one spin is confirmed, and ShowPage and StartDeal make it ask
  // again; the generation check runs even when no box is shown.
  if (!m_SpinWarningConfirmed && MessageBox(text, "Warning", MB_OKCANCEL) != IDOK) return FALSE;
  if (!IsStillIdleSince(generation)) {
    LOG_D("Spin dropped: the dealing moved on meanwhile\n");
    return FALSE;
  }
  m_SpinWarningConfirmed = TRUE;
  return TRUE;
}

LRESULT Page_DealMenu::OnSpinRight(WPARAM, LPARAM) {
  if (ConfirmSpin("Beware when adjusting this. This will change starting point. Really want to do it ?")) {
    // Stops at the last deal and copy of the range.
    if (m_DealCounter < DealCounterTotal(m_NumberOfDeal, m_Copies)) ++m_DealCounter;
    UpdateState();
  }
  return 1;
}

LRESULT Page_DealMenu::OnSpinLeft(WPARAM, LPARAM) {
  if (ConfirmSpin("Beware when adjusting this. Really want to do it")) {
    // Stops at the first deal and copy.
    if (m_DealCounter > 1) --m_DealCounter;
    UpdateState();
  }
  return 1;
}
