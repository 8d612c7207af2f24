// The application's name, as the application object holds it (m_pszAppName): settings
// stores and message boxes use it. Empty until the application sets it at start-up.
#pragma once

// Never null. The text stays valid until the next AfxSetAppName.
const char* AfxGetAppName();
// Null sets the empty name.
void AfxSetAppName(const char* name);
