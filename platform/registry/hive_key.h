// The in-memory tree of one hive: keys with subkeys and typed values. Lookups ignore ASCII
// case; names keep the spelling they were created with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::registry {

// The platform's limits on name lengths.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
// How deep keys may nest, as on the platform; it also bounds the recursion over the tree.
constexpr std::size_t kMaxKeyDepth = 512;

bool NamesEqual(std::string_view a, std::string_view b);

struct HiveValue {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;

  bool operator==(const HiveValue&) const = default;
};

// The names from a key downwards, outermost first.
using KeyPath = std::vector<std::string>;

struct HiveKey {
  std::string name;
  std::vector<HiveKey> subkeys;
  std::vector<HiveValue> values;

  HiveKey* FindSubkey(std::string_view key_name);
  const HiveKey* FindSubkey(std::string_view key_name) const;
  // The existing subkey of that name, or a new one.
  HiveKey& OpenOrAddSubkey(std::string_view key_name);
  bool RemoveSubkey(std::string_view key_name);

  const HiveValue* FindValue(std::string_view value_name) const;
  // Replaces the data and type of an existing value (keeping its spelling) or adds one.
  void SetValue(std::string_view value_name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::string_view value_name);

  // The same names as spelled, values and order.
  bool operator==(const HiveKey&) const = default;
};

// The key at path below from, or null.
HiveKey* FindKey(HiveKey& from, const KeyPath& path);
const HiveKey* FindKey(const HiveKey& from, const KeyPath& path);
// Splits "A\B\C" into its names. NULL and "" give no names; false for an empty name (a
// leading, doubled or trailing backslash), one longer than kMaxKeyNameLength or more than
// kMaxKeyDepth names.
bool SplitKeyPath(const char* text, KeyPath* path);
bool ValidValueName(const char* name);

}  // namespace platform::registry
