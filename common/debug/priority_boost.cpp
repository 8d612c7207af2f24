/*
 * Start saves the current thread's priority and changes it only when it differs, recording the
 * thread. End, also run by the destructor, restores the priority only then and clears the record,
 * so repeated Ends do nothing.
 */
#include "debug/dbg_util.h"
#include "platform/debug/process_info.h"

namespace __dbg_util {

CThreadPriorityBoost::CThreadPriorityBoost(int priority) { Start(priority); }

CThreadPriorityBoost::CThreadPriorityBoost(bool start, int priority) {
  if (start) Start(priority);
}

CThreadPriorityBoost::~CThreadPriorityBoost() { End(); }

void CThreadPriorityBoost::Start(int priority) {
  m_nSavedPriority = GetThreadPriority(GetCurrentThread());
  if (m_nSavedPriority == priority) return;
  m_hThread = GetCurrentThread();
  SetThreadPriority(m_hThread, priority);
}

void CThreadPriorityBoost::End() {
  if (!m_hThread) return;
  SetThreadPriority(m_hThread, m_nSavedPriority);
  m_hThread = nullptr;
}

}  // namespace __dbg_util
