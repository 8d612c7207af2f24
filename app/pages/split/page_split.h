// Page_Split: the split page: splits decks into hands.
#pragma once

#include "mfcctrls/controls/radio_list_box.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/foobutton/foobutton.h"

class Page_Split : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Split)

 public:
  explicit Page_Split(CString name);
  ~Page_Split() override;

  UINT GetDialogID() const override;

  // The page's states: idle, waiting for the operator to empty a pocket, splitting.
  enum State { kIdle = 0, kAwaitingRemoval = 1, kSplitting = 2 };
  int GetState() const { return m_State; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnStartSplit();
  void OnContinue();
  void OnTimer(UINT_PTR nIDEvent);

  DECLARE_MESSAGE_MAP()

 private:
  // Idle or awaiting removal: asks the tray and the start button and sends the split or
  // continue command a request asks for. FALSE when a query failed and the tick ends.
  BOOL PollStartRequests();
  void RaiseRequest(const char* source);
  void SendSplit();
  void SendContinue();
  // Sends a split command; accepted, the page is splitting and TRUE. Refused, the page is
  // idle and shows it, and the box tells the operator.
  BOOL SendSplitCommand(const char* command, const char* failureBox);
  // Splitting: at most every kStatIntervalMs, asks the machine how the split goes.
  void PollSplit();
  void OnRemovalPrompt(int pocket);
  void OnSplitDone();
  // After a split, done, failed or refused: idle, status in the status bar, pockets on
  // every pocket ("" after a failure: no pocket marked), "Start split" offered and
  // "Continue" not.
  void ShowIdle(LPCTSTR status, LPCTSTR pockets);
  void SetPocketIndicators(LPCTSTR text);
  // "Start Split" and "Continue" as the state allows; both off while the page is inert.
  void EnableButtons(BOOL polling);

  CRadioListBox m_SplitCount;
  UINT_PTR m_nTimer = 0;
  int m_State = kIdle;
  BOOL m_bButtonStart = FALSE;
  BOOL m_bTrayStart = FALSE;
  int m_nCardBarcode = 0;
  BOOL m_bStartRequested = FALSE;
  BOOL m_bContinueRequested = FALSE;
  FooButton m_Pocket[4];  // the machine's pockets 1 to 4, standing right to left
  FooButton m_StartSplit;
  FooButton m_Continue;
};
