// The registry of the Windows-style API: the hives HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER
// with keys and typed values. Names are compared without regard to ASCII case and kept as
// first written. Each hive is one text file in the registry directory (hive_store.h): every
// call reads it, and every change rewrites it atomically and synchronously, so a change is
// on disk when its call returns and a crash never leaves half a file behind.
//
// Each function returns ERROR_SUCCESS or an error code (the last error is not touched):
//   ERROR_INVALID_HANDLE     an unknown or closed key, or a predefined hive that is not kept
//   ERROR_INVALID_PARAMETER  a missing out pointer, a malformed or too long name
//   ERROR_FILE_NOT_FOUND     no such key or value
//   ERROR_KEY_DELETED        the key of the handle was deleted since it was opened
//   ERROR_ACCESS_DENIED      the handle lacks the right, writing is refused (read-only test
//                            mode, an unsafe or unreadable hive file), or a key to delete
//                            has subkeys
//   ERROR_MORE_DATA          a value larger than the caller's buffer
//   ERROR_DISK_FULL, ERROR_CANTWRITE   the new hive file could not be written (the old one
//                            stays as it was)
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/security_attributes.h"
#include "platform/types/winerror.h"
#include "platform/types/wintypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LSTATUS = LONG;

// The predefined keys carry the platform's values (sign-extended, as there).
#define TAVELON_PREDEFINED_HKEY(value) \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(value)))))
#define HKEY_CLASSES_ROOT TAVELON_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER TAVELON_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE TAVELON_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS TAVELON_PREDEFINED_HKEY(0x80000003u)
#define HKEY_PERFORMANCE_DATA TAVELON_PREDEFINED_HKEY(0x80000004u)
#define HKEY_CURRENT_CONFIG TAVELON_PREDEFINED_HKEY(0x80000005u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#ifndef DELETE
#define DELETE 0x00010000u
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000u
#endif
#ifndef WRITE_DAC
#define WRITE_DAC 0x00040000u
#endif
#ifndef WRITE_OWNER
#define WRITE_OWNER 0x00080000u
#endif
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE 0x00020019u
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_OPTION_VOLATILE 0x1u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

// Opens an existing key below key (NULL or "" opens key again). Write rights are refused
// while writing is denied.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, PHKEY result);
// Opens or creates a key and the missing keys on its way; creating needs KEY_CREATE_SUB_KEY
// on key. Only REG_OPTION_NON_VOLATILE is kept (other options: ERROR_INVALID_PARAMETER);
// the class and the security attributes are ignored.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR key_class, DWORD options, REGSAM desired,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// Type and size of a value, and its bytes when data is given. Strings come back as stored:
// a string written without its terminating NUL is returned without one.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size);
// Stores size bytes as they are, under the given type. Needs KEY_SET_VALUE.
LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Deletes one key that has no subkeys.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key);
// Needs KEY_SET_VALUE.
LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name);
// Every change is already on disk when its call returns (fsync of the file and its
// directory), so this only checks the handle.
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegCloseKey(HKEY key);

namespace platform::registry {

// The directory of the hive files: the environment variable TAVELON_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/tavelon, else ~/.config/tavelon; empty when none can be found.
std::string RegistryDirectory();

// Problems with the hive files are told, as one line of text naming the file and the
// reason, to this reporter; without one they go to standard error (an empty function
// restores that). What reading finds (an unsafe, unreadable or damaged file) is told once
// until the file reads well again; a damaged file kept aside, and every change that is not
// saved (a refused hive or folder, a failed write), are told each time. The program
// installs a reporter that writes them to its log.
using ProblemReporter = std::function<void(const std::string& text)>;
void SetProblemReporter(ProblemReporter reporter);

}  // namespace platform::registry
