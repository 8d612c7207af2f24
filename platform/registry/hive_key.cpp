/*
 * Matches names without regard to case and edits a HiveKey tree. Every lookup goes through
 * FindNamed, a linear search with NamesEqual, so the first name that matches ignoring ASCII case
 * wins and stored names keep their spelling. FindKey walks a KeyPath one FindSubkey at a time.
 * SplitKeyPath builds such a path from backslash-separated text and holds names and depth to their
 * limits.
 */
#include "platform/registry/hive_key.h"

#include <algorithm>

namespace platform::registry {
namespace {

// Only ASCII letters fold; other bytes, including those of UTF-8 characters, must match exactly.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Items is deduced with its constness, so const keys get const iterators from the same code.
template <class Items>
auto FindNamed(Items& items, std::string_view name) {
  return std::find_if(items.begin(), items.end(), [name](const auto& item) { return NamesEqual(item.name, name); });
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

HiveKey* HiveKey::FindSubkey(std::string_view key_name) {
  auto it = FindNamed(subkeys, key_name);
  return it == subkeys.end() ? nullptr : &*it;
}

const HiveKey* HiveKey::FindSubkey(std::string_view key_name) const {
  auto it = FindNamed(subkeys, key_name);
  return it == subkeys.end() ? nullptr : &*it;
}

HiveKey& HiveKey::OpenOrAddSubkey(std::string_view key_name) {
  if (HiveKey* existing = FindSubkey(key_name)) return *existing;
  // push_back may reallocate subkeys, which makes any pointer or reference taken earlier to
  // another subkey invalid.
  subkeys.push_back(HiveKey{std::string(key_name), {}, {}});
  return subkeys.back();
}

bool HiveKey::RemoveSubkey(std::string_view key_name) {
  auto it = FindNamed(subkeys, key_name);
  if (it == subkeys.end()) return false;
  // Erasing shifts the later subkeys, which makes pointers to them invalid.
  subkeys.erase(it);
  return true;
}

const HiveValue* HiveKey::FindValue(std::string_view value_name) const {
  auto it = FindNamed(values, value_name);
  return it == values.end() ? nullptr : &*it;
}

void HiveKey::SetValue(std::string_view value_name, DWORD type, std::vector<BYTE> data) {
  auto it = FindNamed(values, value_name);
  if (it == values.end()) {
    values.push_back(HiveValue{std::string(value_name), type, std::move(data)});
    return;
  }
  it->type = type;
  it->data = std::move(data);
}

bool HiveKey::RemoveValue(std::string_view value_name) {
  auto it = FindNamed(values, value_name);
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

const HiveKey* FindKey(const HiveKey& from, const KeyPath& path) {
  const HiveKey* key = &from;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

HiveKey* FindKey(HiveKey& from, const KeyPath& path) {
  // The const_cast only removes the const added to from, which the caller passed as non-const.
  return const_cast<HiveKey*>(FindKey(static_cast<const HiveKey&>(from), path));
}

bool SplitKeyPath(const char* text, KeyPath* path) {
  path->clear();
  if (!text || !*text) return true;
  std::string_view rest(text);
  while (true) {
    std::size_t cut = rest.find('\\');
    std::string_view name = rest.substr(0, cut);
    // Depth is checked before a name is added, so the 513th name fails. "A\B" gives A and B, while
    // "A\\B" and "A\" fail on an empty name.
    if (name.empty() || name.size() > kMaxKeyNameLength || path->size() == kMaxKeyDepth) return false;
    path->emplace_back(name);
    if (cut == std::string_view::npos) return true;
    rest.remove_prefix(cut + 1);
  }
}

// A null name is accepted; otherwise only the length is checked, up to kMaxValueNameLength bytes.
bool ValidValueName(const char* name) { return !name || std::string_view(name).size() <= kMaxValueNameLength; }

}  // namespace platform::registry
