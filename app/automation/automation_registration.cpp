/*
 * Maps a factory's program id and class id onto default values under the per-user classes key. It
 * writes them, or deletes them leaf first, and hooks this into the factory's registry update.
 */
#include "app/automation/automation_registration.h"

#include <filesystem>
#include <string>

#include "platform/registry/registry.h"

namespace app::automation {

namespace {

// The running program's path: the target of /proc/self/exe.
std::string ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failure gives an empty path, and registration then skips the LocalServer32 entry.
  return error ? std::string() : path.string();
}

bool SetDefaultValue(const std::string& key_path, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size counts the terminating NUL that a REG_SZ value stores; the empty value name is the
  // key's default value.
  LSTATUS result = RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool DeleteKey(const std::string& key_path) {
  LSTATUS result = RegDeleteKeyA(HKEY_CURRENT_USER, key_path.c_str());
  // A key that is already gone counts as removed, so unregistering twice still succeeds.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

BOOL UpdateAutomationRegistry(const COleObjectFactory& factory, BOOL bRegister) {
  const std::string prog_id = factory.GetProgID() ? factory.GetProgID() : "";
  // Without a program id, nothing is written or removed.
  if (prog_id.empty()) return FALSE;
  const std::string classes = kClassesKey;
  const std::string class_id = static_cast<LPCTSTR>(COleObjectFactory::ClassIdText(factory.GetClassID()));
  const std::string class_key = classes + "\\CLSID\\" + class_id;
  const std::string prog_key = classes + "\\" + prog_id;
  if (bRegister) {
    bool ok = SetDefaultValue(prog_key + "\\CLSID", class_id);
    // Each write is made before ok is tested, so one failed write does not stop the ones after it.
    ok = SetDefaultValue(class_key, prog_id) && ok;
    ok = SetDefaultValue(class_key + "\\ProgID", prog_id) && ok;
    const std::string path = ProgramPath();
    if (!path.empty()) ok = SetDefaultValue(class_key + "\\LocalServer32", path) && ok;
    return ok ? TRUE : FALSE;
  }
  // Leaves first: a key with subkeys cannot be deleted.
  bool ok = DeleteKey(class_key + "\\LocalServer32");
  ok = DeleteKey(class_key + "\\ProgID") && ok;
  ok = DeleteKey(class_key) && ok;
  ok = DeleteKey(prog_key + "\\CLSID") && ok;
  ok = DeleteKey(prog_key) && ok;
  return ok ? TRUE : FALSE;
}

void InstallAutomationRegistrar() { COleObjectFactory::SetRegistrar(&UpdateAutomationRegistry); }

}  // namespace app::automation
