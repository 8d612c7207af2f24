/*
 * Binds the tool-help functions to pointers at construction and wraps one snapshot handle.
 * CreateSnapshot closes any earlier snapshot before taking a new one. FirstModule/NextModule and
 * FirstThread/NextThread then fill the module or thread entry that the accessors and
 * OpenCurrentThread read, and the destructor closes the handle.
 */
#include "common/debug/tool_help.h"

#include "platform/debug/context.h"
#include "platform/kernel/handles.h"

namespace __dbg_util {

// The platform has the tool-help functions built in; they are bound here as the original
// platform's library would be loaded.
CToolHelp::CToolHelp()
    : m_createSnapshot(CreateToolhelp32Snapshot),
      m_moduleFirst(Module32First),
      m_moduleNext(Module32Next),
      m_threadFirst(Thread32First),
      m_threadNext(Thread32Next),
      m_openThread(OpenThread) {
  // The entry functions need dwSize to hold the structure's size before the first call.
  m_module.dwSize = sizeof m_module;
  m_thread.dwSize = sizeof m_thread;
}

CToolHelp::~CToolHelp() { CloseSnapshot(); }

bool CToolHelp::IsUsable() const {
  return m_createSnapshot && m_moduleFirst && m_moduleNext && m_threadFirst && m_threadNext;
}

bool CToolHelp::CreateSnapshot(DWORD kind) {
  CloseSnapshot();
  if (!IsUsable()) return false;
  m_snapshot = m_createSnapshot(kind, 0);
  return m_snapshot != INVALID_HANDLE_VALUE;
}

void CToolHelp::CloseSnapshot() {
  if (m_snapshot == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_snapshot);
  m_snapshot = INVALID_HANDLE_VALUE;
}

// Without a snapshot these return false instead of calling through.
bool CToolHelp::FirstModule() { return m_snapshot != INVALID_HANDLE_VALUE && m_moduleFirst(m_snapshot, &m_module); }
bool CToolHelp::NextModule() { return m_snapshot != INVALID_HANDLE_VALUE && m_moduleNext(m_snapshot, &m_module); }
bool CToolHelp::FirstThread() { return m_snapshot != INVALID_HANDLE_VALUE && m_threadFirst(m_snapshot, &m_thread); }
bool CToolHelp::NextThread() { return m_snapshot != INVALID_HANDLE_VALUE && m_threadNext(m_snapshot, &m_thread); }

HANDLE CToolHelp::OpenCurrentThread(DWORD access, BOOL inherit) const {
  return m_openThread ? m_openThread(access, inherit, m_thread.th32ThreadID) : nullptr;
}

}  // namespace __dbg_util
