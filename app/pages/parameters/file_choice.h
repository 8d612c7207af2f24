// The file-open dialog as the pages run it: the current directory is the same afterwards
// whatever the dialog did, and only a path chosen with OK counts.
#pragma once

#include <optional>

#include "platform/afx/afxwin.h"

// filter is written as "Text (*.x)|*.x|...||". The chosen path, or nothing on Cancel.
std::optional<CString> ChooseFileToOpen(LPCTSTR filter, CWnd* parent);
