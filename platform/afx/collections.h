// CStringArray: the class library's growable array of strings. Indexes are ints as the
// class library counts them. An index outside the array is a caller's bug; it is answered
// safely instead of touching memory: reads give an empty string, writes are dropped.
#pragma once

#include <vector>

#include "platform/afx/cstring.h"

class CStringArray {
 public:
  CStringArray() = default;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  int GetUpperBound() const { return GetSize() - 1; }
  // A negative size empties the array; new elements are empty strings. The growth step of
  // the class library is accepted and left to std::vector.
  void SetSize(int new_size, int grow_by = -1);

  const CString& GetAt(int index) const;
  void SetAt(int index, const char* text);
  CString& ElementAt(int index);
  const CString& operator[](int index) const { return GetAt(index); }
  CString& operator[](int index) { return ElementAt(index); }

  // Both return the index of the new element.
  int Add(const char* text);
  int Add(const CString& text);
  // Inserts count copies at index, which may be at or past the end (the gap is filled with
  // empty strings).
  void InsertAt(int index, const char* text, int count = 1);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { m_items.clear(); }

 private:
  bool Valid(int index) const { return index >= 0 && index < GetSize(); }

  std::vector<CString> m_items;
  CString m_discard;  // what an out-of-range ElementAt hands out
};
