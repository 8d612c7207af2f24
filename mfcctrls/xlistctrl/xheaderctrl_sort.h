// The sort stack the extended header shows as arrows: entries of {column, direction},
// newest first. The owning list keeps the stack; the header reads it through
// CXHeaderSortSource, which the list implements (the header finds it on its parent).
#pragma once

#include <vector>

struct t_HeaderSortInfo {
  int nColumn;     // column index
  int nDirection;  // 1: ascending (arrow up), 0: descending (arrow down)
};

class CXHeaderSortSource {
 public:
  virtual const std::vector<t_HeaderSortInfo>& GetHeaderSortStack() const = 0;

 protected:
  ~CXHeaderSortSource() = default;
};
