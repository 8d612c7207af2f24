// The two hives as files: loading for every read, and the locked read-modify-write that
// every change goes through. Problems with a file are reported (registry.h) and never
// crash or lose data: an unsafe or unreadable file is refused for reading and writing, a
// damaged one reads as empty and stays in place until the first change has written its
// replacement (it is then kept aside as the replacement takes its place), and every
// change that cannot be stored is told.
//
// Every call reads the file again, so that a change by another process is always seen;
// only the parsing is spared while the file's text stays the same as last read or written.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/registry/hive_key.h"

namespace platform::registry {

enum class Hive { kLocalMachine, kCurrentUser };

// A hive's tree as stored; never changed once made (a change makes a new one).
using HiveRoot = std::shared_ptr<const HiveKey>;

// The hive as stored, with its standing key "Software" always present. A missing file is
// an empty hive; a refused or damaged one reads as empty too.
HiveRoot LoadHive(Hive hive);

// For an open that asks for write rights: the hive as LoadHive gives it when a change
// could be written now. Otherwise the error ChangeHive would give (the refusal is told as
// `what` not being saved).
LONG LoadHiveForWriting(Hive hive, const std::string& what, HiveRoot* root);

// Runs change on the current hive under the writers' lock and stores the result when
// change returns ERROR_SUCCESS and the hive differs. Returns change's error, or the error
// of refusing or writing the file (ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_CANTWRITE,
// ERROR_PATH_NOT_FOUND); `what` names the change when it is told as not saved ("value
// \"X\" of HKEY_LOCAL_MACHINE\Software\A").
using HiveChange = std::function<LONG(HiveKey& root)>;
LONG ChangeHive(Hive hive, const std::string& what, const HiveChange& change);

// While set, every open asking for a write right and every change fail with
// ERROR_ACCESS_DENIED, as for a user without write access. The program never sets it; the
// test support does (tests run as root, for whom file permissions prove nothing).
extern std::atomic<bool> g_write_denied;

}  // namespace platform::registry
