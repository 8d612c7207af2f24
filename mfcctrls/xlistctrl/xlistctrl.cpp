/*
 * Implements CXListCtrl. Each item's list data holds a pointer to its XListItemRecords, and
 * m_Records owns those records, keyed by the same pointer. Items get their records right after the
 * platform inserts them and lose them just before the platform deletes them. WindowProc catches
 * column insertions and deletions so that every item's cell vector and the header's per-column
 * info follow the columns. The cell setters and getters check the indices, look up the cell
 * through the item data and then repaint the cell.
 */
#include "mfcctrls/xlistctrl/xlistctrl.h"

#include <algorithm>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/gdi/user_draw.h"

IMPLEMENT_DYNAMIC(CXListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CXListCtrl, CListCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_NOTIFY_REFLECT_EX(NM_CLICK, &CXListCtrl::OnClick)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CXListCtrl::OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CXListCtrl::OnItemChanged)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGING, &CXListCtrl::OnItemChanging)
ON_REGISTERED_MESSAGE(RWM_COMBO_ESCAPE, &CXListCtrl::OnComboEscape)
ON_REGISTERED_MESSAGE(RWM_COMBO_ENTER, &CXListCtrl::OnComboComplete)
ON_REGISTERED_MESSAGE(RWM_COMBO_CLICK, &CXListCtrl::OnComboComplete)
ON_REGISTERED_MESSAGE(RWM_COMBO_MOVE, &CXListCtrl::OnComboMove)
ON_NOTIFY(HDN_ITEMCLICKA, 0, &CXListCtrl::OnHeaderClick)
ON_NOTIFY(HDN_ITEMCLICKW, 0, &CXListCtrl::OnHeaderClick)
ON_NOTIFY(HDN_ENDTRACKA, 0, &CXListCtrl::OnEndtrackList)
ON_NOTIFY(HDN_ENDTRACKW, 0, &CXListCtrl::OnEndtrackList)
ON_NOTIFY(HDN_BEGINDRAG, 0, &CXListCtrl::OnBeginDrag)
ON_NOTIFY(HDN_ENDDRAG, 0, &CXListCtrl::OnEndDrag)
ON_NOTIFY(HDN_DIVIDERDBLCLICKA, 0, &CXListCtrl::OnHdnDividerdblclick)
ON_NOTIFY(HDN_DIVIDERDBLCLICKW, 0, &CXListCtrl::OnHdnDividerdblclick)
ON_NOTIFY(NM_RCLICK, 0, &CXListCtrl::OnHeaderRClick)
// Every id: tool ids pass 0xFFFF from item 66 on.
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFFu, &CXListCtrl::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFFu, &CXListCtrl::OnToolTipText)
END_MESSAGE_MAP()

CXListCtrl::CXListCtrl() { ReadSysColors(true); }

// The records themselves are released by their unique_ptrs when m_Records is destroyed.
CXListCtrl::~CXListCtrl() {
  CloseComboList();
  for (auto& list : m_ImageLists) list->DeleteImageList();
}

// WM_SYSCOLORCHANGE passes false, so a background set through SetAllItemsBkColor survives a change
// of system colours. The constructor passes true.
void CXListCtrl::ReadSysColors(bool bIncludeItemBackground) {
  m_crFace = ::GetSysColor(COLOR_BTNFACE);
  m_crHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
  m_crBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
  m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
  m_crHighLight = ::GetSysColor(COLOR_HIGHLIGHT);
  m_crHighLightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  if (bIncludeItemBackground) m_crItemBackground = ::GetSysColor(COLOR_WINDOW);
}

// ---- Records ---------------------------------------------------------------------------

XListItemRecords* CXListCtrl::GetRecords(int nItem) {
  // The item data is only used as a key: an item whose data is 0 or not a known record pointer
  // yields null and is never dereferenced.
  auto* records = reinterpret_cast<const XListItemRecords*>(PlatformItemData(nItem));
  auto found = m_Records.find(records);
  return found == m_Records.end() ? nullptr : found->second.get();
}

XLISTCTRLDATA* CXListCtrl::Cell(int nItem, int nSubItem) {
  XListItemRecords* records = GetRecords(nItem);
  return records ? records->Cell(nSubItem) : nullptr;
}

// An item always gets at least one cell, even with no columns. The records enter m_Records only if
// the platform accepted the pointer as the item data; otherwise the unique_ptr frees them and null
// is returned.
XListItemRecords* CXListCtrl::MakeRecords(int nItem) {
  auto records = std::make_unique<XListItemRecords>();
  records->cells.resize(static_cast<size_t>(std::max(GetColumns(), 1)));
  records->Renumber();
  records->cells[0].nItem = nItem;
  XListItemRecords* raw = records.get();
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = reinterpret_cast<LPARAM>(raw);
  if (!SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  m_Records.emplace(raw, std::move(records));
  return raw;
}

// Cells are matched by address range within this record's cell array. This must run before the
// vector is changed or freed, since insert and erase can move the cells.
void CXListCtrl::RemoveAnimatedCells(XListItemRecords* records) {
  std::erase_if(m_AnimatedCells, [records](const XLISTCTRLDATA* cell) {
    return cell >= records->cells.data() && cell < records->cells.data() + records->cells.size();
  });
}

// The item data is reset to 0 before the records are erased, so the item no longer points at freed
// memory. An open combo on this item is closed first.
void CXListCtrl::FreeRecords(int nItem) {
  XListItemRecords* records = GetRecords(nItem);
  if (!records) return;
  RemoveAnimatedCells(records);
  if (m_pComboList && m_nComboItem == nItem) CloseComboList();
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = 0;
  SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  m_Records.erase(records);
}

void CXListCtrl::FreeAllRecords() {
  int count = PlatformItemCount();
  for (int i = 0; i < count; ++i) FreeRecords(i);
  m_AnimatedCells.clear();
  // This drops any entries the per-item loop did not reach.
  m_Records.clear();
}

// A column inserted or deleted while items exist keeps every item's records in step, so a
// cell index never runs past its item's records.
void CXListCtrl::OnColumnInserted(int nColumn, int nWidth) {
  // The header info is allocated here and deleted by WindowProc when the column is deleted.
  if (m_bHeaderSubclassed) m_HeaderCtrl.SetItemInfo(nColumn, new t_HeaderItemInfo{nWidth, TRUE, TRUE, TRUE});
  for (auto& [key, records] : m_Records) {
    RemoveAnimatedCells(records.get());
    // The insertion point is clamped to the record's size: a record with 3 cells and nColumn 5
    // gets the new cell appended as its fourth.
    auto at = records->cells.begin() + std::min<std::ptrdiff_t>(nColumn, static_cast<std::ptrdiff_t>(records->cells.size()));
    XLISTCTRLDATA cell;
    cell.crText = m_crWindowText;
    cell.crBackground = m_crItemBackground;
    // A cell inserted at the front becomes record 0, so it takes over the item-wide values.
    if (at == records->cells.begin() && !records->cells.empty()) {
      // Record 0 carries the item-wide values: they stay with record 0.
      cell.bEnabled = records->cells[0].bEnabled;
      cell.dwUserData = records->cells[0].dwUserData;
      cell.nItem = records->cells[0].nItem;
    }
    records->cells.insert(at, cell);
    records->Renumber();
  }
}

void CXListCtrl::OnColumnDeleted(int nColumn) {
  for (auto& [key, records] : m_Records) {
    // Out-of-range columns and one-cell records are skipped, so a record never loses its last
    // cell.
    if (nColumn < 0 || nColumn >= static_cast<int>(records->cells.size()) || records->cells.size() == 1) continue;
    RemoveAnimatedCells(records.get());
    // The item-wide values are saved and written back to the new record 0. Deleting column 0
    // therefore moves them onto what was cell 1.
    BOOL enabled = records->cells[0].bEnabled;
    DWORD user = records->cells[0].dwUserData;
    int item = records->cells[0].nItem;
    records->cells.erase(records->cells.begin() + nColumn);
    records->cells[0].bEnabled = enabled;
    records->cells[0].dwUserData = user;
    records->cells[0].nItem = item;
    records->Renumber();
  }
  if (m_pComboList && m_nComboSubItem == nColumn) CloseComboList();
}

LRESULT CXListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LVM_INSERTCOLUMNA) {
    // The platform inserts first, because the index it returns can differ from the one asked for;
    // -1 means it failed and nothing is updated.
    LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    int column = static_cast<int>(result);
    if (column >= 0) {
      // The width the header really gave the column (the caller may not have named one).
      int width = m_bHeaderSubclassed ? m_HeaderCtrl.GetItemWidth(column) : 0;
      OnColumnInserted(column, width);
    }
    return result;
  }
  if (message == LVM_DELETECOLUMN) {
    int column = static_cast<int>(wParam);
    // The info is fetched before the header item goes away, and it is deleted only if the deletion
    // succeeded.
    t_HeaderItemInfo* info = m_bHeaderSubclassed ? m_HeaderCtrl.GetItemInfo(column) : nullptr;
    LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    if (result) {
      delete info;
      OnColumnDeleted(column);
    }
    return result;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---- Platform list calls ---------------------------------------------------------------

int CXListCtrl::PlatformItemCount() const {
  return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// The buffer starts at 256 and grows fourfold while the copied length fills it, up to 1 << 20. For
// example, text of 300 characters returns 255 into 256, which grows the buffer to 1024; then 301 <
// 1024 and the text is returned.
CString CXListCtrl::PlatformItemText(int nItem, int nSubItem) const {
  std::vector<char> buffer(256);
  for (;;) {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    auto length = static_cast<size_t>(::SendMessage(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem),
                                                    reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < buffer.size() || buffer.size() >= (1u << 20)) return CString(buffer.data());
    buffer.resize(buffer.size() * 4);
  }
}

BOOL CXListCtrl::PlatformSetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

LPARAM CXListCtrl::PlatformItemData(int nItem) const {
  if (!m_hWnd) return 0;
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  if (!::SendMessage(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

BOOL CXListCtrl::PlatformSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const {
  // LVM_GETSUBITEMRECT reads the area code from left and the column from top.
  RECT r{nArea, nSubItem, 0, 0};
  BOOL ok = static_cast<BOOL>(
      ::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&r)));
  rect = r;
  return ok;
}

BOOL CXListCtrl::IsItemSelected(int nItem) const {
  return (::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// ---- Window set-up ---------------------------------------------------------------------

void CXListCtrl::SubclassHeaderCtrl() {
  // Both PreSubclassWindow and OnCreate call this; the flag set on success keeps the header from
  // being subclassed twice.
  if (m_bHeaderSubclassed) return;
  auto header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
  if (header && m_HeaderCtrl.SubclassWindow(header)) m_bHeaderSubclassed = TRUE;
}

void CXListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  SubclassHeaderCtrl();
}

int CXListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  SubclassHeaderCtrl();
  return 0;
}

void CXListCtrl::OnDestroy() {
  // Records are freed while the window still exists, since freeing reads and resets each item's
  // data through messages.
  FreeAllRecords();
  SaveState();
  CloseComboList();
  CListCtrl::OnDestroy();
  // The header goes with the list; a window made again gets its own header subclassed.
  m_bHeaderSubclassed = FALSE;
}

void CXListCtrl::OnSysColorChange() {
  CListCtrl::OnSysColorChange();
  ReadSysColors(false);
}

CWnd* CXListCtrl::NotifyTarget() const {
  CWnd* target = GetParent();
  // The parent comes first, then the owner; null when neither is a live window.
  if (!target) target = GetOwner();
  return target && ::IsWindow(target->m_hWnd) ? target : nullptr;
}

LRESULT CXListCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = NotifyTarget();
  return target ? target->SendMessage(message, wParam, lParam) : 0;
}

// ---- Items -----------------------------------------------------------------------------

int CXListCtrl::InsertItem(const LVITEM* pItem, XLISTCTRLDATA** ppData) {
  if (!pItem || pItem->iItem < 0) return -1;
  LVITEM item = *pItem;
  // LVIF_PARAM is cleared because the item data must hold the records pointer.
  item.mask &= ~LVIF_PARAM;
  int index = static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return index;
  // The records are made for the index the platform returned, not the one asked for.
  XListItemRecords* records = MakeRecords(index);
  if (!records) return -1;
  XLISTCTRLDATA& first = records->cells[0];
  first.crText = m_crWindowText;
  first.crBackground = m_crItemBackground;
  // -1 means the item has no image.
  first.nImage = (pItem->mask & LVIF_IMAGE) ? pItem->iImage : -1;
  // The pointer is to cell 0 and stays valid only until the item's cell vector changes, as a
  // column insertion or deletion can move it.
  if (ppData) *ppData = records->cells.data();
  return index;
}

int CXListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground,
                           XLISTCTRLDATA** ppData) {
  if (nItem < 0) return -1;
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  // A null text is inserted as an empty string.
  item.pszText = const_cast<LPSTR>(lpszItem ? lpszItem : "");
  int index = static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return index;
  XListItemRecords* records = MakeRecords(index);
  if (!records) return -1;
  records->cells[0].crText = crText;
  records->cells[0].crBackground = crBackground;
  records->cells[0].nImage = -1;
  if (ppData) *ppData = records->cells.data();
  return index;
}

int CXListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, XLISTCTRLDATA** ppData) {
  if (nItem < 0) return -1;
  return InsertItem(nItem, lpszItem, m_crWindowText, m_crItemBackground, ppData);
}

BOOL CXListCtrl::DeleteItem(int nItem) {
  if (!ValidateItem(nItem)) return FALSE;
  // The records go first, while nItem still names the item.
  FreeRecords(nItem);
  return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}

BOOL CXListCtrl::DeleteAllItems() {
  KillTimer(kAnimationTimer);
  int count = PlatformItemCount();
  // Index 0 is deleted count times because the indices shift down after each deletion.
  for (int i = 0; i < count; ++i) DeleteItem(0);
  return TRUE;
}

BOOL CXListCtrl::DeleteAllColumns() {
  while (GetColumns() > 0) {
    // Each deletion goes through WindowProc, so records and header info follow. The loop stops if
    // the platform refuses a deletion.
    if (!SendMessage(LVM_DELETECOLUMN, 0)) break;
  }
  return TRUE;
}

// The item index must not be negative; a failure of the platform's set is reported as FALSE.
BOOL CXListCtrl::SetItem(const LVITEM* pItem) {
  if (!pItem || pItem->iItem < 0) return FALSE;
  LVITEM item = *pItem;
  item.mask &= ~LVIF_PARAM;  // the item data holds the records
  if (!SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return FALSE;
  // The cell is looked up only after the platform accepted the change; FALSE is returned for an
  // item without records even though the platform change stays.
  XLISTCTRLDATA* cell = Cell(pItem->iItem, pItem->iSubItem);
  if (!cell) return FALSE;
  if (pItem->mask & LVIF_IMAGE) cell->nImage = pItem->iImage;
  UpdateSubItem(pItem->iItem, pItem->iSubItem);
  return TRUE;
}

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  const char* text = lpszText ? lpszText : "";
  // Unchanged text returns TRUE without setting or repainting.
  if (PlatformItemText(nItem, nSubItem) == text) return TRUE;
  BOOL ok = PlatformSetItemText(nItem, nSubItem, text);
  UpdateSubItem(nItem, nSubItem);
  return ok;
}

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText, COLORREF crText, COLORREF crBackground) {
  if (nItem < 0 || !ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  BOOL result = TRUE;
  if (lpszText) result = PlatformSetItemText(nItem, nSubItem, lpszText);
  // -1 picks the window text colour or the window colour (not m_crItemBackground). A null text
  // leaves the text alone but still sets the colours.
  cell->crText = crText == static_cast<COLORREF>(-1) ? m_crWindowText : crText;
  cell->crBackground = crBackground == static_cast<COLORREF>(-1) ? m_crWindow : crBackground;
  UpdateSubItem(nItem, nSubItem);
  return result;
}

void CXListCtrl::SetItemTextColor(int nItem, COLORREF cr) {
  if (!ValidateItem(nItem)) return;
  XListItemRecords* records = GetRecords(nItem);
  if (!records) return;
  for (auto& cell : records->cells) cell.crText = cr;
  CRect rect;
  // LVM_GETITEMRECT takes the rectangle kind in left.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  if (SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&r))) {
    rect = r;
    InvalidateRect(&rect);
    UpdateWindow();
  }
}

BOOL CXListCtrl::SetAllItemsBkColor(COLORREF cr) {
  // The colour becomes the default for cells made later and is applied to every existing cell.
  m_crItemBackground = cr;
  for (auto& [key, records] : m_Records)
    for (auto& cell : records->cells) cell.crBackground = cr;
  if (m_hWnd) {
    Invalidate();
    UpdateWindow();
  }
  return TRUE;
}

BOOL CXListCtrl::SetBold(int nItem, int nSubItem, BOOL bBold) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  cell->bBold = bBold;
  UpdateSubItem(nItem, nSubItem);
  return TRUE;
}

BOOL CXListCtrl::GetBold(int nItem, int nSubItem) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  return cell ? cell->bBold : FALSE;
}

BOOL CXListCtrl::SetEnabled(int nItem, BOOL bEnable) {
  if (!ValidateItem(nItem)) return FALSE;
  // The enabled flag is item-wide and lives in cell 0.
  XLISTCTRLDATA* cell = Cell(nItem, 0);
  if (!cell) return FALSE;
  cell->bEnabled = bEnable;
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  if (SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&r))) {
    CRect rect(r);
    InvalidateRect(&rect);
    UpdateWindow();
  }
  return TRUE;
}

BOOL CXListCtrl::GetEnabled(int nItem) {
  if (!ValidateItem(nItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, 0);
  return cell ? cell->bEnabled : FALSE;
}

BOOL CXListCtrl::SetItemData(int nItem, DWORD dwData) {
  if (!ValidateItem(nItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, 0);
  if (!cell) return FALSE;
  // User data is kept in cell 0 because the platform item data holds the records pointer.
  cell->dwUserData = dwData;
  return TRUE;
}

DWORD CXListCtrl::GetItemData(int nItem) {
  if (!ValidateItem(nItem)) return 0;
  XLISTCTRLDATA* cell = Cell(nItem, 0);
  return cell ? cell->dwUserData : 0;
}

BOOL CXListCtrl::SetCurSel(int nItem) {
  LVITEM item{};
  item.mask = LVIF_STATE;
  // Selects and focuses the item without clearing other selections.
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

int CXListCtrl::GetCurSel() {
  // Starting at -1 finds the first selected item, or -1 when there is none.
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int CXListCtrl::GetColumns() {
  if (!m_hWnd) return 0;
  auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header) return 0;
  // The column count is the header's item count, and 0 before the window or header exists.
  return std::max(0, static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)));
}

BOOL CXListCtrl::IsValidCell(int nItem, int nSubItem) {
  // Same checks as ValidateCell, but without logging.
  return nItem >= 0 && nItem < PlatformItemCount() && nSubItem >= 0 && nSubItem < GetColumns();
}

BOOL CXListCtrl::EnableWindow(BOOL bEnable) {
  ::LockWindowUpdate(m_hWnd);
  // LockWindowUpdate holds back the list's drawing while the background colour and the enabled
  // state change, and passing null releases it.
  SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_crItemBackground));
  BOOL result = CListCtrl::EnableWindow(bEnable);
  ::LockWindowUpdate(nullptr);
  return result;
}

BOOL CXListCtrl::ValidateItem(int nItem) {
  if (nItem < 0 || nItem >= PlatformItemCount()) {
    LOG_W("nItem invalid %i\n", nItem);
    return FALSE;
  }
  return TRUE;
}

BOOL CXListCtrl::ValidateCell(int nItem, int nSubItem) {
  if (!ValidateItem(nItem)) return FALSE;
  if (nSubItem < 0 || nSubItem >= GetColumns()) {
    LOG_W("nSubItem invalid %i\n", nSubItem);
    return FALSE;
  }
  return TRUE;
}
