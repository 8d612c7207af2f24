/*
 * Fills the About page's two version fields: the program version once, when the dialog is created,
 * and the machine's firmware version by a "FIRMWARE" terminal command every time the page is
 * shown.
 */
#include "app/pages/about/page_about.h"

#include "app/resources/resource.h"
#include "app/terminal/command_failure.h"
#include "app/terminal/terminal_command.h"
#include "common/version/program_version.h"

IMPLEMENT_DYNAMIC(Page_About, CZvGenericChildDialog)

BEGIN_MESSAGE_MAP(Page_About, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

// Shown in the firmware field until the first reply comes, and again after any failed "FIRMWARE"
// command.
constexpr char kUnknown[] = "--";

}  // namespace

Page_About::Page_About(CString name) : CZvGenericChildDialog(name) { SetStatusBarEnabled(FALSE); }

Page_About::~Page_About() = default;

UINT Page_About::GetDialogID() const { return IDD_PAGE_ABOUT; }

void Page_About::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ABOUT_FIRMWARE_VERSION, m_FirmwareVersion);
  DDX_Control(pDX, IDC_ABOUT_PROGRAM_VERSION, m_ProgramVersion);
}

BOOL Page_About::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  m_FirmwareVersion.SetWindowText(kUnknown);
  m_ProgramVersion.SetWindowText(GetProgramVersionRaw());
  return TRUE;
}

void Page_About::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  // Hiding the page asks the machine nothing and leaves the field as it is.
  if (!bShow) return;
  char reply[kReplySize];
  MachineAnswer answer;
  // Asked at every show, so a machine connected since shows its version.
  const int result = SendTerminalCommand("FIRMWARE", reply, sizeof reply, &answer);
  if (result == ReplyDone) {
    m_FirmwareVersion.SetWindowText(reply);
  } else {
    // Logged with the code and the machine's answer; the field then drops any version that an
    // earlier show put there.
    LogCommandFailure("FIRMWARE", result, answer);
    m_FirmwareVersion.SetWindowText(kUnknown);
  }
}
