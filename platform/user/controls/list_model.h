// The items of a list box or combo box, free of windows: texts (when the control keeps
// strings), item data, the selection and the lookups by text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::user {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;  // multiple-selection lists
};

class ListModel {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
  ListItem& At(int index) { return m_items[static_cast<std::size_t>(index)]; }

  // Inserts at index (-1: at the end) or, sorted, in text order; returns where, or -1.
  int Insert(int index, ListItem item);
  int InsertSorted(ListItem item);
  bool Erase(int index);
  void Clear() { m_items.clear(); }

  // First item from after `start` (-1: from the top), wrapping round, whose text begins
  // with (or, exact, equals) text, ignoring case; -1 when none.
  int Find(int start, std::string_view text, bool exact) const;

 private:
  std::vector<ListItem> m_items;
};

}  // namespace platform::user
