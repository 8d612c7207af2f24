// Opening, creating, deleting, flushing and closing keys.
#include "platform/registry/hive_store.h"
#include "platform/registry/open_key.h"
#include "platform/registry/registry.h"

using platform::registry::ChangeHive;
using platform::registry::FindKey;
using platform::registry::HiveKey;
using platform::registry::HiveRoot;
using platform::registry::KeyName;
using platform::registry::KeyPath;
using platform::registry::kWriteRights;
using platform::registry::OpenKey;
using platform::registry::ResolveKey;

namespace {

// The names of path as the hive spells them, appended to out; false when a key is missing.
bool AppendStoredNames(const HiveKey& from, const KeyPath& path, KeyPath* out) {
  const HiveKey* key = &from;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return false;
    out->push_back(key->name);
  }
  return true;
}

// The hive for opening sub below parent: read-only as stored, or with write rights only
// while a change could be written (ERROR_ACCESS_DENIED otherwise).
LONG LoadForOpening(const OpenKey& parent, const KeyPath& sub, REGSAM desired, HiveRoot* root) {
  if (!(desired & kWriteRights)) {
    *root = platform::registry::LoadHive(parent.hive);
    return ERROR_SUCCESS;
  }
  std::string what = "a change under " + KeyName(parent, sub);
  LONG error = platform::registry::LoadHiveForWriting(parent.hive, what, root);
  return error == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Opens sub below parent when it exists in root: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or
// ERROR_KEY_DELETED.
LONG OpenExisting(const HiveKey& root, const OpenKey& parent, const KeyPath& sub, REGSAM desired, PHKEY result) {
  const HiveKey* base = FindKey(root, parent.path);
  if (!base) return ERROR_KEY_DELETED;
  OpenKey open{parent.hive, parent.path, desired};
  if (!AppendStoredNames(*base, sub, &open.path)) return ERROR_FILE_NOT_FOUND;
  *result = platform::registry::RegisterKey(std::move(open));
  return ERROR_SUCCESS;
}

}  // namespace

// Reads the hive file; refuses write rights while the hive cannot be written, and tells so.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey parent;
  KeyPath sub;
  if (LONG error = ResolveKey(key, &parent); error != ERROR_SUCCESS) return error;
  if (!platform::registry::SplitKeyPath(sub_key, &sub)) return ERROR_INVALID_PARAMETER;
  HiveRoot root;
  if (LONG error = LoadForOpening(parent, sub, desired, &root); error != ERROR_SUCCESS) return error;
  return OpenExisting(*root, parent, sub, desired, result);
}

// An existing key is opened from the hive file; a missing one is created under the
// writers' lock (flock) and the file rewritten.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD options, REGSAM desired, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey parent;
  KeyPath sub;
  if (LONG error = ResolveKey(key, &parent); error != ERROR_SUCCESS) return error;
  if (!sub_key || !platform::registry::SplitKeyPath(sub_key, &sub)) return ERROR_INVALID_PARAMETER;
  if (parent.path.size() + sub.size() > platform::registry::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  if (options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  HiveRoot root;
  if (LONG error = LoadForOpening(parent, sub, desired, &root); error != ERROR_SUCCESS) return error;
  LONG error = OpenExisting(*root, parent, sub, desired, result);
  if (error != ERROR_FILE_NOT_FOUND) {
    if (error == ERROR_SUCCESS && disposition) *disposition = REG_OPENED_EXISTING_KEY;
    return error;
  }
  if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  bool created = false;
  OpenKey open{parent.hive, parent.path, desired};
  error = ChangeHive(parent.hive, "the new key " + KeyName(parent, sub), [&](HiveKey& changed) -> LONG {
    HiveKey* at = FindKey(changed, parent.path);
    if (!at) return ERROR_KEY_DELETED;
    open.path = parent.path;
    for (const std::string& name : sub) {
      created = created || !at->FindSubkey(name);
      at = &at->OpenOrAddSubkey(name);
      open.path.push_back(at->name);
    }
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return error;
  *result = platform::registry::RegisterKey(std::move(open));
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Under the writers' lock: removes the key from the hive file when it has no subkeys.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  OpenKey parent;
  KeyPath sub;
  if (LONG error = ResolveKey(key, &parent); error != ERROR_SUCCESS) return error;
  if (!sub_key || !*sub_key || !platform::registry::SplitKeyPath(sub_key, &sub)) return ERROR_INVALID_PARAMETER;
  return ChangeHive(parent.hive, "the removal of " + KeyName(parent, sub), [&](HiveKey& root) -> LONG {
    HiveKey* base = FindKey(root, parent.path);
    if (!base) return ERROR_KEY_DELETED;
    KeyPath above(sub.begin(), sub.end() - 1);
    HiveKey* owner = FindKey(*base, above);
    HiveKey* target = owner ? owner->FindSubkey(sub.back()) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    if (!target->subkeys.empty()) return ERROR_ACCESS_DENIED;
    // The hive's own "Software" stays, as on the platform.
    if (owner == &root && platform::registry::NamesEqual(target->name, "Software")) return ERROR_ACCESS_DENIED;
    owner->RemoveSubkey(sub.back());
    return ERROR_SUCCESS;
  });
}

// Every change was synced (fsync of file and directory) before its call returned.
LSTATUS RegFlushKey(HKEY key) {
  OpenKey open;
  return ResolveKey(key, &open);
}

// Removes the handle from the kernel handle table.
LSTATUS RegCloseKey(HKEY key) {
  OpenKey open;
  if (LONG error = ResolveKey(key, &open); error != ERROR_SUCCESS) return error;
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return platform::registry::CloseKey(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
