// CMeroCtrlApp: the application object. Its start-up configures the log, reads the
// "-close" and "-console" switches, registers the automation class, makes sure only one
// instance runs and then runs the main dialog modally; when the dialog closes, start-up
// returns FALSE and the program ends. Every framework message box of the program comes
// through DoMessageBox, and the log stops the program on a critical entry through
// CriticalErrorHandler.
//
// Exactly one application object exists at a time. The program's is a global in the
// executable; a test may construct its own and run it with AfxWinMain(argc, argv), which
// hands it the command line and calls InitInstance (see CMainDlg::SetIdleDriver for
// driving the main dialog's modal loop from the test).
#pragma once

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_oledatetime.h"

class CMeroCtrlApp : public CWinApp {
 public:
  CMeroCtrlApp();
  ~CMeroCtrlApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

  // "Invalid" for a time that is not valid, else "%H:%M"; always TRUE.
  BOOL FormatTime(COleDateTime& time, CString& text);

  BOOL m_bClose = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The log's critical-entry callback: shows the text in an ownerless box and then ends
// the main dialog's loop (exit code 1) when there is a main window.
void CriticalErrorHandler(char* text);
