// Labels whose text must show whole on one line, such as the deal menu's large numbers
// ("Deal #12/24", "Copy #3/10") and the deal viewer's centre texts: each shows its text
// in the largest size of a face, from a given size down, that fits inside the label. A
// label that wrapped a number instead would hide its second line below its own edge.
#pragma once

#include <map>
#include <memory>

#include "platform/afx/afxwin.h"

class CFittingFonts {
 public:
  // Sizes in tenths of a point, as CFont::CreatePointFont takes them.
  CFittingFonts(LPCTSTR face, int largestTenths, int smallestTenths);
  ~CFittingFonts();

  // Shows text on label in the largest size that fits, the smallest size when none does,
  // on one line centred in the label's height.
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
