// CXHTMLStatic: a static control that shows its text as the HTML subset of html_text.h,
// wrapped between words to the control's width, over the background its parent gives
// statics (WM_CTLCOLORSTATIC), in the control's font. Any way of setting the text
// (SetWindowText, WM_SETTEXT, the text it was created with) is shown as markup.
#pragma once

#include <vector>

#include "platform/afx/controls/afx_controls.h"
#include "platform/kits/html_text.h"

class CXHTMLStatic : public CStatic {
  DECLARE_DYNAMIC(CXHTMLStatic)

 public:
  // The markup as parsed, for the one who wants to read it back.
  const std::vector<platform::kits::HtmlRun>& GetRuns() const { return m_runs; }
  // The number of lines the text takes at the control's present width.
  int GetLineCount();

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Parse(LPCTSTR text);
  void Paint();

  std::vector<platform::kits::HtmlRun> m_runs;
};
