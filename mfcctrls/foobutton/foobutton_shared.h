// What all FooButtons share on the user-interface thread: the count of live buttons, the
// gradient entry point of "msimg32.dll" (loaded by the first button, freed by the last),
// and the map of named radio groups.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace foobutton {

using GradientFillProc = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);

// The first button loads the library; the last one frees it and empties the groups.
void AddInstance();
void RemoveInstance();
int InstanceCount();
// Null while no button exists or when the library or its entry is missing.
GradientFillProc GradientEntry();

// Group name -> window handles of its members, in joining order.
using GroupMap = std::map<std::string, std::vector<HWND>>;
GroupMap& FooButtonGroups();

}  // namespace foobutton
