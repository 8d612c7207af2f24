#include "app/pages/service/page_service.h"

#include "app/pages/service/service_info.h"
#include "app/resources/resource.h"
#include "app/terminal/command_failure.h"
#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "platform/clock/clock.h"

IMPLEMENT_DYNAMIC(Page_Service, CZvGenericChildDialog)

BEGIN_MESSAGE_MAP(Page_Service, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_SERVICE_TURN_ROLLER, &Page_Service::OnTurnRoller)
  ON_BN_CLICKED(IDC_SERVICE_EXERCISE, &Page_Service::OnExercise)
END_MESSAGE_MAP()

Page_Service::Page_Service(CString name) : CZvGenericChildDialog(name) { SetStatusBarEnabled(FALSE); }

Page_Service::~Page_Service() = default;

UINT Page_Service::GetDialogID() const { return IDD_PAGE_SERVICE; }

void Page_Service::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SERVICE_LIFE_COUNT, m_LifeCount);
  DDX_Control(pDX, IDC_SERVICE_SINCE_SERVICE_COUNT, m_ServiceCount);
}

BOOL Page_Service::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  m_LifeCount.SetWindowText("--");
  m_ServiceCount.SetWindowText("--");
  return TRUE;
}

void Page_Service::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZvGenericChildDialog::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  char reply[kReplySize];
  MachineAnswer answer;
  ServiceInfo info;
  const int result = SendTerminalCommand("SERVICEINFO", reply, sizeof reply, &answer);
  if (result == ReplyDone) {
    info = ParseServiceInfo(reply);
    if (info.Complete()) {
      LOG_D("Service info OK\n");
    } else {
      LOG_W("Service info parse fail \n");
    }
  }
  // What was not read shows "--", never a stale or made-up number.
  m_LifeCount.SetWindowText(ServiceCounterText(info.lifeDeals));
  m_ServiceCount.SetWindowText(ServiceCounterText(info.dealsSinceService));
  if (!info.lifeDeals || !info.dealsSinceService) LogCommandFailure("SERVICEINFO", result, answer);
}

// A maintenance command the machine refuses shows the operator nothing but a roller or
// arms that do not move; the log says why.
void Page_Service::OnTurnRoller() { SendRequiredCommand("FEEDFEEDER"); }

void Page_Service::OnExercise() {
  SendRequiredCommand("EXERCISE ON");
  // Blocks the only thread on purpose: nothing else may talk to the machine meanwhile.
  Sleep(kExerciseMs);
  SendRequiredCommand("EXERCISE OFF");
}
