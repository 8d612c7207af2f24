#include "mfcctrls/dialogs/status_dialog.h"

#include <memory>

#include "common/log/log.h"

IMPLEMENT_DYNAMIC(CStatusDialog, CDialog)

namespace {

constexpr UINT kScreenDumpCommand = 40010;
constexpr UINT kStatusPaneId = 1067;
constexpr UINT kLeftOverId = 1068;  // names no control: the bars only take their room
constexpr const char* kPositionSection = "Windowspos";

CStatusBar* g_pGlobalStatusBar = nullptr;

// The one "Verdana" 12-point font of every status bar, made on first use. It is built
// after the drawing layer's own tables, so it goes before them at exit.
CFont& StatusBarFont() {
  static const std::unique_ptr<CFont> font = [] {
    auto made = std::make_unique<CFont>();
    made->CreatePointFont(120, "Verdana");
    return made;
  }();
  return *font;
}

CString PositionEntry(UINT template_id, const char* axis) {
  CString entry;
  entry.Format("%u_%s", template_id, axis);
  return entry;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatusDialog, CDialog)
  ON_COMMAND(kScreenDumpCommand, &CStatusDialog::OnScreenDump)
  ON_WM_DESTROY()
  ON_COMMAND(ID_HELP, &CStatusDialog::OnHelp)
END_MESSAGE_MAP()

t_ctrl::t_ctrl() = default;
t_ctrl::~t_ctrl() = default;
t_ctrl::t_ctrl(const t_ctrl& other) = default;
t_ctrl& t_ctrl::operator=(const t_ctrl& other) = default;

CStatusDialog::CStatusDialog(UINT nIDTemplate, CWnd* pParent, const CString& name)
    : CDialog(nIDTemplate, pParent), m_nTemplateID(nIDTemplate), m_strName(name) {
  m_Profile.SetRegistryKey("Tavelon");
}

CStatusDialog::~CStatusDialog() {
  // Destroyed here, while this class's handlers still run, so the position is saved and
  // the process-wide bar forgotten even when nothing destroyed the window before.
  if (m_hWnd) DestroyWindow();
  if (g_pGlobalStatusBar == &m_StatusBar) g_pGlobalStatusBar = nullptr;
}

void CStatusDialog::SetGlobalStatusBar(CStatusBar* bar) { g_pGlobalStatusBar = bar; }

CStatusBar* CStatusDialog::GetGlobalStatusBar() { return g_pGlobalStatusBar; }

BOOL CStatusDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ToolTip.Create(this, TRUE);
  if (m_bShowStatusBar) CreateStatusBar();
  MoveToRememberedPosition();
  return TRUE;
}

void CStatusDialog::CreateStatusBar() {
  if (!m_StatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) {
    LOG_W("Status bar of %s not created\n", static_cast<LPCTSTR>(m_strName));
    return;
  }
  static const UINT indicators[] = {kStatusPaneId};
  m_StatusBar.SetIndicators(indicators, 1);
  m_StatusBar.SetPaneInfo(0, kStatusPaneId, SBPS_STRETCH, 0);
  m_StatusBar.SetFont(&StatusBarFont(), TRUE);
  m_StatusBar.SetPaneText(0, "");

  // The dialog grows by the room the bar takes at the bottom.
  CRect client;
  CRect window;
  CRect left_over;
  GetClientRect(&client);
  GetWindowRect(&window);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOverId, reposQuery, &left_over, &client);
  window.bottom += client.bottom - left_over.bottom;
  if ((GetStyle() & WS_CHILD) && GetParent()) GetParent()->ScreenToClient(&window);
  MoveWindow(&window, TRUE);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOverId);
}

// Where this template's dialog was last, kept on the desktop: the client size (not the
// window's) must fit, and neither coordinate may be negative.
void CStatusDialog::MoveToRememberedPosition() {
  // Stored as DWORDs: read back as signed, so a saved -10 stays -10.
  long long x = static_cast<int>(m_Profile.GetProfileInt(kPositionSection, PositionEntry(m_nTemplateID, "X"), 0));
  long long y = static_cast<int>(m_Profile.GetProfileInt(kPositionSection, PositionEntry(m_nTemplateID, "Y"), 0));
  CRect desktop;
  GetDesktopWindow()->GetClientRect(&desktop);
  CRect client;
  GetClientRect(&client);
  if (x + client.Width() > desktop.right) x = desktop.right - client.Width();
  if (y + client.Height() > desktop.bottom) y = desktop.bottom - client.Height();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(nullptr /* top of the Z order */, static_cast<int>(x), static_cast<int>(y), 0, 0, SWP_NOSIZE);
}

void CStatusDialog::OnDestroy() {
  if (g_pGlobalStatusBar == &m_StatusBar) g_pGlobalStatusBar = nullptr;
  CRect window;
  GetWindowRect(&window);
  m_Profile.WriteProfileInt(kPositionSection, PositionEntry(m_nTemplateID, "X"), window.left);
  m_Profile.WriteProfileInt(kPositionSection, PositionEntry(m_nTemplateID, "Y"), window.top);
  CDialog::OnDestroy();
}

void CStatusDialog::SetStatusText(LPCTSTR text, int pane) { SetStatusText(CString(text), pane); }

void CStatusDialog::SetStatusText(const CString& text, int) {
  if (::IsWindow(m_StatusBar.GetSafeHwnd())) {
    m_StatusBar.SetPaneText(0, text, TRUE);
  } else if (g_pGlobalStatusBar && ::IsWindow(g_pGlobalStatusBar->GetSafeHwnd())) {
    g_pGlobalStatusBar->SetPaneText(0, text, TRUE);
  }
}

void CStatusDialog::SetToolTip(CWnd* control, LPCTSTR text) {
  m_ToolTip.SetBehaviour(PPTOOLTIP_STAY_WHILE_HOVERED | PPTOOLTIP_NO_AUTOPOP);
  AddToolTip(control, text);
}

void CStatusDialog::AddToolTip(CWnd* control, const CString& text) { m_ToolTip.AddTool(control, text, nullptr, 0); }

void CStatusDialog::RemoveToolTip(CWnd* control) { m_ToolTip.RemoveTool(control, nullptr); }

void CStatusDialog::RemoveAllToolTips() { m_ToolTip.RemoveAllTools(); }

void CStatusDialog::OnPaint() { CDialog::OnPaint(); }
