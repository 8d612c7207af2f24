// Querying, setting and deleting values.
#include <cstring>
#include <string>

#include "platform/registry/hive_store.h"
#include "platform/registry/open_key.h"
#include "platform/registry/registry.h"

using platform::registry::ChangeHive;
using platform::registry::FindKey;
using platform::registry::HiveKey;
using platform::registry::HiveRoot;
using platform::registry::HiveValue;
using platform::registry::KeyName;
using platform::registry::OpenKey;
using platform::registry::ResolveKey;

namespace {

const char* NameOrDefault(LPCSTR name) { return name ? name : ""; }

// How a value is named when its change is told as not saved.
std::string ValueName(const OpenKey& key, LPCSTR value_name) {
  return "value \"" + std::string(NameOrDefault(value_name)) + "\" of " + KeyName(key);
}

// The handle's key when it grants the right.
LONG ResolveWithRight(HKEY key, REGSAM right, OpenKey* open) {
  if (LONG error = ResolveKey(key, open); error != ERROR_SUCCESS) return error;
  return (open->access & right) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

// Reads the hive file. A NULL or "" name is the key's default value.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD data_size) {
  OpenKey open;
  if (LONG error = ResolveWithRight(key, KEY_QUERY_VALUE, &open); error != ERROR_SUCCESS) return error;
  if (reserved || (data && !data_size)) return ERROR_INVALID_PARAMETER;
  HiveRoot root = platform::registry::LoadHive(open.hive);
  const HiveKey* at = FindKey(*root, open.path);
  if (!at) return ERROR_KEY_DELETED;
  const HiveValue* value = at->FindValue(NameOrDefault(value_name));
  if (!value) return ERROR_FILE_NOT_FOUND;
  auto size = static_cast<DWORD>(value->data.size());
  if (type) *type = value->type;
  if (!data) {
    if (data_size) *data_size = size;
    return ERROR_SUCCESS;
  }
  DWORD room = *data_size;
  *data_size = size;
  if (room < size) return ERROR_MORE_DATA;
  if (size) std::memcpy(data, value->data.data(), size);
  return ERROR_SUCCESS;
}

// Under the writers' lock: stores the value and rewrites the hive file.
LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  OpenKey open;
  if (LONG error = ResolveWithRight(key, KEY_SET_VALUE, &open); error != ERROR_SUCCESS) return error;
  if (reserved || (!data && size) || !platform::registry::ValidValueName(value_name)) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes(data, data + size);
  return ChangeHive(open.hive, ValueName(open, value_name), [&](HiveKey& root) -> LONG {
    HiveKey* at = FindKey(root, open.path);
    if (!at) return ERROR_KEY_DELETED;
    at->SetValue(NameOrDefault(value_name), type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

// Under the writers' lock: removes the value and rewrites the hive file.
LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name) {
  OpenKey open;
  if (LONG error = ResolveWithRight(key, KEY_SET_VALUE, &open); error != ERROR_SUCCESS) return error;
  return ChangeHive(open.hive, "the removal of " + ValueName(open, value_name), [&](HiveKey& root) -> LONG {
    HiveKey* at = FindKey(root, open.path);
    if (!at) return ERROR_KEY_DELETED;
    return at->RemoveValue(NameOrDefault(value_name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}
