// COleObjectFactory: the class factory of an automation class, served in process (there
// is no COM on this platform). Factories register themselves at construction; RegisterAll
// marks them running, RevokeAll takes that back, and UpdateRegistryAll hands each one to
// the registrar the program installs (which keeps the ProgID and class id in the
// settings registry). CreateObject makes an object of the factory's run-time class, as a
// client's creation request would; the application stays locked while objects live.
#pragma once

#include <functional>

#include "platform/afx/afx_cmdtarget.h"
#include "platform/afx/cstring.h"

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)

 public:
  COleObjectFactory(const GUID& clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;

  static BOOL RegisterAll();
  static void RevokeAll();
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);
  BOOL Register();
  void Revoke();
  BOOL IsRegistered() const { return m_bRegistered; }
  const GUID& GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_lpszProgID; }
  BOOL IsMultiInstance() const { return m_bMultiInstance; }
  // A new object (reference count 1), or null when the class cannot be created or a
  // single-instance factory has already made one.
  CCmdTarget* CreateObject();

  using Registrar = std::function<BOOL(const COleObjectFactory& factory, BOOL bRegister)>;
  static void SetRegistrar(Registrar registrar);
  // The class id as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  static CString ClassIdText(const GUID& clsid);

 private:
  GUID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCTSTR m_lpszProgID;
  BOOL m_bRegistered = FALSE;
  int m_nCreated = 0;
};

// The application lock: held while automation objects live.
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();
LONG AfxOleGetLockCount();

// Declares and defines a class's factory as a static member `factory` with its class id.
#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;
#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)        \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                          \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);
