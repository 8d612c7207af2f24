// The rows of a report list, free of windows: per-item data and state, one text and image
// per column, lookups, column shifts and the stable sort behind LVM_SORTITEMS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::user {

struct ListViewCell {
  std::string text;
  int image = -1;  // -1: none
};

struct ListViewItem {
  std::uint64_t id = 0;  // stable identity across moves, given by the model
  LPARAM param = 0;
  UINT state = 0;        // LVIS_* bits, the check in the state-image bits
  std::vector<ListViewCell> cells;  // cells[0] is the item's own; missing cells read as empty
};

class ListViewItems {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  ListViewItem& At(int index) { return m_items[static_cast<std::size_t>(index)]; }
  const ListViewItem& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }

  // Inserts at index, or at the end when index is past it; -1 for a negative index.
  int Insert(int index, ListViewItem item);
  bool Erase(int index);
  void Clear();

  const std::string& Text(int item, int column) const;
  bool SetText(int item, int column, std::string text);
  int Image(int item, int column) const;
  bool SetImage(int item, int column, int image);

  // A column inserted at `column` moves the cells from there one place right; a deleted
  // one removes its cells.
  void InsertColumn(int column);
  void DeleteColumn(int column);

  // First item after `start` (-1: from the top) with that data, -1 when none.
  int FindParam(int start, LPARAM param) const;
  // First item after `start` whose text equals (or, partial, begins with) text, ignoring
  // ASCII case; with wrap the search goes on from the top.
  int FindText(int start, const std::string& text, bool partial, bool wrap) const;
  int FindId(std::uint64_t id) const;

  // The item order a stable merge sort gives with compare(a, b) < 0 meaning a goes before
  // b. Works on a copy of the data, so the rows stay as they are while compare runs and a
  // comparator that is not a consistent order still gets a permutation.
  std::vector<int> SortedOrder(const std::function<int(LPARAM, LPARAM)>& compare) const;
  // Puts the items in that order (order[i] = the old index of the new item i); false, and
  // nothing moved, unless order is a permutation of the items.
  bool Reorder(const std::vector<int>& order);

  // Changes with every insertion, deletion and reordering.
  std::uint64_t Generation() const { return m_generation; }

 private:
  std::vector<ListViewItem> m_items;
  std::uint64_t m_next_id = 1;
  std::uint64_t m_generation = 0;
};

}  // namespace platform::user
