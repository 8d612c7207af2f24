// The deal menu's large labels ("Deal #12/24", "Copy #3/10"): always one line, in the
// largest size of their face, from the page's 22 points down, that shows the whole text
// inside the label. A bare 22-point line of "Deal #22/24" is wider than the label, and a
// label that wrapped it would show only "Deal".
#pragma once

#include <map>
#include <memory>

#include "platform/afx/afxwin.h"

class CLargeLabelFonts {
 public:
  // Sizes in tenths of a point, as CFont::CreatePointFont takes them.
  CLargeLabelFonts(LPCTSTR face, int largestTenths, int smallestTenths);
  ~CLargeLabelFonts();

  // Shows text on label in the largest size that fits; the smallest size when none does.
  void SetText(CWnd& label, LPCTSTR text);
  // The size SetText would choose.
  int FittingSize(CWnd& label, LPCTSTR text);
  // The font of a size this object chose (made on first use, kept for the labels).
  CFont& Font(int tenths);

 private:
  bool Fits(CWnd& label, int tenths, LPCTSTR text);

  CString m_Face;
  int m_Largest;
  int m_Smallest;
  std::map<int, std::unique_ptr<CFont>> m_Fonts;
};
