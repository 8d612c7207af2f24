// Where an automation class is registered: the per-user classes key of the settings
// registry, HKEY_CURRENT_USER\Software\Classes. For each factory:
//   <ProgID>\CLSID                 (default) = the class id text
//   CLSID\<class id>               (default) = the ProgID
//   CLSID\<class id>\ProgID        (default) = the ProgID
//   CLSID\<class id>\LocalServer32 (default) = this program's path
#pragma once

#include "platform/afx/afx_olefactory.h"

namespace app::automation {

inline constexpr const char* kClassesKey = "Software\\Classes";

// Writes (bRegister TRUE) or removes (FALSE) the factory's entries. FALSE when the
// registry refused a change; removing entries that are not there succeeds.
BOOL UpdateAutomationRegistry(const COleObjectFactory& factory, BOOL bRegister);

// Makes COleObjectFactory::UpdateRegistryAll use UpdateAutomationRegistry.
void InstallAutomationRegistrar();

}  // namespace app::automation
