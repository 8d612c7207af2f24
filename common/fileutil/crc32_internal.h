// Internals of the CRC-32 shared by the table and the carry-less-multiply paths. Values
// are in the reflected bit order of the CRC register: bit 31 is x^0, bit 0 is x^31.
#pragma once

#include <cstddef>

#include "platform/types/wintypes.h"

namespace crc32_internal {

constexpr DWORD kPolynomial = 0xEDB88320u;

// a * b modulo the polynomial.
DWORD MultiplyModP(DWORD a, DWORD b);
// x^n modulo the polynomial.
DWORD PowerOfXModP(std::size_t n);
// The register (not inverted) after len bytes, by table.
DWORD RunTable(DWORD crc, const BYTE* p, std::size_t len);

// The carry-less-multiply path, when the processor has it: the register (not inverted)
// after the longest prefix of a multiple of 64 bytes; sets *used to that prefix's length
// (0 when the path is not available or len is too short).
DWORD RunFolded(DWORD crc, const BYTE* p, std::size_t len, std::size_t* used);

}  // namespace crc32_internal
