// Walking a thread's stack from a register context and writing one line per frame, led by
// an aligned source-position column; and finding the calling function for a trace prefix.
#include <cstring>
#include <list>
#include <utility>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/process_info.h"

namespace __dbg_util {
namespace {

// Every walk ends: a corrupt stack, a deep recursion or a failed set-up (frame-skip count
// -1) stops after this many frames.
constexpr DWORD kMaxWalkFrames = 256;
constexpr char kOwnNamespace[] = "__dbg_util::";

void InitFrame(STACKFRAME& frame, const CONTEXT& context) {
  std::memset(&frame, 0, sizeof frame);
  frame.AddrPC = {context.Rip, 0, AddrModeFlat};
  frame.AddrStack = {context.Rsp, 0, AddrModeFlat};
  frame.AddrFrame = {context.Rbp, 0, AddrModeFlat};
}

// One step of the frame chain: the next frame address at [f], the return address above it.
bool FrameChainStep(STACKFRAME& frame) {
  MemoryReader& memory = Memory();
  std::uintptr_t f = frame.AddrFrame.Offset;
  std::uintptr_t next = 0, pc = 0;
  if (!memory.ReadWord(f, next) || !memory.ReadWord(f + kWordBytes, pc)) return false;
  frame.AddrPC.Offset = pc;
  if (next % kWordBytes != 0 || next <= f || !memory.IsWritable(next, 2 * kWordBytes)) return false;
  frame.AddrFrame.Offset = next;
  return true;
}

bool Step(STACKFRAME& frame, CONTEXT& context, HANDLE thread, bool platform_walk) {
  if (!platform_walk) return FrameChainStep(frame);
  return StackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), thread, &frame, &context, nullptr,
                   SymFunctionTableAccess, SymGetModuleBase, nullptr) != FALSE;
}

}  // namespace

void CDbgUtil::WalkStack(int level, CONTEXT& context, DWORD skip, HANDLE thread, bool platformWalk) {
  STACKFRAME frame;
  InitFrame(frame, context);
  std::list<std::pair<std::string, std::string>> frames;
  std::size_t longest = 0;
  bool file_line = (g_dbg.stack_options & TraceFileLine) != 0;
  for (DWORD count = 0; count < kMaxWalkFrames; ++count) {
    bool stepped = Step(frame, context, thread, platformWalk);
    if (!stepped || frame.AddrFrame.Offset == 0) break;
    if (count < skip) continue;
    std::string text;
    FormatSymbol(frame.AddrPC.Offset, frame.AddrFrame.Offset, g_dbg.stack_options | TraceFnName, text);
    if (frames.empty() && text.find(kOwnNamespace) != std::string::npos) continue;
    text += "\r\n";
    std::string location;
    if (file_line) {
      std::string where;
      GetLocation(frame.AddrPC.Offset, where);
      location = "        " + where + " : ";
      longest = std::max(longest, location.size());
    }
    frames.emplace_back(std::move(location), std::move(text));
  }
  CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
  // The report's file is written through to the disk: its walk goes there in one write
  // rather than two per frame, with the same text.
  std::string section;
  for (auto& [location, text] : frames) {
    if (file_line) location.resize(longest, ' ');
    if (level == CRASH_REPORT_LEVEL) {
      section += location + text;
      continue;
    }
    if (file_line) OutputStackLine(level, location.c_str());
    OutputStackLine(level, text.c_str());
  }
  if (!section.empty()) OutputStackLine(level, section.c_str());
}

void CDbgUtil::OutputStackLine(int level, const char* text) {
  if (level == CRASH_REPORT_LEVEL) {
    TraceFile* file = nullptr;
    GetLevelOptions(level, &file);
    if (file) file->Append(text, std::strlen(text));
    return;
  }
  TraceString(level, text, 0);
}

__attribute__((noinline)) std::string CDbgUtil::GetFunctionName(DWORD fnFlags, int nesting) {
  CONTEXT context;
  RtlCaptureContext(&context);
  STACKFRAME frame;
  InitFrame(frame, context);
  std::string text;
  int skip = g_dbg.frame_skip + nesting;
  for (int count = 0; count < static_cast<int>(kMaxWalkFrames); ++count) {
    if (!Step(frame, context, GetCurrentThread(), true) || frame.AddrFrame.Offset == 0) break;
    if (count < skip) continue;
    FormatSymbol(frame.AddrPC.Offset, frame.AddrFrame.Offset, fnFlags, text);
    if (text.find(kOwnNamespace) == std::string::npos) break;
  }
  DBG_KEEP_FRAME();
  return text;
}

bool CDbgUtil::GetLocation(std::uintptr_t address, std::string& out) {
  SymbolSource& symbols = Symbols();
  std::string file;
  int line = 0;
  if (symbols.LineFromAddress(address, file, line)) {
    out = file + "(" + std::to_string(line) + ")";
    return true;
  }
  std::string module;
  out = (symbols.ModuleName(address, module) ? module : std::string("?")) + "(?)";
  return false;
}

}  // namespace __dbg_util
