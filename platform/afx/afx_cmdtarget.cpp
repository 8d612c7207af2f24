/*
 * Finds and calls message-map handlers and counts automation references for CCmdTarget.
 * FindMessageEntry walks a map and then its base maps through pfnGetBaseMap, and DispatchToMap
 * calls the matching entry's handler with an AfxCall. OnCmdMsg routes WM_COMMAND ids through
 * DispatchToMap, and ExternalRelease counts references down to OnFinalRelease.
 */
#include "platform/afx/afx_cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The root map holds only the terminating entry (null pfn) and has no base, so every search ends
  // here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP message_map = {nullptr, &entries[0]};
  return &message_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Commands and notifications also match on their code and id range.
bool MatchesCodeAndId(UINT message) {
  return message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
         message == WM_REFLECT_BASE + WM_NOTIFY;
}

}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  bool by_code = MatchesCodeAndId(message);
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      // A registered entry is compared with the number stored behind pnRegistered, read at lookup
      // time.
      UINT entry_message = e->pnRegistered ? *e->pnRegistered : e->nMessage;
      // A registered number that is still 0 would equal message 0, so registered entries never
      // answer message 0.
      if (entry_message != message || (e->pnRegistered && message == 0)) continue;
      if (by_code) {
        if (e->nCode != code) continue;
        if (message == WM_COMMAND || message == WM_NOTIFY) {
          // Only plain WM_COMMAND and WM_NOTIFY check the id range; for example, an entry for 100
          // to 105 takes id 103 but not 106, while reflected forms match on their code alone.
          if (id < e->nID || id > e->nLastID) continue;
        }
      }
      return e;
    }
  }
  return nullptr;
}

bool CCmdTarget::DispatchToMap(UINT map_message, UINT code, UINT id, AfxCall& call) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), map_message, code, id);
  if (!entry) return false;
  // handled starts true, and a handler that clears it lets the message go on, making this return
  // false.
  call.handled = true;
  entry->pfn(this, call);
  return call.handled;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  // wParam carries the id in the low word and the code in the high word, with lParam 0.
  AfxCall call{WM_COMMAND, MAKEWPARAM(nID, nCode), 0};
  return DispatchToMap(WM_COMMAND, static_cast<UINT>(nCode), nID, call) ? TRUE : FALSE;
}

DWORD CCmdTarget::ExternalRelease() {
  if (m_dwRef == 0) return 0;  // released once too often: a caller's bug, never a double delete
  DWORD left = --m_dwRef;
  // After the count reaches 0, OnFinalRelease deletes the object by default, so the caller must
  // not touch it again.
  if (left == 0) OnFinalRelease();
  return left;
}

void CCmdTarget::OnFinalRelease() { delete this; }
