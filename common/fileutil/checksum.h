// The CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320, initial value all ones,
// final inversion) and the 32-bit byte sum that protect file transfers with the machine.
#pragma once

#include "platform/types/wintypes.h"

// CRC-32 of len bytes; 0 for none.
DWORD Crc32(const BYTE* buf, DWORD len);
// One table step: running = (running >> 8) ^ table[(running ^ byte) & 0xFF].
void Crc32Update(BYTE byte, DWORD* running);
// Continues a CRC over more bytes: Crc32Continue(b, n, Crc32(a, m)) is the CRC of a then b.
DWORD Crc32Continue(const BYTE* buf, DWORD len, DWORD previous);
// The sum of the bytes modulo 2^32.
DWORD ByteSum(const BYTE* buf, DWORD len);
// CRC-32 of a whole file; 0 when it cannot be opened.
DWORD FileCrc32(const char* name);
