/*
 * Runs the card-splitting page: a split at 13 or 26, started by the Start button, the machine's
 * start button or a deck in the tray. Each show reads the split count and the start options,
 * switches off the machine's own starts and sets its barcode type. Only when that last command
 * succeeds does a 20 ms timer run. Each tick polls for requests while idle or awaiting removal,
 * and asks "STAT" while splitting.
 */
#include "app/pages/split/page_split.h"

#include <cstdio>

#include "app/dealing/in_service_guard.h"
#include "app/dealing/tray_debounce.h"
#include "app/pages/split/split_rules.h"
#include "app/pages/split/split_unit_state.h"
#include "app/resources/resource.h"
#include "app/terminal/command_failure.h"
#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "common/regexp/regexp.h"
#include "platform/clock/clock.h"

IMPLEMENT_DYNAMIC(Page_Split, CZvGenericChildDialog)

BEGIN_MESSAGE_MAP(Page_Split, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_SPLIT_START, &Page_Split::OnStartSplit)
  ON_BN_CLICKED(IDC_SPLIT_CONTINUE, &Page_Split::OnContinue)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace split_unit {

// A single object for the whole program, created on first use, so the reentrancy flag, the
// compiled removal pattern, the tray state and the next STAT time outlive each tick and each show.
UnitState& Unit() {
  static UnitState state;
  return state;
}

}  // namespace split_unit

using namespace split_unit;

namespace {

constexpr UINT_PTR kTimerId = IDD_PAGE_SPLIT;
constexpr UINT kTickMs = 20;

constexpr char kSection[] = "Split";
constexpr char kSplitCountEntry[] = "SplitCount";
// This is the section the parameters page writes, so the entry names used below must match its
// own.
constexpr char kParameters[] = "Parameters";

// The list keeps pointers to its item texts.
constexpr const char* kSplitItems[] = {"Split at 13", "Split at 26"};
// Indexed by the selected list item, kept in step with kSplitItems.
constexpr const char* kSplitCommands[] = {"SPLIT 13", "SPLIT 26"};

int Send(const char* command, char (&reply)[kReplySize], MachineAnswer* answer = nullptr) {
  return SendTerminalCommand(command, reply, kReplySize, answer);
}

// The status bar's words for a code; codes without words leave it empty.
CString ReplyWords(int result) {
  CString words;
  GetReplyCodeText(result, words);
  return words;
}

}  // namespace

Page_Split::Page_Split(CString name) : CZvGenericChildDialog(name) { SetStatusBarEnabled(FALSE); }

Page_Split::~Page_Split() = default;

UINT Page_Split::GetDialogID() const { return IDD_PAGE_SPLIT; }

void Page_Split::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SPLIT_COUNT, m_SplitCount);
  DDX_Control(pDX, IDC_SPLIT_POCKET_1, m_Pocket[0]);
  DDX_Control(pDX, IDC_SPLIT_POCKET_2, m_Pocket[1]);
  DDX_Control(pDX, IDC_SPLIT_POCKET_3, m_Pocket[2]);
  DDX_Control(pDX, IDC_SPLIT_POCKET_4, m_Pocket[3]);
  DDX_Control(pDX, IDC_SPLIT_START, m_StartSplit);
  DDX_Control(pDX, IDC_SPLIT_CONTINUE, m_Continue);
}

BOOL Page_Split::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  LOG_D("Split menu init\n");
  for (int i = 0; i < 2; ++i) m_SplitCount.InsertString(i, kSplitItems[i]);
  m_State = kIdle;
  m_Continue.EnableWindow(FALSE);
  for (FooButton& pocket : m_Pocket) pocket.EnableWindow(FALSE);
  return TRUE;
}

void Page_Split::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  if (!bShow) {
    KillTimer(kTimerId);
    m_nTimer = 0;
    m_Profile.WriteProfileInt(kSection, kSplitCountEntry, m_SplitCount.GetCurSel());
    return;
  }
  // A click or a machine request from an earlier show, inert or not, never starts a split
  // now: only what the operator asks during this show counts.
  m_bStartRequested = FALSE;
  m_bContinueRequested = FALSE;
  const UINT count = m_Profile.GetProfileInt(kSection, kSplitCountEntry, 0);
  // Any stored value other than 1, including a missing entry or -1, selects the 13-card split.
  m_SplitCount.SetCurSel(count == 1 ? 1 : 0);
  m_bButtonStart = m_Profile.GetProfileInt(kParameters, "buttonstart", 0) != 0;
  m_bTrayStart = m_Profile.GetProfileInt(kParameters, "traystart", 0) != 0;

  // The page watches the button and the tray itself.
  char reply[kReplySize];
  if (Send("BUTTONSTART OFF", reply) != ReplyDone) LOG_W("Error sending command\n");
  if (Send("TRAYSTART OFF", reply) != ReplyDone) LOG_W("Error sending command\n");
  m_nCardBarcode = static_cast<int>(m_Profile.GetProfileInt(kParameters, "CardBarcode", 0));
  char command[32];
  std::snprintf(command, sizeof command, "BARCODE %s", m_nCardBarcode ? "5BAR" : "7BAR");
  // Without the machine's barcode setting the page stays inert until it is shown again,
  // and its buttons say so.
  const BOOL polling = SendRequiredCommand(command);
  if (polling) m_nTimer = SetTimer(kTimerId, kTickMs, nullptr);
  EnableButtons(polling);
}

void Page_Split::EnableButtons(BOOL polling) {
  // Start is usable while the page polls and no split is running; Continue only while a pocket
  // waits to be emptied.
  m_StartSplit.EnableWindow(polling && m_State != kSplitting ? TRUE : FALSE);
  m_Continue.EnableWindow(polling && m_State == kAwaitingRemoval ? TRUE : FALSE);
}

// Clicks only raise a flag that the next tick acts on, so all split commands are sent from the
// timer.
void Page_Split::OnStartSplit() { m_bStartRequested = TRUE; }

void Page_Split::OnContinue() { m_bContinueRequested = TRUE; }

void Page_Split::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerId) {
    CZvGenericChildDialog::OnTimer(nIDEvent);
    return;
  }
  UnitState& unit = Unit();
  // A box opened from a tick runs a loop of its own in which further ticks arrive.
  CInServiceGuard guard(&unit.inService);
  // A tick that arrives while a box is open returns at once, so no command is sent in the middle
  // of another tick's exchange.
  if (guard.IsReentered()) return;
  LOG_T("Split menu Timer\n");
  if (!unit.removalCompiled) {
    unit.removal.Compile(kRemovalPattern);
    unit.removalCompiled = true;
  }
  switch (m_State) {
    case kIdle:
    case kAwaitingRemoval:
      // A failed poll ends the tick without acting on a flag that is already set; that flag is
      // acted on at a later tick.
      if (!PollStartRequests()) return;
      // Start wins over Continue when both are raised, and either send clears both flags.
      if (m_bStartRequested) {
        SendSplit();
      } else if (m_bContinueRequested) {
        SendContinue();
      }
      break;
    case kSplitting: PollSplit(); break;
    default: break;
  }
}

BOOL Page_Split::PollStartRequests() {
  char reply[kReplySize];
  if (m_bTrayStart) {
    const TrayPoll poll = Unit().tray.OnTrayStat(Send("TRAYSTAT", reply));
    if (poll == TrayPollFailed) {
      LOG_W("Error sending traystat\n");
      return FALSE;
    }
    if (poll == TrayPollStart) RaiseRequest("tray");
  }
  if (m_bButtonStart) {
    const int result = Send("BUTSTAT", reply);
    // Yes and No are the only results accepted from BUTSTAT; anything else ends the poll as a
    // failure.
    if (result != ReplyYes && result != ReplyNo) {
      LOG_W("Error sending butstat\n");
      return FALSE;
    }
    if (result == ReplyYes) RaiseRequest("button");
  }
  return TRUE;
}

void Page_Split::RaiseRequest(const char* source) {
  // The same machine signal starts a split when idle and continues one while cards wait to be
  // removed.
  if (m_State == kIdle) {
    LOG_I("Starting split due to %s\n", source);
    m_bStartRequested = TRUE;
  } else {
    LOG_I("Continuing split due to %s\n", source);
    m_bContinueRequested = TRUE;
  }
}

void Page_Split::SendSplit() {
  m_bStartRequested = FALSE;
  m_bContinueRequested = FALSE;
  LOG_I("Starting split\n");
  const int item = m_SplitCount.GetCurSel();
  // Both flags are already cleared, so a request with no valid list selection is dropped rather
  // than retried.
  if (item != 0 && item != 1) {
    LOG_W("Illigal split value\n");
    return;
  }
  if (!SendSplitCommand(kSplitCommands[item], "Error sending split command")) return;
  SetStatusText("Starting split");
  m_StartSplit.SetWindowText("Restart split");
}

void Page_Split::SendContinue() {
  m_bStartRequested = FALSE;
  m_bContinueRequested = FALSE;
  SendSplitCommand("SPLIT CONTINUE", "Error sending split continue command");
}

BOOL Page_Split::SendSplitCommand(const char* command, const char* failureBox) {
  char reply[kReplySize];
  MachineAnswer answer;
  const int result = Send(command, reply, &answer);
  if (!IsSplitCommandAccepted(result, answer.form)) {
    LogCommandFailure(command, result, answer);
    // Whatever the page offered before (a removal prompt, a continue), the machine is
    // not splitting now: the page must not promise what its next request would not do.
    ShowIdle(ReplyWords(result), "");
    AfxMessageBox(failureBox);
    return FALSE;
  }
  // Once accepted, the pocket labels are cleared and both buttons stay off until STAT reports a
  // removal or the end.
  SetPocketIndicators("");
  m_State = kSplitting;
  m_StartSplit.EnableWindow(FALSE);
  m_Continue.EnableWindow(FALSE);
  return TRUE;
}

void Page_Split::PollSplit() {
  UnitState& unit = Unit();
  const DWORD now = GetTickCount();
  // STAT is asked at most once per kStatIntervalMs; ticks in between do nothing.
  if (!IsStatQueryDue(now, unit.nextStat)) return;
  unit.nextStat = now + kStatIntervalMs;
  char reply[kReplySize];
  MachineAnswer answer;
  const int result = Send("STAT", reply, &answer);
  // A completed answer is either a removal prompt naming a pocket or, when the pattern does not
  // match, the end of the split.
  if (result == ReplyDone) {
    LOG_D("response was :%s\n", reply);
    int pocket = 0;
    if (MatchRemovalPrompt(unit.removal, reply, &pocket)) {
      OnRemovalPrompt(pocket);
    } else {
      OnSplitDone();
    }
    return;
  }
  // Busy keeps the state as splitting and shows the reply's words, so the next due tick asks
  // again.
  if (result == ReplyBusy) {
    SetStatusText(ReplyWords(result));
    return;
  }
  LogCommandFailure("STAT", result, answer);
  ShowIdle(ReplyWords(result), "");
  AfxMessageBox("split failed");
}

void Page_Split::OnRemovalPrompt(int pocket) {
  LOG_I("Pocket %i\n", pocket);
  m_Pocket[pocket - 1].SetWindowText("REMOVE");
  m_State = kAwaitingRemoval;
  SetStatusText("Remove cards");
  // Both buttons come back: Start to restart the split, and Continue, which takes the focus, to go
  // on once the cards are out.
  m_StartSplit.EnableWindow(TRUE);
  m_Continue.EnableWindow(TRUE);
  m_Continue.SetFocus();
}

void Page_Split::OnSplitDone() {
  // Every pocket holds a hand to take.
  ShowIdle("Done splitting", "REMOVE");
  MessageBox("Done splitting", "Congratulations", MB_OK);
}

void Page_Split::ShowIdle(LPCTSTR status, LPCTSTR pockets) {
  // Shared end of every split, failed or done; it also relabels Start as "Start split" after a
  // successful start renamed it.
  m_State = kIdle;
  SetStatusText(status);
  SetPocketIndicators(pockets);
  m_StartSplit.SetWindowText("Start split");
  m_StartSplit.EnableWindow(TRUE);
  m_Continue.EnableWindow(FALSE);
}

void Page_Split::SetPocketIndicators(LPCTSTR text) {
  for (FooButton& pocket : m_Pocket) pocket.SetWindowText(text);
}
