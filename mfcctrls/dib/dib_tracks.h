// The bitmap classes' memory blocks go through these wrappers of the global-memory
// functions, which keep a registry of the blocks they allocated with the locks still
// taken on each, and trace how many blocks remain.
#pragma once

#include <vector>

#include "platform/kernel/global_memory.h"

struct tag_DBTrack {
  HGLOBAL hDib;
  int nLockCount;
};

// Every block allocated here and not yet freed, in allocation order.
extern std::vector<tag_DBTrack> g_DibTracks;

HGLOBAL DibGlobalAlloc(UINT size);
LPVOID DibGlobalLock(HGLOBAL hDib);
BOOL DibGlobalUnlock(HGLOBAL hDib);
HGLOBAL DibGlobalFree(HGLOBAL hDib);

int FindDibTrack(HGLOBAL hDib);
int AddDibTrack(HGLOBAL hDib);
