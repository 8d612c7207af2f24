// Where the program's controls appear on the screen. The real program runs in a process
// of its own, so the test lays the same dialog templates out here on the headless
// display (the same window system and fonts as on X) and gives each control's centre as
// an offset from the main window's top-left corner.
#pragma once

#include <map>
#include <utility>

#include "platform/types/wintypes.h"

namespace program_e2e {

class Layout {
 public:
  // Lays out the main dialog and each page template over its placeholder.
  Layout();
  // The centre of control id of dialog (the main template, a page template or the deal
  // viewer), relative to the main window's top-left corner; {-1, -1} when there is none.
  POINT Centre(UINT dialog, int id) const;
  // The same control's rectangle; empty when there is none.
  RECT Area(UINT dialog, int id) const;
  // The centre of a message box's button (MB_OK or MB_OKCANCEL; IDOK, IDCANCEL) from the
  // middle of the box's bottom edge, which holds whatever the box's text.
  POINT BoxButton(UINT type, int id) const;
  // The main window's size.
  SIZE MainSize() const { return m_main_size; }

 private:
  std::map<std::pair<UINT, int>, RECT> m_areas;
  std::map<std::pair<UINT, int>, POINT> m_box_buttons;
  SIZE m_main_size{};
};

}  // namespace program_e2e
