/*
 * Backs CStringArray with a std::vector<CString> and checks each index first: bad reads return one
 * shared empty string, and bad writes go to the array's own m_discard.
 */
#include "platform/afx/collections.h"

#include <algorithm>

namespace {

const CString& EmptyString() {
  static const CString* empty = new CString;
  return *empty;
}

}  // namespace

void CStringArray::SetSize(int new_size, int) { m_items.resize(static_cast<std::size_t>(std::max(new_size, 0))); }

const CString& CStringArray::GetAt(int index) const {
  return Valid(index) ? m_items[static_cast<std::size_t>(index)] : EmptyString();
}

void CStringArray::SetAt(int index, const char* text) {
  if (Valid(index)) m_items[static_cast<std::size_t>(index)] = text;
}

CString& CStringArray::ElementAt(int index) {
  if (Valid(index)) return m_items[static_cast<std::size_t>(index)];
  // Emptied on each hand-out, so text written through an earlier bad index never reaches the next
  // caller.
  m_discard.Empty();
  return m_discard;
}

int CStringArray::Add(const char* text) { return Add(CString(text)); }

int CStringArray::Add(const CString& text) {
  m_items.push_back(text);
  return GetSize() - 1;
}

void CStringArray::InsertAt(int index, const char* text, int count) {
  if (index < 0 || count <= 0) return;
  if (index > GetSize()) SetSize(index);
  m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), CString(text));
}

void CStringArray::RemoveAt(int index, int count) {
  if (!Valid(index) || count <= 0) return;
  // The inner min keeps index + count from overflowing. For example, size 5, index 3 and count 10
  // give end = min(5, 8) = 5.
  int end = std::min(GetSize(), index + std::min(count, GetSize()));
  m_items.erase(m_items.begin() + index, m_items.begin() + end);
}
