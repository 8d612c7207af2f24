// CToolHelp: the process's module and thread lists through the platform's tool-help
// functions. The crash report takes its thread list here.
#pragma once

#include <cstdint>

#include "platform/debug/tool_help.h"
#include "platform/types/wintypes.h"

namespace __dbg_util {

class CToolHelp {
 public:
  CToolHelp();
  ~CToolHelp();
  CToolHelp(const CToolHelp&) = delete;
  CToolHelp& operator=(const CToolHelp&) = delete;

  // All required functions are there.
  bool IsUsable() const;
  bool HasOpenThread() const { return m_openThread != nullptr; }
  bool CreateSnapshot(DWORD kind);
  void CloseSnapshot();
  bool FirstModule();
  bool NextModule();
  bool FirstThread();
  bool NextThread();
  std::uintptr_t ModuleBase() const { return reinterpret_cast<std::uintptr_t>(m_module.modBaseAddr); }
  DWORD ModuleSize() const { return m_module.modBaseSize; }
  const char* ModulePath() const { return m_module.szExePath; }
  DWORD ThreadId() const { return m_thread.th32ThreadID; }
  DWORD ThreadOwner() const { return m_thread.th32OwnerProcessID; }
  // Opens the thread of the current thread entry.
  HANDLE OpenCurrentThread(DWORD access, BOOL inherit) const;

 private:
  HANDLE (*m_createSnapshot)(DWORD, DWORD);
  BOOL (*m_moduleFirst)(HANDLE, MODULEENTRY32*);
  BOOL (*m_moduleNext)(HANDLE, MODULEENTRY32*);
  BOOL (*m_threadFirst)(HANDLE, THREADENTRY32*);
  BOOL (*m_threadNext)(HANDLE, THREADENTRY32*);
  HANDLE (*m_openThread)(DWORD, BOOL, DWORD);
  HANDLE m_snapshot = INVALID_HANDLE_VALUE;
  MODULEENTRY32 m_module{};
  THREADENTRY32 m_thread{};
};

}  // namespace __dbg_util
