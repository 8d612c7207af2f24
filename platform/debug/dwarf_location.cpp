/*
 * Runs a DWARF location expression on a small fixed stack of 64-bit values, asking the
 * LocationFrame for registers, memory, the frame base and the canonical frame address. Run walks
 * the operations in order. A register operation or DW_OP_stack_value ends the walk at once, and a
 * single closing DW_OP_piece yields the top of the stack as an address. Otherwise Step pushes or
 * combines values. An unsupported operation, a stack underflow or overflow, or an unavailable
 * frame answer makes the result kUnknown.
 */
#include "platform/debug/dwarf_location.h"

#include <dwarf.h>

namespace platform::debug {
namespace {

constexpr int kMaxStack = 16;

class Evaluator {
 public:
  explicit Evaluator(LocationFrame& frame) : m_frame(frame) {}

  Location Run(const Dwarf_Op* ops, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Dwarf_Op& op = ops[i];
      // last also accepts an operation followed only by a closing piece, so {DW_OP_reg3,
      // DW_OP_piece 8} still names register 3.
      bool last = i + 1 == count || (i + 2 == count && ops[i + 1].atom == DW_OP_piece);
      if (op.atom == DW_OP_piece) return i + 1 == count ? Result() : Location{};  // several pieces: not followed
      if (IsRegisterOp(op)) return last ? Location{Location::kRegister, RegisterNumber(op)} : Location{};
      if (op.atom == DW_OP_stack_value) return m_depth > 0 ? Location{Location::kValue, m_stack[m_depth - 1]} : Location{};
      if (!Step(op)) return {};
    }
    return Result();
  }

 private:
  static bool IsRegisterOp(const Dwarf_Op& op) {
    return (op.atom >= DW_OP_reg0 && op.atom <= DW_OP_reg31) || op.atom == DW_OP_regx;
  }
  static std::uint64_t RegisterNumber(const Dwarf_Op& op) {
    return op.atom == DW_OP_regx ? op.number : static_cast<std::uint64_t>(op.atom - DW_OP_reg0);
  }

  Location Result() const { return m_depth > 0 ? Location{Location::kMemory, m_stack[m_depth - 1]} : Location{}; }

  bool Push(std::uint64_t value) {
    // Depth 16 is the limit; a deeper push fails the whole expression.
    if (m_depth == kMaxStack) return false;
    m_stack[m_depth++] = value;
    return true;
  }
  bool Pop(std::uint64_t& value) {
    if (m_depth == 0) return false;
    value = m_stack[--m_depth];
    return true;
  }
  bool PushRegisterPlus(int number, std::uint64_t offset) {
    std::uint64_t value = 0;
    return m_frame.Register(number, value) && Push(value + offset);
  }

  bool Binary(std::uint8_t atom) {
    std::uint64_t b = 0, a = 0;
    if (!Pop(b) || !Pop(a)) return false;
    // a was pushed first: DW_OP_lit5, DW_OP_lit3, DW_OP_minus leaves 2.
    return Push(atom == DW_OP_plus ? a + b : a - b);
  }

  bool Step(const Dwarf_Op& op) {
    std::uint8_t atom = op.atom;
    if (atom >= DW_OP_lit0 && atom <= DW_OP_lit31) return Push(atom - DW_OP_lit0);
    if (atom >= DW_OP_breg0 && atom <= DW_OP_breg31) return PushRegisterPlus(atom - DW_OP_breg0, op.number);
    std::uint64_t value = 0;
    switch (atom) {
      case DW_OP_addr: return Push(op.number + m_frame.LoadBias());
      case DW_OP_const1u: case DW_OP_const1s: case DW_OP_const2u: case DW_OP_const2s:
      case DW_OP_const4u: case DW_OP_const4s: case DW_OP_const8u: case DW_OP_const8s:
      case DW_OP_constu: case DW_OP_consts:
        return Push(op.number);
      case DW_OP_bregx: return PushRegisterPlus(static_cast<int>(op.number), op.number2);
      // Unsigned addition wraps, so a negative offset held as its two's complement subtracts: a
      // frame base of 0x1000 and an offset of -24 give the memory location 0xfe8.
      case DW_OP_fbreg: return m_frame.FrameBase(value) && Push(value + op.number);
      case DW_OP_call_frame_cfa: return m_frame.CanonicalFrameAddress(value) && Push(value);
      case DW_OP_deref:
        // Reads eight bytes at the popped address and pushes them in its place.
        return Pop(value) && m_frame.Read(value, &value, sizeof value) && Push(value);
      case DW_OP_plus_uconst: return Pop(value) && Push(value + op.number);
      case DW_OP_plus:
      case DW_OP_minus: return Binary(atom);
      default: return false;  // entry values, pieces of registers and the rest: unknown
    }
  }

  LocationFrame& m_frame;
  std::uint64_t m_stack[kMaxStack] = {};
  int m_depth = 0;
};

}  // namespace

Location EvaluateLocation(const Dwarf_Op* ops, std::size_t count, LocationFrame& frame) {
  if (!ops || count == 0) return {};
  return Evaluator(frame).Run(ops, count);
}

}  // namespace platform::debug
