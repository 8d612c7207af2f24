/*
 * Keeps the list's items in order, each with one cell per column (text and image), an lParam,
 * state bits and an id given at insertion. Insert, Erase, Clear and Reorder each bump a generation
 * counter, so a caller such as the sort can tell whether the items changed while it ran, and ids
 * let callers find an item again after calls that may move it. Cells are grown on demand, and
 * Insert and DeleteColumn leave each item at least one. Lookups are linear scans, and text
 * matching ignores case byte by byte.
 */
#include "platform/comctl/list_view_model.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform::user {
namespace {

bool SameText(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool Matches(const std::string& have, const std::string& want, bool partial) {
  // Partial means prefix. Example: "Apple" matches "ap" partially but not fully.
  if (partial ? have.size() < want.size() : have.size() != want.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (!SameText(have[i], want[i])) return false;
  }
  return true;
}

}  // namespace

int ListViewItems::Insert(int index, ListViewItem item) {
  if (index < 0) return -1;
  // An index past the end appends; a negative one fails.
  if (index > Count()) index = Count();
  // Ids come from a running counter, taking one value per insert.
  item.id = m_next_id++;
  if (item.cells.empty()) item.cells.resize(1);
  m_items.insert(m_items.begin() + index, std::move(item));
  ++m_generation;
  return index;
}

bool ListViewItems::Erase(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  ++m_generation;
  return true;
}

void ListViewItems::Clear() {
  m_items.clear();
  ++m_generation;
}

const std::string& ListViewItems::Text(int item, int column) const {
  // Returned for missing cells, so callers get a reference that outlives the call.
  static const std::string empty;
  if (!Valid(item) || column < 0) return empty;
  const auto& cells = At(item).cells;
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)].text : empty;
}

bool ListViewItems::SetText(int item, int column, std::string text) {
  if (!Valid(item) || column < 0) return false;
  auto& cells = At(item).cells;
  // Missing cells up to the column are added as default cells.
  if (static_cast<std::size_t>(column) >= cells.size()) cells.resize(static_cast<std::size_t>(column) + 1);
  cells[static_cast<std::size_t>(column)].text = std::move(text);
  return true;
}

int ListViewItems::Image(int item, int column) const {
  if (!Valid(item) || column < 0) return -1;
  const auto& cells = At(item).cells;
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)].image : -1;
}

bool ListViewItems::SetImage(int item, int column, int image) {
  if (!Valid(item) || column < 0) return false;
  auto& cells = At(item).cells;
  if (static_cast<std::size_t>(column) >= cells.size()) cells.resize(static_cast<std::size_t>(column) + 1);
  cells[static_cast<std::size_t>(column)].image = image;
  return true;
}

void ListViewItems::InsertColumn(int column) {
  if (column < 0) return;
  for (auto& item : m_items) {
    // Only items that already have a cell at or past the column shift; shorter items need nothing,
    // since missing cells read as empty.
    if (static_cast<std::size_t>(column) < item.cells.size()) item.cells.insert(item.cells.begin() + column, ListViewCell{});
  }
}

void ListViewItems::DeleteColumn(int column) {
  if (column < 0) return;
  for (auto& item : m_items) {
    if (static_cast<std::size_t>(column) < item.cells.size()) item.cells.erase(item.cells.begin() + column);
    // Every item keeps at least one cell.
    if (item.cells.empty()) item.cells.resize(1);
  }
}

int ListViewItems::FindParam(int start, LPARAM param) const {
  // A start of -1 or below searches from the first item; otherwise the search begins with the item
  // after start.
  for (int i = start < -1 ? 0 : start + 1; i < Count(); ++i) {
    if (At(i).param == param) return i;
  }
  return -1;
}

int ListViewItems::FindText(int start, const std::string& text, bool partial, bool wrap) const {
  int first = start < -1 ? 0 : start + 1;
  for (int i = first; i < Count(); ++i) {
    if (Matches(Text(i, 0), text, partial)) return i;
  }
  if (!wrap) return -1;
  // With wrap, the items before the first one searched are tried too.
  for (int i = 0; i < first && i < Count(); ++i) {
    if (Matches(Text(i, 0), text, partial)) return i;
  }
  return -1;
}

int ListViewItems::FindId(std::uint64_t id) const {
  for (int i = 0; i < Count(); ++i) {
    if (At(i).id == id) return i;
  }
  return -1;
}

std::vector<int> ListViewItems::SortedOrder(const std::function<int(LPARAM, LPARAM)>& compare) const {
  std::vector<LPARAM> params;
  params.reserve(m_items.size());
  for (const auto& item : m_items) params.push_back(item.param);
  std::vector<int> order(params.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Bottom-up merge: each merge step takes from the right run only when it compares
  // strictly before, so equal items keep their order, and every step moves one element,
  // so any answers at all still end in a permutation.
  std::vector<int> merged(order.size());
  // Example with 3 items: width 1 merges [0] with [1] and leaves [2] alone; width 2 merges [0, 1]
  // with [2].
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t left = 0; left < order.size(); left += 2 * width) {
      std::size_t mid = std::min(left + width, order.size());
      std::size_t right = std::min(left + 2 * width, order.size());
      std::size_t a = left, b = mid, out = left;
      while (a < mid && b < right) {
        int first = order[a], second = order[b];
        // The right item goes first only when compare(right, left) < 0.
        if (compare(params[static_cast<std::size_t>(second)], params[static_cast<std::size_t>(first)]) < 0) {
          merged[out++] = second;
          ++b;
        } else {
          merged[out++] = first;
          ++a;
        }
      }
      while (a < mid) merged[out++] = order[a++];
      while (b < right) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
  return order;
}

bool ListViewItems::Reorder(const std::vector<int>& order) {
  // Accepts only a permutation: the right length, every index in range and none repeated. order[i]
  // is the old index of the item that moves to position i.
  if (order.size() != m_items.size()) return false;
  std::vector<bool> seen(order.size(), false);
  for (int index : order) {
    if (index < 0 || index >= Count() || seen[static_cast<std::size_t>(index)]) return false;
    seen[static_cast<std::size_t>(index)] = true;
  }
  std::vector<ListViewItem> sorted;
  sorted.reserve(m_items.size());
  for (int index : order) sorted.push_back(std::move(m_items[static_cast<std::size_t>(index)]));
  m_items.swap(sorted);
  ++m_generation;
  return true;
}

}  // namespace platform::user
