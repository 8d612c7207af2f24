/*
 * Stores settings in the registry under HKEY_LOCAL_MACHINE\Software. Every public call opens the
 * key chain through GetAppRegistryKey or GetSectionKey, reads or writes one value, and lets
 * KeyHolder close each key at scope exit. Only the two key getters hand an open key to the caller.
 * Reads go through ReadValue and QueryValue, which check the stored type; writes go through
 * WriteValue, which flushes the key while m_bFlush is set.
 */
#include "mfcctrls/profile/hklm_profile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx/app_name.h"

namespace {

constexpr REGSAM kReadAccess = KEY_READ;
constexpr REGSAM kWriteAccess = KEY_READ | KEY_WRITE;

// Closes a key when it goes out of scope.
class KeyHolder {
 public:
  explicit KeyHolder(HKEY key = nullptr) : m_key(key) {}
  ~KeyHolder() {
    if (m_key) RegCloseKey(m_key);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY Get() const { return m_key; }
  HKEY Release() {
    HKEY key = m_key;
    m_key = nullptr;
    return key;
  }

 private:
  HKEY m_key;
};

// Opens the key, creating it if it is absent. It returns null on any failure, so callers test a
// single value instead of a status code.
HKEY CreateOrOpen(HKEY parent, LPCTSTR name, REGSAM access) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, &disposition) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// The value's type and bytes, in a buffer with two spare zero bytes so that a string or
// list stored without its terminating NULs still ends inside it.
bool QueryValue(HKEY key, LPCTSTR entry, DWORD* type, std::vector<BYTE>* bytes) {
  DWORD size = 0;
  // This first call only asks for the type and size. The buffer is then sized to that plus the two
  // spare zero bytes.
  if (RegQueryValueExA(key, entry, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return false;
  bytes->assign(static_cast<std::size_t>(size) + 2, 0);
  DWORD read_type = 0;
  // If the value grew between the two calls, this read fails rather than returning part of it.
  if (RegQueryValueExA(key, entry, nullptr, &read_type, bytes->data(), &size) != ERROR_SUCCESS) return false;
  if (read_type != *type) return false;  // changed in between by another process
  // The value may have shrunk, so the buffer is cut to the bytes actually read plus two;
  // GetProfileBinary subtracts those two again.
  bytes->resize(static_cast<std::size_t>(size) + 2);
  return true;
}

}  // namespace

void CHklmProfile::SetRegistryKey(LPCTSTR registry_key) { m_strRegistryKey = registry_key; }

void CHklmProfile::SetRegistryKey(UINT id) {
  CString text;
  if (text.LoadString(id)) m_strRegistryKey = text;
}

void CHklmProfile::SetProfileName(LPCTSTR profile_name) { m_strProfileName = profile_name; }

void CHklmProfile::SetProfileName(UINT id) {
  CString text;
  if (text.LoadString(id)) m_strProfileName = text;
}

HKEY CHklmProfile::GetAppRegistryKey(BOOL read_only) {
  // An empty profile name falls back to the application's name. In either case, both this name and
  // the registry key must be non-empty, or no key is opened.
  const char* app_name = m_strProfileName.IsEmpty() ? AfxGetAppName() : static_cast<LPCTSTR>(m_strProfileName);
  if (m_strRegistryKey.IsEmpty() || !*app_name) return nullptr;
  REGSAM access = read_only ? kReadAccess : kWriteAccess;
  HKEY software = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, access, &software) != ERROR_SUCCESS) return nullptr;
  KeyHolder software_key(software);
  // The intermediate keys are closed on return; only the application key goes to the caller.
  KeyHolder company_key(CreateOrOpen(software_key.Get(), m_strRegistryKey, access));
  if (!company_key.Get()) return nullptr;
  return CreateOrOpen(company_key.Get(), app_name, access);
}

HKEY CHklmProfile::GetSectionKey(LPCTSTR section, BOOL read_only) {
  if (!section) return nullptr;
  KeyHolder app_key(GetAppRegistryKey(read_only));
  if (!app_key.Get()) return nullptr;
  return CreateOrOpen(app_key.Get(), section, read_only ? kReadAccess : kWriteAccess);
}

UINT CHklmProfile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int default_value) {
  if (!entry) return static_cast<UINT>(default_value);
  KeyHolder key(GetSectionKey(section, TRUE));
  if (!key.Get()) return static_cast<UINT>(default_value);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  // The value is read straight into a DWORD. A longer value makes the call fail and returns the
  // default, and a shorter one is caught by the size check below.
  if (RegQueryValueExA(key.Get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    return static_cast<UINT>(default_value);
  }
  // Anything but a 4-byte REG_DWORD is not an integer of ours.
  if (type != REG_DWORD || size != sizeof value) return static_cast<UINT>(default_value);
  return value;
}

bool CHklmProfile::ReadValue(LPCTSTR section, LPCTSTR entry, DWORD expected_type, std::vector<BYTE>* bytes) {
  if (!entry) return false;
  KeyHolder key(GetSectionKey(section, TRUE));
  if (!key.Get()) return false;
  DWORD type = 0;
  return QueryValue(key.Get(), entry, &type, bytes) && type == expected_type;
}

CString CHklmProfile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR default_value) {
  std::vector<BYTE> stored;
  if (!ReadValue(section, entry, REG_SZ, &stored)) return CString(default_value);
  return CString(reinterpret_cast<const char*>(stored.data()));
}

BOOL CHklmProfile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  std::vector<BYTE> stored;
  if (!ReadValue(section, entry, REG_BINARY, &stored)) return FALSE;
  // Removing the two spare bytes leaves the stored length. An empty binary value gives a zero-byte
  // buffer and TRUE.
  std::size_t size = stored.size() - 2;
  auto buffer = std::make_unique<BYTE[]>(size);
  std::copy(stored.begin(), stored.begin() + static_cast<long>(size), buffer.get());
  *data = buffer.release();
  *bytes = static_cast<UINT>(size);
  return TRUE;
}

BOOL CHklmProfile::GetProfileStringArray(LPCTSTR section, LPCTSTR entry, CStringArray& strings) {
  strings.RemoveAll();
  std::vector<BYTE> stored;
  if (!ReadValue(section, entry, REG_MULTI_SZ, &stored)) return FALSE;
  // The spare zero bytes end the walk even when the stored list lacks its NULs.
  for (const char* next = reinterpret_cast<const char*>(stored.data()); *next; next += CString(next).GetLength() + 1) {
    strings.Add(next);
  }
  return TRUE;
}

BOOL CHklmProfile::WriteValue(LPCTSTR section, LPCTSTR entry, DWORD type, const BYTE* data, DWORD bytes) {
  if (!entry) return FALSE;
  KeyHolder key(GetSectionKey(section, FALSE));
  if (!key.Get()) return FALSE;
  LONG result = RegSetValueExA(key.Get(), entry, 0, type, data, bytes);
  // The flush runs even when the set failed; the result reports only the set.
  if (m_bFlush) RegFlushKey(key.Get());
  return result == ERROR_SUCCESS;
}

BOOL CHklmProfile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  // A negative value is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF and comes back from
  // GetProfileInt as that UINT.
  auto stored = static_cast<DWORD>(value);
  return WriteValue(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
}

BOOL CHklmProfile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  if (!section) return FALSE;
  if (!entry) {
    KeyHolder app_key(GetAppRegistryKey(FALSE));
    if (!app_key.Get()) return FALSE;
    // This removes the section key under the application key. The result is FALSE when the
    // registry refuses, for example when the section is absent.
    LONG result = RegDeleteKeyA(app_key.Get(), section);
    if (m_bFlush) RegFlushKey(app_key.Get());
    return result == ERROR_SUCCESS;
  }
  if (!value) {
    KeyHolder key(GetSectionKey(section, FALSE));
    if (!key.Get()) return FALSE;
    LONG result = RegDeleteValueA(key.Get(), entry);
    if (m_bFlush) RegFlushKey(key.Get());
    return result == ERROR_SUCCESS;
  }
  CString text(value);
  return WriteValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(text)),
                    static_cast<DWORD>(text.GetLength()) + 1);
}

BOOL CHklmProfile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) {
  // A null buffer is accepted only with zero bytes, which stores an empty binary value.
  if (!data && bytes) return FALSE;
  return WriteValue(section, entry, REG_BINARY, data, bytes);
}

BOOL CHklmProfile::WriteProfileStringArray(LPCTSTR section, LPCTSTR entry, const CStringArray& strings) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < strings.GetSize(); ++i) {
    LPCTSTR text = strings[i];
    bytes.insert(bytes.end(), text, text + strings[i].GetLength());
    bytes.push_back(0);
  }
  // This extra NUL ends the list, so an empty array is stored as a single NUL.
  bytes.push_back(0);
  return WriteValue(section, entry, REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}
