// CMap and CMapStringToPtr: setting, looking up and removing keys, a walk that meets
// every entry once (also while removing the entry just met), and the shapes the program
// uses: pages by number, and button groups by name owning their handle arrays.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/afx/afx_coll.h"

namespace {

TEST(CMapTest, SetLookUpAndRemove) {
  CMap<int, int, std::string, const std::string&> map;
  map.InitHashTable(17);
  EXPECT_GE(map.GetHashTableSize(), 17u);
  map.SetAt(3, "three");
  map.SetAt(4, "four");
  map.SetAt(3, "drei");  // replaces
  map[5] = "five";
  EXPECT_EQ(map.GetCount(), 3);
  std::string value = "untouched";
  EXPECT_FALSE(map.Lookup(6, value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(map.Lookup(3, value));
  EXPECT_EQ(value, "drei");
  EXPECT_TRUE(map.RemoveKey(4));
  EXPECT_FALSE(map.RemoveKey(4));
  EXPECT_EQ(map.GetCount(), 2);
  map.InitHashTable(100);  // keeps what is there
  EXPECT_EQ(map.GetCount(), 2);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapTest, AWalkMeetsEveryEntryOnceEvenWhileRemovingThem) {
  CMap<int, int, int, int> map;
  for (int i = 0; i < 50; ++i) map.SetAt(i, i * i);
  std::map<int, int> seen;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    int key = -1, value = -1;
    map.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(seen.emplace(key, value).second) << key;
    if (key % 2) map.RemoveKey(key);
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen[7], 49);
  EXPECT_EQ(map.GetCount(), 25);
  POSITION none = nullptr;
  int key = -1, value = -1;
  map.GetNextAssoc(none, key, value);
  EXPECT_EQ(key, -1);
}

TEST(CMapTest, GroupsByNameOwnTheirHandleArrays) {
  CMapStringToPtr groups;
  int first = 0, second = 0;
  for (auto [name, handle] : {std::pair{"Pages", &first}, std::pair{"Pages", &second}, std::pair{"pages", &first}}) {
    void* found = nullptr;
    if (!groups.Lookup(name, found)) {
      found = new CPtrArray;
      groups.SetAt(name, found);
    }
    static_cast<CPtrArray*>(found)->Add(handle);
  }
  EXPECT_EQ(groups.GetCount(), 2);  // names compare with case
  void* pages = nullptr;
  ASSERT_TRUE(groups.Lookup("Pages", pages));
  EXPECT_EQ(static_cast<CPtrArray*>(pages)->GetSize(), 2);
  std::set<std::string> names;
  for (POSITION pos = groups.GetStartPosition(); pos;) {
    CString name;
    void* array = nullptr;
    groups.GetNextAssoc(pos, name, array);
    names.insert(static_cast<LPCTSTR>(name));
    delete static_cast<CPtrArray*>(array);
  }
  groups.RemoveAll();
  EXPECT_EQ(names, (std::set<std::string>{"Pages", "pages"}));
  EXPECT_FALSE(groups.Lookup(nullptr, pages));  // a null name is the empty name
}

}  // namespace
