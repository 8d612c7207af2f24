// CMainDlgAutoProxy: the automation object "Test.Application". It has no methods and no
// properties; while one exists the application stays locked. Its factory is served in
// process only (there is no component-object service on this platform).
#pragma once

#include "platform/afx/afx_olefactory.h"
#include "platform/afx/afx_wnd.h"

class CMainDlgAutoProxy;

// The window an automation object belongs to (the main dialog): it points at the object
// while one exists, and the object clears that pointer when it goes.
class CAutoProxyOwner {
 public:
  CMainDlgAutoProxy* m_pAutoProxy = nullptr;

 protected:
  ~CAutoProxyOwner() = default;
};

class CMainDlgAutoProxy : public CCmdTarget {
  DECLARE_DYNCREATE(CMainDlgAutoProxy)

 public:
  CMainDlgAutoProxy();
  ~CMainDlgAutoProxy() override;

  void OnFinalRelease() override;

  // The main window the object belongs to, or null once that window is gone (its owner
  // clears it on destruction).
  CWnd* m_pDialog = nullptr;

  // The class's factory: class id {A5F2F5EB-793E-4106-9F96-EE1B7003D333}, several
  // objects allowed, program id "Test.Application".
  static COleObjectFactory factory;
  static const GUID guid;
  // The object's dispatch interface {3716E128-F586-4D2C-A722-735827C1369B}.
  static const GUID dispatch_iid;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
