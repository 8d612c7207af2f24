// Evaluation of DWARF location expressions, as a debugger does, for the arguments of a
// walked frame: where an argument lives (memory, a register) or its value.
#pragma once

#include <elfutils/libdw.h>

#include <cstddef>
#include <cstdint>

namespace platform::debug {

// What an expression can ask of the frame. Each answer may be unavailable.
class LocationFrame {
 public:
  virtual ~LocationFrame() = default;
  // A register by its DWARF number; false when the frame does not know it.
  virtual bool Register(int number, std::uint64_t& value) = 0;
  virtual bool Read(std::uint64_t address, void* buffer, std::size_t size) = 0;
  virtual bool FrameBase(std::uint64_t& value) = 0;
  virtual bool CanonicalFrameAddress(std::uint64_t& value) = 0;
  // Added to static addresses (DW_OP_addr): where the module was loaded.
  virtual std::uint64_t LoadBias() { return 0; }
};

struct Location {
  enum Kind { kUnknown, kMemory, kRegister, kValue };
  Kind kind = kUnknown;
  std::uint64_t value = 0;  // the address (kMemory), the register number (kRegister), the value (kValue)
};

// A single-piece location of the common operations; anything else is kUnknown.
Location EvaluateLocation(const Dwarf_Op* ops, std::size_t count, LocationFrame& frame);

}  // namespace platform::debug
