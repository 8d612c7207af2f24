// CHklmProfile: the settings store, in the manner of the class library's profile functions
// but rooted at HKEY_LOCAL_MACHINE\Software\<registry key>\<profile name or application
// name>\<section>\<entry>. It keeps no cache: every call opens the keys it needs, does one
// thing and closes them. Reads fall back to the caller's default (FALSE for binary blocks
// and string arrays) on any failure, including a value of the wrong type or size; writes
// return FALSE when the registry refuses them.
#pragma once

#include <vector>

#include "platform/afx/collections.h"
#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"

class CHklmProfile {
 public:
  CHklmProfile() = default;

  // The key directly under HKEY_LOCAL_MACHINE\Software; needed before any access. The
  // resource form leaves the key unchanged when the string does not load.
  void SetRegistryKey(LPCTSTR registry_key);
  void SetRegistryKey(UINT id);
  // The key under that one; when empty the application's name serves.
  void SetProfileName(LPCTSTR profile_name);
  void SetProfileName(UINT id);
  CString GetProfileName() const { return m_strProfileName; }

  // Open keys that the caller closes with RegCloseKey, or NULL.
  HKEY GetAppRegistryKey(BOOL read_only);
  HKEY GetSectionKey(LPCTSTR section, BOOL read_only);

  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int default_value);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR default_value = nullptr);
  // On TRUE *data is a new[] buffer of *bytes bytes that the caller delete[]s; on FALSE it
  // is NULL and *bytes 0.
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes);
  // Empties the array and adds the stored strings up to the first empty one.
  BOOL GetProfileStringArray(LPCTSTR section, LPCTSTR entry, CStringArray& strings);

  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  // A NULL entry deletes the whole section; a NULL value deletes the entry.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes);
  BOOL WriteProfileStringArray(LPCTSTR section, LPCTSTR entry, const CStringArray& strings);

 private:
  // The entry's bytes (with two spare zero bytes after them) when it has the expected type.
  bool ReadValue(LPCTSTR section, LPCTSTR entry, DWORD expected_type, std::vector<BYTE>* bytes);
  // Sets the entry's value in the section opened for writing, flushed when asked.
  BOOL WriteValue(LPCTSTR section, LPCTSTR entry, DWORD type, const BYTE* data, DWORD bytes);

  CString m_strRegistryKey;
  CString m_strProfileName;
  BOOL m_bFlush = TRUE;  // no operation changes it
};
