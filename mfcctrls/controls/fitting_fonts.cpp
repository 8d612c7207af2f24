#include "mfcctrls/controls/fitting_fonts.h"

namespace {

// Steps of one point keep the text as large as the label allows.
constexpr int kStepTenths = 10;
constexpr UINT kLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT;

}  // namespace

CFittingFonts::CFittingFonts(LPCTSTR face, int largestTenths, int smallestTenths)
    : m_Face(face), m_Largest(largestTenths), m_Smallest(smallestTenths < largestTenths ? smallestTenths : largestTenths) {}

CFittingFonts::~CFittingFonts() = default;

CFont& CFittingFonts::Font(int tenths) {
  std::unique_ptr<CFont>& font = m_Fonts[tenths];
  if (!font) {
    font = std::make_unique<CFont>();
    font->CreatePointFont(tenths, m_Face);
  }
  return *font;
}

bool CFittingFonts::Fits(CWnd& label, int tenths, LPCTSTR text) {
  CClientDC dc(&label);
  CFont* old = dc.SelectObject(&Font(tenths));
  CRect needed(0, 0, 0, 0);
  dc.DrawText(text, -1, &needed, kLineFormat);
  dc.SelectObject(old);
  CRect client;
  label.GetClientRect(&client);
  return needed.Width() <= client.Width() && needed.Height() <= client.Height();
}

int CFittingFonts::FittingSize(CWnd& label, LPCTSTR text) {
  int tenths = m_Largest;
  while (tenths - kStepTenths >= m_Smallest && !Fits(label, tenths, text)) tenths -= kStepTenths;
  return tenths;
}

void CFittingFonts::SetText(CWnd& label, LPCTSTR text) {
  // Drawn from the label's top edge, a smaller size would sit high in the label with its
  // top rows against whatever stands above; centred in the label's height, every size
  // keeps the same middle.
  label.ModifyStyle(0, SS_CENTERIMAGE);  // a no-op once it has the style
  CFont& font = Font(FittingSize(label, text));
  // A label keeps its font while the size stays, so a new number does not flicker.
  if (label.GetFont() == nullptr || label.GetFont()->GetSafeHandle() != font.GetSafeHandle()) label.SetFont(&font, FALSE);
  label.SetWindowText(text);
}
