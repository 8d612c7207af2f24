/*
 * Splits the column definition on ';' and then each piece on ',' into a name, a width and an
 * alignment.
 */
#include "mfcctrls/reportctrl/report_columns.h"

#include <climits>
#include <cstdlib>

#include "platform/kernel/split_list.h"

namespace report {

namespace {

// atoi's reading, clamped to int instead of overflowing.
int ReadInt(const std::string& text) {
  // strtoll reads leading digits and yields 0 for text without any, so "abc" gives a width of 0
  // rather than the default 100.
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::vector<ColumnDef> ParseColumnDefs(const char* definition) {
  std::vector<ColumnDef> columns;
  if (!definition) return columns;
  for (const std::string& piece : platform::kernel::SplitList(definition, ';')) {
    std::vector<std::string> parts = platform::kernel::SplitList(piece, ',');
    if (parts.empty()) continue;
    ColumnDef column;
    column.name = parts[0];
    if (parts.size() > 1) column.width = ReadInt(parts[1]);
    int format = parts.size() > 2 ? ReadInt(parts[2]) : 0;
    // For example, "Size,80,2" becomes a right-aligned column 80 wide, and a missing format part
    // gives 0 and left alignment.
    column.align = format == 1 ? ColumnAlign::kCentre : (format == 2 ? ColumnAlign::kRight : ColumnAlign::kLeft);
    columns.push_back(column);
  }
  return columns;
}

}  // namespace report
