/*
 * Defines the identity and factory of the automation object. It ties each object's lifetime to the
 * application lock and to the main window's pointer back to the object.
 */
#include "app/automation/main_dlg_auto_proxy.h"

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_debug.h"

IMPLEMENT_DYNCREATE(CMainDlgAutoProxy, CCmdTarget)

const GUID CMainDlgAutoProxy::guid = {0xA5F2F5EB, 0x793E, 0x4106, {0x9F, 0x96, 0xEE, 0x1B, 0x70, 0x03, 0xD3, 0x33}};
const GUID CMainDlgAutoProxy::dispatch_iid = {
    0x3716E128, 0xF586, 0x4D2C, {0xA7, 0x22, 0x73, 0x58, 0x27, 0xC1, 0x36, 0x9B}};
COleObjectFactory CMainDlgAutoProxy::factory(CMainDlgAutoProxy::guid, RUNTIME_CLASS(CMainDlgAutoProxy), TRUE,
                                             "Test.Application");

BEGIN_DISPATCH_MAP(CMainDlgAutoProxy, CCmdTarget)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMainDlgAutoProxy, CCmdTarget)
INTERFACE_PART(CMainDlgAutoProxy, dispatch_iid, Dispatch)
END_INTERFACE_MAP()

CMainDlgAutoProxy::CMainDlgAutoProxy() {
  EnableAutomation();
  // Held for the object's whole life; the destructor releases it.
  AfxOleLockApp();
  // A client may connect before the main window exists (or after it is gone): the object
  // then simply belongs to no window.
  CWnd* main = AfxGetMainWnd();
  // A main window of any class other than CAutoProxyOwner leaves the object without an owner.
  auto* owner = dynamic_cast<CAutoProxyOwner*>(main);
  ASSERT(owner != nullptr);
  if (owner) {
    m_pDialog = main;
    owner->m_pAutoProxy = this;
  }
}

CMainDlgAutoProxy::~CMainDlgAutoProxy() {
  // Only an owner pointer that still points at this object is cleared, because a newer object may
  // have taken its place.
  if (auto* owner = dynamic_cast<CAutoProxyOwner*>(m_pDialog); owner && owner->m_pAutoProxy == this) {
    owner->m_pAutoProxy = nullptr;
  }
  AfxOleUnlockApp();
}

void CMainDlgAutoProxy::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }
