// Building blocks of the program's dialog templates: one helper per kind of control, so
// each template reads as its table of controls.
#pragma once

#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/winuser.h"

namespace app::resources {

using platform::user::DialogItem;
using platform::user::DialogTemplate;

// Every template uses the same font, so dialog units mean the same everywhere.
inline constexpr const char* kFontFace = "Verdana";
inline constexpr WORD kPointSize = 8;

// A dialog of the given style in the program's font.
DialogTemplate DialogWithFont(DWORD style, short cx, short cy);
// A page shown inside the main dialog: a child, never visible before its host shows it.
DialogTemplate PageTemplate(short cx, short cy);

DialogItem PushButton(int id, const char* text, short x, short y, short cx, short cy);
DialogItem CheckBox(int id, const char* text, short x, short y, short cx, short cy);
DialogItem GroupBox(int id, const char* text, short x, short y, short cx, short cy);
// A group box the host only uses for its rectangle: hidden.
DialogItem Placeholder(int id, short x, short y, short cx, short cy);
DialogItem Label(int id, const char* text, short x, short y, short cx, short cy, DWORD style = SS_LEFT);
DialogItem EditField(int id, short x, short y, short cx, short cy);
DialogItem ReadOnlyField(int id, short x, short y, short cx, short cy);
// An owner-drawn list without strings of its own, painted on the dialog's face.
DialogItem RadioList(int id, short x, short y, short cx, short cy);

DialogTemplate MainDialogTemplate();
DialogTemplate ParametersTemplate();
DialogTemplate CardDistributionTemplate();
DialogTemplate DealMenuTemplate();
DialogTemplate SplitTemplate();
DialogTemplate ServiceTemplate();
DialogTemplate AboutTemplate();
DialogTemplate StartTemplate();
DialogTemplate DealViewerTemplate();
DialogTemplate MessageBoxTemplate();

}  // namespace app::resources
