/*
 * Keeps a process-wide list of factories that each factory joins when it is constructed and leaves
 * when it is destroyed. The static RegisterAll, RevokeAll and UpdateRegistryAll walk that list.
 * Registering only sets a flag, and registry updates go through a single registrar callback that
 * the program installs. A separate atomic counter forms the application lock that AfxOleCanExitApp
 * tests.
 */
#include "platform/afx/afx_olefactory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {

std::vector<COleObjectFactory*>& Factories() {
  // A function-local static is built on first use, so factories that are static members defined in
  // other translation units can join it during static initialization.
  static std::vector<COleObjectFactory*> factories;
  return factories;
}

COleObjectFactory::Registrar& TheRegistrar() {
  static COleObjectFactory::Registrar registrar;
  return registrar;
}

std::atomic<LONG> g_locks{0};

}  // namespace

COleObjectFactory::COleObjectFactory(const GUID& clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_lpszProgID(lpszProgID) {
  Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  auto& factories = Factories();
  factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

BOOL COleObjectFactory::Register() {
  m_bRegistered = TRUE;
  return TRUE;
}

void COleObjectFactory::Revoke() { m_bRegistered = FALSE; }

BOOL COleObjectFactory::RegisterAll() {
  BOOL all = TRUE;
  // Register is called before the && so that every factory is still registered after an earlier
  // one has failed.
  for (COleObjectFactory* factory : Factories()) all = factory->Register() && all;
  return all;
}

void COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* factory : Factories()) factory->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  const Registrar& registrar = TheRegistrar();
  // With no registrar installed there is nothing to update, and this counts as success.
  if (!registrar) return TRUE;
  BOOL all = TRUE;
  for (COleObjectFactory* factory : Factories()) all = registrar(*factory, bRegister) && all;
  return all;
}

void COleObjectFactory::SetRegistrar(Registrar registrar) { TheRegistrar() = std::move(registrar); }

CCmdTarget* COleObjectFactory::CreateObject() {
  // A single-instance factory refuses any further object once it has created one.
  if (!m_pRuntimeClass || (!m_bMultiInstance && m_nCreated > 0)) return nullptr;
  CObject* object = m_pRuntimeClass->CreateObject();
  auto* target = dynamic_cast<CCmdTarget*>(object);
  // An object of a class not derived from CCmdTarget is deleted, and null is returned.
  if (!target) {
    delete object;
    return nullptr;
  }
  ++m_nCreated;
  return target;
}

CString COleObjectFactory::ClassIdText(const GUID& g) {
  CString text;
  text.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1), g.Data2, g.Data3,
              g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

void AfxOleLockApp() { ++g_locks; }

void AfxOleUnlockApp() {
  LONG current = g_locks.load();
  // The count is lowered only while it is positive, so an unbalanced unlock leaves it at 0. On a
  // failed exchange, current is reloaded and the loop retries.
  while (current > 0 && !g_locks.compare_exchange_weak(current, current - 1)) {
  }
}

BOOL AfxOleCanExitApp() { return g_locks.load() == 0; }
LONG AfxOleGetLockCount() { return g_locks.load(); }
