// StackWalk. A state interrupted by a signal (a fault, a stopped thread) is walked with
// libunwind from its ucontext. The calling thread's own captured state is walked with the
// compiler's unwinder, which needs no system call per frame (libunwind masks signals
// around each step), so a trace with its call stack stays cheap.
#include <unwind.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/debug/imagehlp.h"
#include "platform/debug/safe_memory.h"
#include "platform/debug/unwinder.h"
#include "platform/debug/walk_state.h"
#include "platform/kernel/handles.h"

namespace platform::debug {
namespace {

constexpr int kDwarfRsp = 7;
constexpr int kDwarfRip = 16;
constexpr int kCalleeSaved[] = {3, 6, 12, 13, 14, 15};
constexpr std::uint32_t kAllRegisters = (1u << kDwarfRegisters) - 1;
// Frames collected for one walk of the calling thread.
constexpr std::size_t kMaxCollected = 512;

enum class Walker : unsigned char { kNone, kUnwinder, kCollected };

// The walk runs one frame ahead with libunwind: the canonical frame address of a frame is
// the stack pointer of its caller, which only the next step reveals.
struct WalkState {
  Walker walker;
  bool has_next;
  unsigned collection;  // the calling thread's collection this walk reads
  std::size_t index;    // the next collected frame
  unw_cursor_t current;
  unw_cursor_t next;
};
static_assert(sizeof(WalkState) <= kWalkStateBytes, "STACKFRAME cannot hold the unwinder's cursors");

thread_local WalkedFrame t_walked;
thread_local bool t_walked_valid = false;

struct CollectedFrame {
  DWORD64 ip;
  DWORD64 sp;  // the frame's stack pointer; its caller's is its frame address
  bool interrupted;  // a signal frame's program counter is the interrupted instruction
  DWORD64 registers[kDwarfRegisters];
};

// The calling thread's frames from its last collection; a walk that finds the number
// changed (another walk of the same thread began) ends.
thread_local std::vector<CollectedFrame> t_collected;
thread_local unsigned t_collection = 0;

// Pages of the calling thread's stack read during its walk, so that the arguments of
// neighbouring frames cost one read of the process together. Only pages between the walk's
// first stack pointer and its outermost frame are kept; the set starts empty with each walk.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kKeptPages = 16;
struct StackPage {
  DWORD64 address;
  std::size_t readable;
  unsigned char bytes[kPage];
};
thread_local std::vector<StackPage> t_pages;
thread_local DWORD64 t_stack_low = 0;
thread_local DWORD64 t_stack_high = 0;

void ResetStackPages(DWORD64 low, DWORD64 high) {
  t_pages.clear();
  t_stack_low = low;
  t_stack_high = high;
}

const StackPage* PageAt(DWORD64 address) {
  DWORD64 page = address & ~static_cast<DWORD64>(kPage - 1);
  for (const StackPage& kept : t_pages)
    if (kept.address == page) return &kept;
  if (t_pages.size() == kKeptPages) return nullptr;
  t_pages.reserve(kKeptPages);
  StackPage& added = t_pages.emplace_back();
  added.address = page;
  added.readable = ReadMemoryPrefix(page, added.bytes, kPage);
  return &added;
}

bool ReadFromPages(DWORD64 address, unsigned char* out, std::size_t size) {
  while (size > 0) {
    const StackPage* page = PageAt(address);
    if (!page) return false;
    std::size_t offset = static_cast<std::size_t>(address - page->address);
    std::size_t chunk = std::min(size, kPage - offset);
    if (offset + chunk > page->readable) return false;
    std::memcpy(out, page->bytes + offset, chunk);
    address += chunk;
    out += chunk;
    size -= chunk;
  }
  return true;
}

// ---- libunwind ----

void LookAhead(const Unwinder& unwinder, WalkState& state) {
  state.next = state.current;
  state.has_next = unwinder.step(&state.next) > 0;
}

void ReadUnwinderRegisters(const Unwinder& unwinder, WalkState& state, bool all) {
  t_walked.known_registers = 0;
  for (int number = 0; number < kDwarfRegisters; ++number) {
    bool callee_saved = number == kDwarfRsp || number == kDwarfRip;
    for (int saved : kCalleeSaved) callee_saved |= number == saved;
    if (!all && !callee_saved) continue;
    unw_word_t value = 0;
    if (unwinder.get_reg(&state.current, number, &value) != 0) continue;
    t_walked.registers[number] = value;
    t_walked.known_registers |= 1u << number;
  }
}

bool StartUnwinder(WalkState& state, CONTEXT* context) {
  const Unwinder* unwinder = LoadUnwinder();
  if (!unwinder) return false;
  auto* native = reinterpret_cast<unw_context_t*>(context->Native);
  if (unwinder->init_local2(&state.current, native, UNW_INIT_SIGNAL_FRAME) < 0) return false;
  state.walker = Walker::kUnwinder;
  ResetStackPages(0, 0);
  LookAhead(*unwinder, state);
  t_walked.return_address = false;
  ReadUnwinderRegisters(*unwinder, state, true);
  return true;
}

bool StepUnwinder(WalkState& state) {
  const Unwinder* unwinder = LoadUnwinder();
  if (!unwinder || !state.has_next) return false;
  bool from_signal_frame = unwinder->is_signal_frame(&state.current) > 0;
  state.current = state.next;
  LookAhead(*unwinder, state);
  t_walked.return_address = !from_signal_frame;
  ReadUnwinderRegisters(*unwinder, state, from_signal_frame);
  return true;
}

bool UnwinderFrame(WalkState& state, DWORD64& ip, DWORD64& sp, DWORD64& cfa, DWORD64& return_address) {
  const Unwinder* unwinder = LoadUnwinder();
  unw_word_t value = 0;
  unwinder->get_reg(&state.current, UNW_REG_IP, &value);
  ip = value;
  unwinder->get_reg(&state.current, UNW_REG_SP, &value);
  sp = value;
  // The outermost frame has no caller to tell its frame address: its stack pointer stands in.
  cfa = sp;
  return_address = 0;
  if (state.has_next && unwinder->get_reg(&state.next, UNW_REG_SP, &value) == 0) cfa = value;
  if (state.has_next && unwinder->get_reg(&state.next, UNW_REG_IP, &value) == 0) return_address = value;
  return true;
}

// ---- the calling thread ----

_Unwind_Reason_Code CollectFrame(_Unwind_Context* unwind, void* data) {
  auto* frames = static_cast<std::vector<CollectedFrame>*>(data);
  if (frames->size() >= kMaxCollected) return _URC_END_OF_STACK;
  int before_instruction = 0;
  auto ip = static_cast<DWORD64>(_Unwind_GetIPInfo(unwind, &before_instruction));
  if (ip == 0) return _URC_END_OF_STACK;
  CollectedFrame frame{};
  frame.ip = ip;
  // Asked while the unwinder stands in a frame, the "CFA" is that of the frame it came
  // from, that is this frame's stack pointer.
  frame.sp = static_cast<DWORD64>(_Unwind_GetCFA(unwind));
  frame.interrupted = before_instruction != 0;
  for (int number : kCalleeSaved) frame.registers[number] = static_cast<DWORD64>(_Unwind_GetGR(unwind, number));
  frames->push_back(frame);
  return _URC_NO_REASON;
}

// The frames of the calling thread from the one that holds the captured state: the first
// frame whose frame address lies above the captured stack pointer (a frame's own stack
// pointer may have moved since the capture; its frame address has not). Its program
// counter is the captured one.
bool StartCollected(WalkState& state, const CONTEXT* context) {
  t_collected.clear();
  _Unwind_Backtrace(CollectFrame, &t_collected);
  std::size_t first = 0;
  while (first + 1 < t_collected.size() && t_collected[first + 1].sp <= context->Rsp) ++first;
  if (first == t_collected.size()) return false;
  t_collected.erase(t_collected.begin(), t_collected.begin() + static_cast<std::ptrdiff_t>(first));
  CollectedFrame& top = t_collected.front();
  top.ip = context->Rip;
  top.interrupted = false;
  static const int kCapturedRegisters[] = {3, 6, 12, 13, 14, 15};
  const DWORD64 captured[] = {context->Rbx, context->Rbp, context->R12, context->R13, context->R14, context->R15};
  for (int i = 0; i < 6; ++i) top.registers[kCapturedRegisters[i]] = captured[i];
  state.walker = Walker::kCollected;
  state.collection = ++t_collection;
  state.index = 0;
  ResetStackPages(context->Rsp, t_collected.back().sp);
  return true;
}

bool CollectedFrameAt(WalkState& state, DWORD64& ip, DWORD64& sp, DWORD64& cfa, DWORD64& return_address) {
  if (state.collection != t_collection || state.index >= t_collected.size()) return false;
  const CollectedFrame& frame = t_collected[state.index];
  bool outermost = state.index + 1 == t_collected.size();
  ip = frame.ip;
  sp = frame.sp;
  cfa = outermost ? frame.sp : t_collected[state.index + 1].sp;
  return_address = outermost ? 0 : t_collected[state.index + 1].ip;
  bool after_signal = state.index > 0 && t_collected[state.index].interrupted;
  t_walked.return_address = !after_signal;
  t_walked.known_registers = 0;
  for (int number : kCalleeSaved) {
    t_walked.registers[number] = frame.registers[number];
    t_walked.known_registers |= 1u << number;
  }
  t_walked.registers[kDwarfRsp] = sp;
  t_walked.registers[kDwarfRip] = ip;
  t_walked.known_registers |= (1u << kDwarfRsp) | (1u << kDwarfRip);
  ++state.index;
  return true;
}

}  // namespace

const WalkedFrame* LastWalkedFrame() { return t_walked_valid ? &t_walked : nullptr; }

bool ReadWalkedMemory(DWORD64 address, void* buffer, std::size_t size) {
  bool on_walked_stack = address >= t_stack_low && address + size <= t_stack_high;
  if (on_walked_stack && ReadFromPages(address, static_cast<unsigned char*>(buffer), size)) return true;
  return ReadMemory(address, buffer, size);
}

DWORD64 LookupAddress(DWORD64 pc) {
  if (t_walked_valid && t_walked.pc == pc && t_walked.return_address && pc > 0) return pc - 1;
  return pc;
}

}  // namespace platform::debug

using namespace platform::debug;

BOOL StackWalk(DWORD machine, HANDLE, HANDLE, STACKFRAME* frame, CONTEXT* context, PREAD_PROCESS_MEMORY_ROUTINE,
               PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE) {
  t_walked_valid = false;
  if (machine != IMAGE_FILE_MACHINE_AMD64 || !frame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* state = reinterpret_cast<WalkState*>(frame->WalkState);
  DWORD64 ip = 0, sp = 0, cfa = 0, return_address = 0;
  bool stepped = false;
  switch (state->walker) {
    case Walker::kNone:
      if (!context) return FALSE;
      if (context->ContextFlags & kContextInterrupted) {
        stepped = StartUnwinder(*state, context) && UnwinderFrame(*state, ip, sp, cfa, return_address);
      } else {
        stepped = StartCollected(*state, context) && CollectedFrameAt(*state, ip, sp, cfa, return_address);
      }
      break;
    case Walker::kUnwinder:
      stepped = StepUnwinder(*state) && UnwinderFrame(*state, ip, sp, cfa, return_address);
      break;
    case Walker::kCollected: stepped = CollectedFrameAt(*state, ip, sp, cfa, return_address); break;
  }
  if (!stepped || ip == 0) return FALSE;
  frame->AddrPC = {ip, 0, AddrModeFlat};
  frame->AddrStack = {sp, 0, AddrModeFlat};
  frame->AddrFrame = {cfa, 0, AddrModeFlat};
  frame->AddrReturn = {return_address, 0, AddrModeFlat};
  t_walked.pc = ip;
  t_walked.frame = cfa;
  t_walked_valid = true;
  return TRUE;
}
