// The memory buffer: traces are copied into a ring without a lock (one atomic add and at
// most two compare-and-exchange steps) and emitted later, oldest first.
#include <cstring>
#include <vector>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/debug_output.h"

namespace __dbg_util {
namespace {

void EmitTexts(int level, const std::vector<char>& copy, std::int32_t from, std::int32_t to) {
  DWORD opts = CDbgUtil::GetLevelOptions(level);
  while (from < to && copy[static_cast<std::size_t>(from)] != '\0') {
    const char* text = copy.data() + from;
    std::size_t length = strnlen(text, static_cast<std::size_t>(to - from));
    std::string piece(text, length);
    if (opts & TraceDbgOutput) OutputDebugStringA(piece.c_str());
    CDbgUtil::WriteToLevelFile(level, piece.c_str(), static_cast<DWORD>(length));
    from += static_cast<std::int32_t>(length) + 1;
  }
}

}  // namespace

void CDbgUtil::WriteToMemoryBuffer(const char* text, DWORD size) {
  MemoryBuffer& m = g_dbg.memory;
  if (!m.data) return;
  auto length = static_cast<std::int32_t>(size);
  for (;;) {
    std::int32_t old = m.write_position.fetch_add(length);
    std::int32_t current = m.write_position.load();
    std::int32_t end = m.end_mark.load();
    std::int32_t offset = old;
    if (old > m.threshold) {
      if (!m.write_position.compare_exchange_strong(current, length)) continue;
      m.end_mark.compare_exchange_strong(end, old);
      offset = 0;
    } else if (current > m.threshold) {
      if (!m.write_position.compare_exchange_strong(current, 0)) continue;
      m.end_mark.compare_exchange_strong(end, current);
    }
    // A text that starts at or below the threshold may run past it: the buffer holds
    // MAX_TRACE_MSG_LEN more bytes than the threshold, and longer texts are cut there.
    std::int32_t room = m.allocated - offset;
    std::int32_t copied = length < room ? length : room;
    if (copied > 0) {
      std::memcpy(m.data.get() + offset, text, static_cast<std::size_t>(copied));
      m.data[static_cast<std::size_t>(offset + copied - 1)] = '\0';
    }
    return;
  }
}

void CDbgUtil::DumpMemoryBuffer(int level) {
  if (!((level >= 0 && level <= MAX_SUPPORTED_TRACE_LEVEL) || level == CRASH_REPORT_LEVEL)) {
    ReportAssertion("(nLevel >= 0 && nLevel <= MAX_SUPPORTED_TRACE_LEVEL) || nLevel == CRASH_REPORT_LEVEL", __FILE__,
                    __LINE__);
    return;
  }
  MemoryBuffer& m = g_dbg.memory;
  if (!m.data) return;
  CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
  std::int32_t position = m.write_position.load();
  std::int32_t end = m.end_mark.load();
  if (end > m.allocated) end = m.allocated;
  if (position > end) position = end;
  std::vector<char> copy(m.data.get(), m.data.get() + end);
  copy.push_back('\0');
  m.write_position.store(0);
  m.end_mark.store(m.threshold);
  std::memset(m.data.get(), 0, static_cast<std::size_t>(m.allocated));
  bool older_follow = (position < end && copy[static_cast<std::size_t>(position)] != '\0') ||
                      (position + 1 < end && copy[static_cast<std::size_t>(position) + 1] != '\0');
  if (older_follow) {
    // Step over the text that the write position falls into: its start was overwritten.
    std::int32_t from = position;
    while (from < end && copy[static_cast<std::size_t>(from)] != '\0') ++from;
    EmitTexts(level, copy, from + 1, end);
  }
  EmitTexts(level, copy, 0, position);
}

bool CDbgUtil::SetMemoryBuffer(int size, int threshold) {
  MemoryBuffer& m = g_dbg.memory;
  if (size == 0) {
    m.data.reset();
    m.allocated = m.threshold = 0;
    return true;
  }
  if (threshold <= 0 || size < threshold + MAX_TRACE_MSG_LEN) return false;
  m.data = std::make_unique<char[]>(static_cast<std::size_t>(size));
  m.allocated = size;
  m.threshold = threshold;
  m.write_position.store(0);
  m.end_mark.store(threshold);
  return true;
}

}  // namespace __dbg_util
