// The two hives as files: loading for every read, and the locked read-modify-write that
// every change goes through. Problems with a file are reported (registry.h) and never
// crash or lose data: an unsafe or unreadable file is refused for reading and writing, a
// corrupt one reads as empty and is kept aside before the first change rewrites it.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/hive_key.h"

namespace platform::registry {

enum class Hive { kLocalMachine, kCurrentUser };

// The hive as stored, with its standing key "Software" always present. A missing file is
// an empty hive; a refused or corrupt one reads as empty too.
HiveKey LoadHive(Hive hive);

// Runs change on the current hive under the writers' lock and stores the result when
// change returns ERROR_SUCCESS and the hive differs. Returns change's error, or the error
// of refusing or writing the file (ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_CANTWRITE,
// ERROR_PATH_NOT_FOUND).
using HiveChange = std::function<LONG(HiveKey& root)>;
LONG ChangeHive(Hive hive, const HiveChange& change);

// ERROR_SUCCESS when a change to the hive could be written now; else the error ChangeHive
// would give for refusing it.
LONG CheckHiveWritable(Hive hive);

}  // namespace platform::registry
