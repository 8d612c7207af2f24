// CArray and CPtrArray: the class library's growable arrays, over std::vector. Counts and
// indexes are INT_PTR as the class library counts them. An index outside the array is a
// caller's bug; it is answered safely instead of touching memory: reads give a
// default-made element, writes are dropped (as CStringArray does).
#pragma once

#include <algorithm>
#include <vector>

#include "platform/types/wintypes.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  virtual ~CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // A negative size empties the array; new elements are default-made. The growth step
  // is accepted and left to std::vector.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    static_cast<void>(nGrowBy);
    m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)));
  }
  void FreeExtra() { m_items.shrink_to_fit(); }
  void RemoveAll() { m_items.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return Valid(nIndex) ? m_items[Slot(nIndex)] : Discard(); }
  TYPE& GetAt(INT_PTR nIndex) { return ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) {
    if (Valid(nIndex)) m_items[Slot(nIndex)] = newElement;
  }
  TYPE& ElementAt(INT_PTR nIndex) { return Valid(nIndex) ? m_items[Slot(nIndex)] : Discard(); }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  // Null while empty.
  const TYPE* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }
  TYPE* GetData() { return m_items.empty() ? nullptr : m_items.data(); }

  // Sets an element, growing the array to reach it; a negative index is dropped.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) return;
    TYPE copy = newElement;  // the element may live in this array
    if (nIndex >= GetSize()) SetSize(nIndex + 1);
    m_items[Slot(nIndex)] = std::move(copy);
  }
  // The index of the new element.
  INT_PTR Add(ARG_TYPE newElement) {
    m_items.push_back(newElement);
    return GetUpperBound();
  }
  // The index of the first element appended.
  INT_PTR Append(const CArray& src) {
    INT_PTR first = GetSize();
    std::vector<TYPE> copy = src.m_items;  // src may be this array
    m_items.insert(m_items.end(), copy.begin(), copy.end());
    return first;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_items = src.m_items;
  }
  // Inserts nCount copies at nIndex, which may be at or past the end (the gap is filled
  // with default-made elements); a negative index or count inserts nothing.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount <= 0) return;
    TYPE copy = newElement;
    if (nIndex > GetSize()) SetSize(nIndex);
    m_items.insert(m_items.begin() + nIndex, static_cast<std::size_t>(nCount), copy);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) return;
    std::vector<TYPE> copy = pNewArray->m_items;
    if (nStartIndex > GetSize()) SetSize(nStartIndex);
    m_items.insert(m_items.begin() + nStartIndex, copy.begin(), copy.end());
  }
  // Removes up to nCount elements from nIndex; the part outside the array is ignored.
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (!Valid(nIndex) || nCount <= 0) return;
    INT_PTR end = nCount > GetSize() - nIndex ? GetSize() : nIndex + nCount;
    m_items.erase(m_items.begin() + nIndex, m_items.begin() + end);
  }

 private:
  bool Valid(INT_PTR nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }
  static std::size_t Slot(INT_PTR nIndex) { return static_cast<std::size_t>(nIndex); }
  // What an out-of-range index hands out: default-made again on every use.
  TYPE& Discard() const {
    m_discard = TYPE();
    return m_discard;
  }

  std::vector<TYPE> m_items;
  mutable TYPE m_discard{};
};

// An array of untyped pointers (window handles, objects the caller owns).
class CPtrArray : public CArray<void*, void*> {};
