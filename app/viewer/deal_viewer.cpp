/*
 * Shows one deal out of a loaded list. LoadDeals stores the deals and resets to the first one, and
 * SetCurrentDeal picks one by its 1-based number. ShowDeal then fills four coloured suit lines per
 * hand from SuitLines. It shows "--" instead when the list is empty, the index is out of range or
 * the deal is hidden. The spin control is bound in DoDataExchange and only forwards each step to
 * the parent window. SetTexts sizes the centre labels through m_CentreFonts.
 */
#include "app/viewer/deal_viewer.h"

#include <climits>
#include <utility>

#include "app/resources/resource.h"
#include "app/viewer/suit_lines.h"
#include "common/log/log.h"

IMPLEMENT_DYNAMIC(CDealViewer, CZvGenericChildDialog)

const UINT WM_DEALVIEWER_SPIN_RIGHT = ::RegisterWindowMessageA("{FA64A90B-F367-410c-85B5-EBDE2BAF525B}");
// Like the message above, it is registered by name, so sender and receiver get the same number at
// run time.
const UINT WM_DEALVIEWER_SPIN_LEFT = ::RegisterWindowMessageA("{BBFFEF8A-1916-4663-ADBE-0CBDCA7EBC6D}");

namespace {

// The ID of each hand's spades line. DoDataExchange adds the suit index 0..3 to it, so a hand's
// four lines need consecutive IDs.
constexpr int kFirstLine[kHands] = {IDC_VIEWER_NORTH_FIRST, IDC_VIEWER_EAST_FIRST, IDC_VIEWER_SOUTH_FIRST,
                                    IDC_VIEWER_WEST_FIRST};

// The centre texts' sizes in tenths of a point: the dialog's 8 points, stepping down
// where a text would not fit on its one line.
constexpr int kCentreTextTenths = 80;
constexpr int kCentreTextSmallestTenths = 60;

// Red suits are hearts and diamonds; a hand without a deal shown is dimmed.
COLORREF SuitColour(int suit, bool shown) {
  // Suits 1 and 2 are hearts and diamonds in the spades, hearts, diamonds, clubs order. For
  // example, suit 2 shown is pure red and dimmed is RGB(63, 0, 0).
  const bool red = suit == 1 || suit == 2;
  if (shown) return red ? RGB(255, 0, 0) : RGB(0, 0, 0);
  return red ? RGB(63, 0, 0) : RGB(32, 32, 32);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDealViewer, CZvGenericChildDialog)
  ON_NOTIFY(UDN_DELTAPOS, IDC_VIEWER_SPIN, &CDealViewer::OnDeltaposSpin)
END_MESSAGE_MAP()

CDealViewer::CDealViewer(CString name)
    : CZvGenericChildDialog(name), m_CentreFonts("Verdana", kCentreTextTenths, kCentreTextSmallestTenths) {
  SetStatusBarEnabled(FALSE);
}

CDealViewer::~CDealViewer() = default;

UINT CDealViewer::GetDialogID() const { return IDD_DEAL_VIEWER; }

void CDealViewer::DoDataExchange(CDataExchange* pDX) {
  CZvGenericChildDialog::DoDataExchange(pDX);
  // m_SuitLines is indexed hand * 4 + suit; for example, hand 2, suit 3 binds m_SuitLines[11] to
  // kFirstLine[2] + 3.
  for (int hand = 0; hand < kHands; ++hand)
    for (int suit = 0; suit < 4; ++suit) DDX_Control(pDX, kFirstLine[hand] + suit, m_SuitLines[hand * 4 + suit]);
  DDX_Control(pDX, IDC_VIEWER_SPIN, m_Spin);
}

BOOL CDealViewer::OnInitDialog() {
  CZvGenericChildDialog::OnInitDialog();
  LOG_D("DealViewer on init\n");
  // Starts with blank centre texts and "--" on every line, with the spin disabled while there is
  // nothing to step through.
  SetTexts("", "", "", "");
  m_Deals.clear();
  ShowDeal();
  m_Spin.EnableWindow(FALSE);
  return TRUE;
}

BOOL CDealViewer::LoadDeals(const std::vector<t_deal>& deals) {
  m_Deals = deals;
  // Before creation the spin has no window. OnInitDialog empties m_Deals, so deals loaded before
  // it do not survive.
  if (m_Spin.GetSafeHwnd()) {
    // The full 32-bit range: the 16-bit one would wrap beyond 32767 deals.
    if (!m_Deals.empty()) m_Spin.SetRange32(0, static_cast<int>(m_Deals.size() - 1));
    m_Spin.EnableWindow(!m_Deals.empty());
    m_Spin.SetPos32(0);
  }
  LOG_D("Loading %u deals\n", static_cast<unsigned>(m_Deals.size()));
  m_CurrentDeal = 0;
  ShowDeal();
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CDealViewer::SetCurrentDeal(int deal) {
  // Turns the 1-based number into the stored 0-based index. INT_MIN maps straight to -1 because
  // subtracting 1 would overflow. For example, deal 1 gives 0 and deal 0 gives -1, which ShowDeal
  // draws as "--".
  m_CurrentDeal = deal == INT_MIN ? -1 : deal - 1;
  ShowDeal();
}

int CDealViewer::GetCurrentDeal() const { return m_CurrentDeal; }

void CDealViewer::SetDealVisible(BOOL visible) { m_DealVisible = visible; }

void CDealViewer::EnableSpin(BOOL enable) {
  if (m_Spin.GetSafeHwnd()) m_Spin.EnableWindow(enable);
}

void CDealViewer::SetTexts(const CString& dealText, const CString& copyText, const CString& offsetText,
                           const CString& title) {
  // Before the window exists there are no labels, so the texts are dropped.
  if (!m_hWnd) return;
  const std::pair<int, const CString*> texts[] = {{IDC_VIEWER_TEXT_1, &dealText},
                                                  {IDC_VIEWER_TEXT_2, &copyText},
                                                  {IDC_VIEWER_TEXT_3, &offsetText},
                                                  {IDC_VIEWER_TITLE, &title}};
  for (const auto& [id, text] : texts) {
    if (CWnd* label = GetDlgItem(id)) m_CentreFonts.SetText(*label, *text);
  }
}

void CDealViewer::ShowDeal() {
  const bool empty = m_Deals.empty();
  // Checked before indexing: a negative index, or one at or past the end (5 with five deals),
  // shows no deal.
  const bool outside = m_CurrentDeal < 0 || static_cast<std::size_t>(m_CurrentDeal) >= m_Deals.size();
  if (empty || !m_DealVisible || outside) {
    if (empty) LOG_D("Not showing deals cause size == 0\n");
    if (!m_DealVisible) LOG_D("Not showing deals cause !m_DealVisible\n");
    if (m_CurrentDeal < 0) LOG_D("Not showing deals cause m_CurrentDeal < 0\n");
    for (int hand = 0; hand < kHands; ++hand)
      for (int suit = 0; suit < 4; ++suit) SetLine(hand, suit, "--", false);
    return;
  }
  const t_deal& deal = m_Deals[static_cast<std::size_t>(m_CurrentDeal)];
  for (int hand = 0; hand < kHands; ++hand) {
    // SuitLines returns spades, hearts, diamonds, clubs, the same order as the lines within a
    // hand.
    const std::array<CString, 4> lines = SuitLines(deal, static_cast<Hand>(hand));
    for (int suit = 0; suit < 4; ++suit) SetLine(hand, suit, lines[static_cast<std::size_t>(suit)], true);
  }
}

void CDealViewer::SetLine(int hand, int suit, const CString& text, bool shown) {
  CColorStatic& line = m_SuitLines[hand * 4 + suit];
  // Lines not yet bound by DoDataExchange are skipped, so ShowDeal can run before the window
  // exists.
  if (!line.GetSafeHwnd()) return;
  line.SetTextColor(SuitColour(suit, shown));
  line.SetWindowText(text);
}

void CDealViewer::OnDeltaposSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // With no deals the step is not forwarded; *pResult of 0 still leaves the position change to the
  // control.
  if (m_Deals.empty()) return;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  LOG_D("Spin pos %i %i\n", change->iPos, change->iDelta);
  HWND parent = ::GetParent(m_hWnd);
  // A delta of 0 or less is sent as left and a positive one as right, with the viewer's HWND as
  // wParam to identify the sender.
  if (!parent) return;
  ::SendMessageA(parent, change->iDelta < 1 ? WM_DEALVIEWER_SPIN_LEFT : WM_DEALVIEWER_SPIN_RIGHT,
                 reinterpret_cast<WPARAM>(m_hWnd), 0);
}
