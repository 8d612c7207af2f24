// CMap and CMapStringToPtr: the class library's hash maps, over std::unordered_map. Walks
// go `for (POSITION pos = map.GetStartPosition(); pos;) map.GetNextAssoc(pos, key, value);`
// in no particular order; removing the key just returned does not disturb the walk. A
// null position is answered safely (nothing is returned); a position kept across other
// removals is a caller's bug. Text keys compare with case, as the class library's do.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/afx/afx_coll_list.h"
#include "platform/afx/cstring.h"

namespace platform::afx {

template <class KEY>
struct CollectionHash {
  std::size_t operator()(const KEY& key) const { return std::hash<KEY>{}(key); }
};
template <>
struct CollectionHash<CString> {
  std::size_t operator()(const CString& key) const {
    return std::hash<std::string_view>{}(std::string_view(key, static_cast<std::size_t>(key.GetLength())));
  }
};

}  // namespace platform::afx

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  // The block size of the class library's allocator is accepted; std::unordered_map
  // allocates per entry.
  explicit CMap(INT_PTR nBlockSize = 10) { static_cast<void>(nBlockSize); }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  virtual ~CMap() = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_items.empty(); }

  // Prepares room for about hashSize entries; entries already present are kept.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    static_cast<void>(bAllocNow);
    m_items.reserve(hashSize);
  }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_items.bucket_count()); }

  // TRUE and the value when the key is present; rValue is left alone otherwise.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    auto it = m_items.find(KEY(key));
    if (it == m_items.end()) return FALSE;
    rValue = it->second;
    return TRUE;
  }
  // The key's value, added default-made when absent.
  VALUE& operator[](ARG_KEY key) { return m_items[KEY(key)]; }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_items[KEY(key)] = newValue; }
  BOOL RemoveKey(ARG_KEY key) { return m_items.erase(KEY(key)) ? TRUE : FALSE; }
  void RemoveAll() { m_items.clear(); }

  // Null while empty.
  POSITION GetStartPosition() const { return m_items.empty() ? nullptr : Position(*m_items.begin()); }
  // The entry at rNextPosition; rNextPosition moves on to the next entry, null after the last.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition) return;
    const Entry& entry = *reinterpret_cast<const Entry*>(rNextPosition);
    auto it = m_items.find(entry.first);
    if (it == m_items.end()) {
      rNextPosition = nullptr;
      return;
    }
    rKey = it->first;
    rValue = it->second;
    ++it;
    rNextPosition = it == m_items.end() ? nullptr : Position(*it);
  }

 private:
  using Items = std::unordered_map<KEY, VALUE, platform::afx::CollectionHash<KEY>>;
  using Entry = typename Items::value_type;  // entries stay where they are until removed

  static POSITION Position(const Entry& entry) { return reinterpret_cast<POSITION>(const_cast<Entry*>(&entry)); }

  Items m_items;
};

// Text to untyped pointer (objects the caller owns).
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
