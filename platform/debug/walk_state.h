// What the calling thread's stack walk has just reached: lookups for that frame use the
// call instruction rather than the return address, and its registers locate arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types/wintypes.h"

namespace platform::debug {

// DWARF register numbers of x86-64: 0 rax ... 7 rsp, 8..15 r8..r15, 16 the return address.
constexpr int kDwarfRegisters = 17;

struct WalkedFrame {
  DWORD64 pc = 0;
  DWORD64 frame = 0;
  bool return_address = false;  // pc follows a call (every frame but an interrupted first one)
  DWORD64 registers[kDwarfRegisters] = {};
  std::uint32_t known_registers = 0;  // bit n: registers[n] is the frame's own
};

// The frame of the calling thread's last StackWalk step, or null.
const WalkedFrame* LastWalkedFrame();
// Reads memory of the frames of the calling thread's own walk from one copy of its stack,
// taken when the walk began (one system call for the whole walk rather than one per
// argument); anything else is read from the process. False when it cannot be read.
bool ReadWalkedMemory(DWORD64 address, void* buffer, std::size_t size);
// The address to look a program counter up by: one byte back into the call when pc is the
// return address of the frame just walked, so a call at a function's end finds its caller.
DWORD64 LookupAddress(DWORD64 pc);

}  // namespace platform::debug
