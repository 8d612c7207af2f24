// The saved column layout of the extended list: the profile values and the byte form of
// the three per-column arrays (n 32-bit little-endian ints each).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types/wintypes.h"

namespace xlist {

inline constexpr const char* kProfileColumnCount = "Column Count";
inline constexpr const char* kProfileColumnOrder = "Column Order";
inline constexpr const char* kProfileColumnWidth = "Column Width";
inline constexpr const char* kProfileColumnVisible = "Column Visible";

std::vector<BYTE> EncodeColumnInts(const std::vector<int>& values);

// The n ints of a stored array; FALSE (and `values` untouched) unless it holds exactly
// n x 4 bytes.
bool DecodeColumnInts(const BYTE* data, UINT bytes, int n, std::vector<int>& values);

}  // namespace xlist
