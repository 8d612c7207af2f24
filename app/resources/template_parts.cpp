/*
 * Builds the program's dialog templates and their control entries. DialogWithFont puts the shared
 * font on a template, and PageTemplate adds child-page styles on top of it. Each control helper
 * passes one fixed window class and style set to the private Item, which copies its arguments into
 * a DialogItem.
 */
#include "app/resources/template_parts.h"

namespace app::resources {

namespace {

// Positions and sizes are in dialog units of the template's font. ex_style defaults to none, and
// only RadioList passes one.
DialogItem Item(const char* class_name, const char* text, int id, DWORD style, short x, short y, short cx, short cy,
                DWORD ex_style = 0) {
  DialogItem item;
  item.class_name = class_name;
  item.text = text;
  item.id = id;
  item.style = style;
  item.ex_style = ex_style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace

DialogTemplate DialogWithFont(DWORD style, short cx, short cy) {
  DialogTemplate t;
  // DS_SETFONT makes the template's font_face and point_size take effect; without it the dialog
  // uses the system font and its dialog units change.
  t.style = style | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.font_face = kFontFace;
  t.point_size = kPointSize;
  return t;
}

DialogTemplate PageTemplate(short cx, short cy) {
  DialogTemplate t = DialogWithFont(WS_CHILD | DS_CONTROL, cx, cy);
  // WS_EX_CONTROLPARENT lets Tab and arrow navigation from the host reach the page's own controls.
  t.ex_style = WS_EX_CONTROLPARENT;
  return t;
}

DialogItem PushButton(int id, const char* text, short x, short y, short cx, short cy) {
  return Item("Button", text, id, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, x, y, cx, cy);
}

DialogItem CheckBox(int id, const char* text, short x, short y, short cx, short cy) {
  return Item("Button", text, id, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, x, y, cx, cy);
}

DialogItem GroupBox(int id, const char* text, short x, short y, short cx, short cy) {
  // No WS_TABSTOP: a group box never takes focus.
  return Item("Button", text, id, BS_GROUPBOX | WS_VISIBLE, x, y, cx, cy);
}

DialogItem Placeholder(int id, short x, short y, short cx, short cy) {
  // This is the only helper here that leaves out WS_VISIBLE.
  return Item("Button", "", id, BS_GROUPBOX, x, y, cx, cy);
}

DialogItem Label(int id, const char* text, short x, short y, short cx, short cy, DWORD style) {
  return Item("Static", text, id, style | WS_VISIBLE, x, y, cx, cy);
}

DialogItem EditField(int id, short x, short y, short cx, short cy) {
  return Item("Edit", "", id, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_VISIBLE | WS_TABSTOP, x, y, cx, cy);
}

DialogItem ReadOnlyField(int id, short x, short y, short cx, short cy) {
  // WS_TABSTOP stays, so the read-only text can still take focus and be selected.
  return Item("Edit", "", id, ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE | WS_TABSTOP, x, y, cx,
              cy);
}

DialogItem RadioList(int id, short x, short y, short cx, short cy) {
  // LBS_NOINTEGRALHEIGHT keeps the list exactly the template's height instead of rounding it to
  // whole items.
  return Item("ListBox", "", id, LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VISIBLE | WS_TABSTOP, x, y, cx, cy,
              WS_EX_TRANSPARENT);
}

}  // namespace app::resources
