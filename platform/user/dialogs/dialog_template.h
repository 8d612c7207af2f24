// Dialog templates as data: what a resource script would hold, filled by the program.
// Positions and sizes are dialog units of the template's font: one horizontal unit is a
// quarter of the font's average character width, one vertical unit an eighth of its
// height. Controls are created in the order given, which is also the tab order.
#pragma once

#include <string>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::user {

struct DialogItem {
  std::string class_name;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar", "msctls_updown32" or a registered class
  std::string text;
  int id = -1;
  DWORD style = 0;  // WS_CHILD is added; WS_VISIBLE is taken as given
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string title;
  std::string font_face;  // used with DS_SETFONT
  WORD point_size = 8;
  std::string class_name;  // empty: the dialog class
  std::vector<DialogItem> items;
};

// Templates by resource id, for CreateDialogParamA / DialogBoxParamA with
// MAKEINTRESOURCEA(id). Registering an id again replaces the template.
void RegisterDialogTemplate(WORD id, DialogTemplate dialog_template);
const DialogTemplate* FindDialogTemplate(LPCSTR name);

}  // namespace platform::user
