/*
 * Keeps the items in a vector with bounds-checked insertion and removal and case-insensitive
 * lookups by text.
 */
#include "platform/user/controls/list_model.h"

#include <algorithm>
#include <strings.h>

namespace platform::user {

int ListModel::Insert(int index, ListItem item) {
  // index may equal Count, which appends.
  if (index < -1 || index > Count()) return -1;
  if (index == -1) index = Count();
  m_items.insert(m_items.begin() + index, std::move(item));
  return index;
}

int ListModel::InsertSorted(ListItem item) {
  // upper_bound needs the items already in this order; a text equal to existing ones, ignoring
  // case, goes after them.
  auto at = std::upper_bound(m_items.begin(), m_items.end(), item, [](const ListItem& a, const ListItem& b) {
    return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
  });
  int index = static_cast<int>(at - m_items.begin());
  m_items.insert(at, std::move(item));
  return index;
}

bool ListModel::Erase(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  return true;
}

int ListModel::Find(int start, std::string_view text, bool exact) const {
  int count = Count();
  if (count == 0) return -1;
  // The search begins after start and wraps: with 5 items and start 3 it checks 4, 0, 1, 2, 3.
  int first = Valid(start) ? start + 1 : 0;
  for (int n = 0; n < count; ++n) {
    int index = (first + n) % count;
    const std::string& candidate = At(index).text;
    bool match = exact ? candidate.size() == text.size() && strncasecmp(candidate.c_str(), text.data(), text.size()) == 0
                       : candidate.size() >= text.size() && strncasecmp(candidate.c_str(), text.data(), text.size()) == 0;
    if (match) return index;
  }
  return -1;
}

}  // namespace platform::user
