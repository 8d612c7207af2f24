/*
 * Keeps a process-wide list of the global blocks allocated for DIBs, each with a lock count, and
 * wraps allocation, locking, unlocking and freeing so that every call updates the list and traces.
 * A block enters the list when it is allocated and leaves only when its free succeeds; a caller
 * that reallocates a block must rewrite its entry.
 */
#include "mfcctrls/dib/dib_tracks.h"

#include "mfcctrls/dib/my_trace.h"

std::vector<tag_DBTrack> g_DibTracks;

int FindDibTrack(HGLOBAL hDib) {
  for (std::size_t i = 0; i < g_DibTracks.size(); ++i) {
    // Indices shift when an entry is erased, so one found earlier may be stale.
    if (g_DibTracks[i].hDib == hDib) return static_cast<int>(i);
  }
  return -1;
}

int AddDibTrack(HGLOBAL hDib) {
  int found = FindDibTrack(hDib);
  // A handle already listed keeps its single entry.
  if (found >= 0) return found;
  g_DibTracks.push_back(tag_DBTrack{hDib, 0});
  return static_cast<int>(g_DibTracks.size() - 1);
}

HGLOBAL DibGlobalAlloc(UINT size) {
  HGLOBAL hDib = ::GlobalAlloc(GHND, size);
  if (!hDib) {
    MyTrace(0, "GlobalAlloc(GHND, %u) failed\n", size);
    return nullptr;
  }
  MyTrace(0, "hDib = 0x%p = GlobalAlloc(GHND, %u)\n", hDib, size);
  AddDibTrack(hDib);
  return hDib;
}

LPVOID DibGlobalLock(HGLOBAL hDib) {
  LPVOID p = ::GlobalLock(hDib);
  if (!p) {
    MyTrace(0, "GlobalLock(hDib = 0x%p) failed\n", hDib);
    return nullptr;
  }
  int i = FindDibTrack(hDib);
  // A block that is not listed is still locked, but no count is kept for it.
  if (i >= 0) MyTrace(0, "GlobalLock(hDib = 0x%p) : Lock Count = %d\n", hDib, ++g_DibTracks[i].nLockCount);
  return p;
}

BOOL DibGlobalUnlock(HGLOBAL hDib) {
  BOOL still_locked = ::GlobalUnlock(hDib);
  int i = FindDibTrack(hDib);
  // The count never goes below zero, even on an unmatched unlock.
  if (i >= 0 && g_DibTracks[i].nLockCount > 0) {
    MyTrace(0, "GlobalUnlock(hDib = 0x%p) : Lock Count = %d\n", hDib, --g_DibTracks[i].nLockCount);
  }
  return still_locked;
}

HGLOBAL DibGlobalFree(HGLOBAL hDib) {
  HGLOBAL result = ::GlobalFree(hDib);
  // GlobalFree returns the handle on failure, and the entry then stays listed.
  if (result) {
    MyTrace(0, "GlobalFree(hDib = 0x%p) failed\n", hDib);
    return result;
  }
  int i = FindDibTrack(hDib);
  if (i >= 0) {
    MyTrace(0, "GlobalFree(hDib = 0x%p)\n", hDib);
    g_DibTracks.erase(g_DibTracks.begin() + i);
    MyTrace(0, "Number of DIB handles remaining: %d\n", static_cast<int>(g_DibTracks.size()));
  }
  return result;
}
