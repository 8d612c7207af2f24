// The column definition string of the report list: pieces "name,width,format" separated
// by ";", parts by ","; empty pieces and parts are skipped.
#pragma once

#include <string>
#include <vector>

namespace report {

enum class ColumnAlign { kLeft, kCentre, kRight };

struct ColumnDef {
  std::string name;
  int width = 100;  // when the piece gives none
  ColumnAlign align = ColumnAlign::kLeft;
};

// Format part: 1 centre, 2 right, anything else left.
std::vector<ColumnDef> ParseColumnDefs(const char* definition);

}  // namespace report
