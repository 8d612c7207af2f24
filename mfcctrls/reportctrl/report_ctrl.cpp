// CReportCtrl: construction, the window's life, its style rules and the row records.
#include "mfcctrls/reportctrl/report_ctrl.h"

IMPLEMENT_DYNAMIC(CReportCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CReportCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONDBLCLK()
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CReportCtrl::OnCustomDraw)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CReportCtrl::OnColumnClick)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CReportCtrl::OnItemChanged)
END_MESSAGE_MAP()

namespace {

// Always the report view, scroll bars and a visible child; never another view, the list's
// own label editing or a list that cannot scroll.
constexpr DWORD kStylesRemoved = LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSCROLL;
constexpr DWORD kStylesAdded = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LVS_REPORT;
// The cell colours and cell images need these list styles.
constexpr DWORD kExStylesForced = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;

}  // namespace

CReportCtrl::CReportCtrl() : m_pWndEdit(std::make_unique<CEdit>()) {}

// The window goes while the records and the editor still exist, so WM_DESTROY finds them.
CReportCtrl::~CReportCtrl() {
  if (GetSafeHwnd()) DestroyWindow();
}

DWORD CReportCtrl::StyleRule(DWORD style) { return (style & ~kStylesRemoved) | kStylesAdded; }

void CReportCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // A window being created gets the rules from PreCreateWindow and WM_CREATE; changing its
  // style before WM_CREATE would have the list build its parts twice.
  if (m_bCreating) return;
  CWnd::ModifyStyle(kStylesRemoved, kStylesAdded);
  SetExtendedStyle(GetExtendedStyle() | (m_nChkStyle != CHECKS_NONE ? LVS_EX_CHECKBOXES : 0));
}

BOOL CReportCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = StyleRule(cs.style);
  m_bCreating = TRUE;
  return CListCtrl::PreCreateWindow(cs);
}

int CReportCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_bCreating = FALSE;
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  CWnd::ModifyStyle(kStylesRemoved, kStylesAdded);
  SetExtendedStyle(GetExtendedStyle() | (m_nChkStyle != CHECKS_NONE ? LVS_EX_CHECKBOXES : 0));
  ASSERT(GetHeaderCtrl() != nullptr);
  return 0;
}

void CReportCtrl::OnDestroy() {
  m_bDestroying = TRUE;
  FinishCellEdit(FALSE);
  CListCtrl::DeleteAllItems();
  m_records.clear();
  if (m_pWndEdit && m_pWndEdit->GetSafeHwnd()) m_pWndEdit->DestroyWindow();
  m_imgList.DeleteImageList();
  m_headerImgList.DeleteImageList();
  CListCtrl::OnDestroy();
}

BOOL CReportCtrl::Create(CWnd* pParentWnd, UINT nID, LPCRECT lpRect, DWORD dwStyle) {
  ASSERT(pParentWnd != nullptr);
  if (!pParentWnd) return FALSE;
  CRect rect;
  if (lpRect) {
    rect = *lpRect;
  } else {
    pParentWnd->GetClientRect(&rect);
  }
  BOOL created = CListCtrl::Create(StyleRule(dwStyle), rect, pParentWnd, nID);
  m_bCreating = FALSE;
  return created;
}

BOOL CReportCtrl::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return CWnd::ModifyStyle((dwRemove & ~kStylesAdded) | kStylesRemoved, (dwAdd & ~kStylesRemoved) | kStylesAdded,
                           nFlags);
}

// The window's extended style has nothing to do with the list's own extended styles (which
// SetExtendedStyle keeps), so it passes through unchanged.
BOOL CReportCtrl::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return CWnd::ModifyStyleEx(dwRemove, dwAdd, nFlags);
}

DWORD CReportCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  return CListCtrl::SetExtendedStyle(dwNewStyle | kExStylesForced);
}

CReportCtrl::RowRecord* CReportCtrl::Record(int nItem) const {
  if (!IsValidRow(nItem)) return nullptr;
  auto found = m_records.find(static_cast<LPARAM>(CListCtrl::GetItemData(nItem)));
  return found == m_records.end() ? nullptr : found->second.get();
}

LPARAM CReportCtrl::NewRecord(DWORD dwData) {
  auto record = std::make_unique<RowRecord>();
  record->dwData = dwData;
  int columns = ColumnCount();
  record->textColors.assign(static_cast<std::size_t>(columns), ::GetSysColor(COLOR_WINDOWTEXT));
  record->backColors.assign(static_cast<std::size_t>(columns), ::GetSysColor(COLOR_WINDOW));
  auto key = reinterpret_cast<LPARAM>(record.get());
  m_records[key] = std::move(record);
  return key;
}

void CReportCtrl::FreeRecord(int nItem) {
  if (!IsValidRow(nItem)) return;
  m_records.erase(static_cast<LPARAM>(CListCtrl::GetItemData(nItem)));
}

void CReportCtrl::ForgetSort() {
  m_nSortCol = -1;
  m_bSortAscending = TRUE;
}

BOOL CReportCtrl::IsValidRow(int nItem) const { return nItem >= 0 && nItem < GetItemCount(); }

BOOL CReportCtrl::IsValidColumn(int nColumn) const { return nColumn >= 0 && nColumn < ColumnCount(); }

LRESULT CReportCtrl::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* parent = GetParent();
  if (m_bDestroying || !parent || !parent->GetSafeHwnd()) return 0;
  return parent->SendMessage(message, wParam, lParam);
}
