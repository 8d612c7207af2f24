// What an HKEY names: a predefined hive root or a key opened below one, with the access
// rights it was opened with. Open keys live in the kernel handle table, so their values are
// never reused and a closed key fails with ERROR_INVALID_HANDLE.
#pragma once

#include "platform/registry/hive_key.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/registry.h"

namespace platform::registry {

struct OpenKey {
  Hive hive = Hive::kLocalMachine;
  KeyPath path;  // from the hive's root
  REGSAM access = 0;
};

// The rights that change the registry.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// ERROR_SUCCESS and the key, or ERROR_INVALID_HANDLE.
LONG ResolveKey(HKEY key, OpenKey* open);
HKEY RegisterKey(OpenKey open);
// "HKEY_LOCAL_MACHINE\Software\A", with the names of sub below the key appended.
std::string KeyName(const OpenKey& key, const KeyPath& sub = {});
bool CloseKey(HKEY key);

}  // namespace platform::registry
