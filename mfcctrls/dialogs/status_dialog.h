// CStatusDialog: the base of every dialog of the program. On top of the class library's
// dialog it gives
//  - an optional status bar along the bottom with one stretching pane, and a route by
//    which a dialog without a bar of its own (a page) writes into the main dialog's bar;
//  - a balloon tooltip that sees every message of the dialog (SetToolTip);
//  - a remembered screen position per dialog template, in the settings section
//    "Windowspos" (values "<template id>_X" and "<template id>_Y");
//  - diagnostic keys: Shift+Ctrl+F1 dumps the dialog's image to "Test.bmp" and the
//    clipboard, Shift+Ctrl+F7 provokes a critical error, F4 writes an empty line to the
//    log, F1 traces where help was asked for;
//  - a dormant aid that names the control under a click (help-pick mode, DumpControls).
#pragma once

#include <list>

#include "mfcctrls/profile/hklm_profile.h"
#include "platform/afx/afxwin.h"
#include "platform/kits/mpc_status_bar.h"
#include "platform/kits/pp_tooltip.h"

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

// One child control as DumpControls records it; the rectangle is in the dialog's client
// coordinates.
struct t_ctrl {
  t_ctrl();
  ~t_ctrl();
  t_ctrl(const t_ctrl& other);
  t_ctrl& operator=(const t_ctrl& other);

  HWND hWnd = nullptr;
  CWnd* pWnd = nullptr;
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  CString text;
  CString className;
  UINT id = 0;
};
using t_ctrl_list = std::list<t_ctrl>;

class CStatusDialog : public CDialog {
  DECLARE_DYNAMIC(CStatusDialog)

 public:
  CStatusDialog(UINT nIDTemplate, CWnd* pParent, const CString& name);
  ~CStatusDialog() override;

  // Effective only before the window is created (pages and the deal viewer pass FALSE).
  void SetStatusBarEnabled(BOOL enabled) { m_bShowStatusBar = enabled; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Into pane 0 (the only pane) of this dialog's own bar, else of the registered
  // process-wide bar, else nowhere. The pane argument is not looked at.
  void SetStatusText(LPCTSTR text, int pane = 0);
  void SetStatusText(const CString& text, int pane = 0);

  // The tip stays while the cursor is over the control and does not pop by itself.
  void SetToolTip(CWnd* control, LPCTSTR text);
  void AddToolTip(CWnd* control, const CString& text);
  void RemoveToolTip(CWnd* control);
  void RemoveAllToolTips();

  // Default painting (for dialogs that paint only when not iconic).
  void OnPaint();
  // Appends a record of each child control (and, for child pages, of their controls) and
  // writes their class names and texts to the log.
  BOOL DumpControls(t_ctrl_list& list, int depth);

  // The process-wide bar of dialogs without their own: registered by the main dialog once
  // its own bar exists, and forgotten when that bar's dialog is destroyed.
  static void SetGlobalStatusBar(CStatusBar* bar);
  static CStatusBar* GetGlobalStatusBar();

 protected:
  void OnScreenDump();
  void OnDestroy();
  void OnHelp();

  MPCStatusBar m_StatusBar;
  BOOL m_bHelpPick = FALSE;
  t_ctrl_list m_Controls;
  CPPToolTip m_ToolTip;
  UINT m_nTemplateID;
  CString m_strName;
  BOOL m_bShowStatusBar = TRUE;
  CHklmProfile m_Profile;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateStatusBar();
  void MoveToRememberedPosition();
  void TraceHelpRequest(const MSG& msg);
  // Help-pick mode: names the control under a click; TRUE when the click counts as handled.
  BOOL IdentifyControl(const MSG& msg);
};
