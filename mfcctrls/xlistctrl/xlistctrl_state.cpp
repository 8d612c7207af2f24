// CXListCtrl: the column layout (count, order, widths, visibility) saved in the
// application's profile.
#include <memory>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xheaderctrl_order.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"
#include "mfcctrls/xlistctrl/xlistctrl_layout.h"

namespace {

// One stored array of n ints; FALSE when it is missing or has another length.
bool ReadColumnInts(CWinApp* app, const CString& section, const char* entry, int n, std::vector<int>& values) {
  // GetProfileBinary allocates the buffer with new[] and leaves it to the caller;
  // unique_ptr<BYTE[]> deletes it on every path.
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (!app->GetProfileBinary(section, entry, &data, &bytes)) return false;
  std::unique_ptr<BYTE[]> owned(data);
  return xlist::DecodeColumnInts(owned.get(), bytes, n, values);
}

BOOL WriteColumnInts(CWinApp* app, const CString& section, const char* entry, const std::vector<int>& values) {
  std::vector<BYTE> bytes = xlist::EncodeColumnInts(values);
  return app->WriteProfileBinary(section, entry, bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace

BOOL CXListCtrl::IsValidOrderArray(const int* pOrder, int n) { return xheader::IsValidOrderArray(pOrder, n); }

BOOL CXListCtrl::SaveState() {
  LOG_D("Savestate for %s\n", static_cast<LPCTSTR>(m_strName));
  CWinApp* app = AfxGetApp();
  // Nothing is saved without a profile section, an application object or a subclassed header.
  if (m_strProfileSection.IsEmpty() || !app || !m_bHeaderSubclassed) return FALSE;
  int n = m_HeaderCtrl.GetItemCount();
  if (n < 0) return FALSE;
  std::vector<int> order(static_cast<size_t>(n));
  std::vector<int> widths(static_cast<size_t>(n));
  std::vector<int> visible(static_cast<size_t>(n));
  // With zero columns the header is not queried, and three empty arrays are stored.
  if (n > 0) {
    m_HeaderCtrl.GetOrderArray(order.data(), n);
    m_HeaderCtrl.GetItemWidths(widths.data(), n);
    m_HeaderCtrl.GetVisibleArray(visible.data(), n);
  }
  // The count is stored so that RestoreState can refuse a layout saved for another number of
  // columns.
  app->WriteProfileInt(m_strProfileSection, xlist::kProfileColumnCount, n);
  WriteColumnInts(app, m_strProfileSection, xlist::kProfileColumnOrder, order);
  WriteColumnInts(app, m_strProfileSection, xlist::kProfileColumnWidth, widths);
  WriteColumnInts(app, m_strProfileSection, xlist::kProfileColumnVisible, visible);
  return TRUE;
}

BOOL CXListCtrl::RestoreState() {
  LOG_T("restore state\n");
  CWinApp* app = AfxGetApp();
  if (m_strProfileSection.IsEmpty() || !app || !m_bHeaderSubclassed) return FALSE;
  int n = m_HeaderCtrl.GetItemCount();
  // A stored count that differs from the header's current count restores nothing.
  if (n < 0 || static_cast<int>(app->GetProfileInt(m_strProfileSection, xlist::kProfileColumnCount, 0)) != n) return FALSE;

  std::vector<int> order;
  if (!ReadColumnInts(app, m_strProfileSection, xlist::kProfileColumnOrder, n, order) ||
      !IsValidOrderArray(order.data(), n) || !m_HeaderCtrl.MoveHiddenToEnd(n, order.data()))
    return FALSE;

  // A column that comes back hidden is stored with width 0; it keeps the width it had
  // before, so showing it later gives a column the user can see.
  std::vector<int> remembered(static_cast<size_t>(n));
  // Captured before SetItemWidths replaces the widths: each column's saved width if positive, else
  // its current width.
  for (int i = 0; i < n; ++i) {
    t_HeaderItemInfo* info = m_HeaderCtrl.GetItemInfo(i);
    remembered[static_cast<size_t>(i)] = info ? (info->nSavedWidth > 0 ? info->nSavedWidth : m_HeaderCtrl.GetItemWidth(i)) : 0;
  }

  std::vector<int> widths;
  if (!ReadColumnInts(app, m_strProfileSection, xlist::kProfileColumnWidth, n, widths)) return FALSE;
  // Negative stored widths become 0.
  for (int& width : widths) width = std::max(width, 0);
  if (n > 0 && !m_HeaderCtrl.SetItemWidths(n, widths.data())) return FALSE;

  std::vector<int> visible;
  if (!ReadColumnInts(app, m_strProfileSection, xlist::kProfileColumnVisible, n, visible)) return FALSE;
  // With no columns there is nothing to apply, and the result is TRUE.
  BOOL result = n > 0 ? m_HeaderCtrl.SetVisibleArray(n, visible.data()) : TRUE;
  for (int i = 0; i < n; ++i) {
    t_HeaderItemInfo* info = m_HeaderCtrl.GetItemInfo(i);
    // Only columns left hidden with no positive saved width take the remembered width; visible
    // columns and those with their own saved width are untouched.
    if (info && !info->bVisible && info->nSavedWidth <= 0) info->nSavedWidth = remembered[static_cast<size_t>(i)];
  }
  return result;
}
