// The arguments of a walked frame from the debugging information: the function's formal
// parameters, each located by its DWARF expression against the frame's registers and
// canonical frame address, and read safely.
#include <dwarf.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/debug/dwarf_location.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/safe_memory.h"
#include "platform/debug/symbol_session.h"
#include "platform/debug/walk_state.h"

namespace platform::debug {
namespace {

// Answers the location evaluator's questions for one walked frame: registers come from the walk's
// saved set, memory through ReadWalkedMemory, the canonical frame address from the walked frame,
// and the frame base is worked out once here. It keeps a reference to the walked frame, so it must
// not outlive it.
class WalkedLocationFrame : public LocationFrame {
 public:
  WalkedLocationFrame(const WalkedFrame& walked, const Dwarf_Op* base_ops, std::size_t base_count, Dwarf_Addr bias)
      : m_walked(walked), m_bias(bias) {
    if (!base_ops) return;
    // The evaluator calls back into this object while the frame base is evaluated. Until this step
    // finishes, FrameBase still reports none, because the members still hold their default values.
    Location base = EvaluateLocation(base_ops, base_count, *this);
    // A memory location's address, or a computed value, is itself the frame base. A register
    // location (such as rbp) means the base is that register's content, and it counts only if the
    // walk knows that register.
    if (base.kind == Location::kMemory || base.kind == Location::kValue) {
      m_frame_base = base.value;
      m_has_frame_base = true;
    } else if (base.kind == Location::kRegister) {
      m_has_frame_base = Register(static_cast<int>(base.value), m_frame_base);
    }
  }

  bool Register(int number, std::uint64_t& value) override {
    // Only registers inside the table whose bit is set in known_registers are reported. Any other
    // register makes the location unknown rather than reading a slot the walk never filled.
    if (number < 0 || number >= kDwarfRegisters || !(m_walked.known_registers & (1u << number))) return false;
    value = m_walked.registers[number];
    return true;
  }
  bool Read(std::uint64_t address, void* buffer, std::size_t size) override {
    return ReadWalkedMemory(address, buffer, size);
  }
  bool FrameBase(std::uint64_t& value) override {
    value = m_frame_base;
    return m_has_frame_base;
  }
  // Always available, since every walked frame carries its frame address.
  bool CanonicalFrameAddress(std::uint64_t& value) override {
    value = m_walked.frame;
    return true;
  }
  std::uint64_t LoadBias() override { return m_bias; }

 private:
  const WalkedFrame& m_walked;
  Dwarf_Addr m_bias;
  std::uint64_t m_frame_base = 0;
  bool m_has_frame_base = false;
};

// The byte size of the parameter's type after typedefs and qualifiers are peeled off. It falls
// back to 8, one register's width, when the type or its size can't be found or the size is zero.
DWORD ParameterSize(Dwarf_Die* parameter) {
  Dwarf_Attribute attribute;
  Dwarf_Die type;
  if (!dwarf_attr_integrate(parameter, DW_AT_type, &attribute) || !dwarf_formref_die(&attribute, &type)) return 8;
  Dwarf_Die peeled;
  if (dwarf_peel_type(&type, &peeled) != 0) peeled = type;
  Dwarf_Word size = 0;
  if (dwarf_aggregate_size(&peeled, &size) != 0 || size == 0) return 8;
  return static_cast<DWORD>(size);
}

// The location expression of an attribute at pc; null when there is none.
Dwarf_Op* LocationAt(Dwarf_Die* die, unsigned name, Dwarf_Addr pc, std::size_t& count) {
  Dwarf_Attribute attribute;
  Dwarf_Op* ops = nullptr;
  count = 0;
  if (!dwarf_attr_integrate(die, name, &attribute)) return nullptr;
  // The call asks for at most one location at pc. Any result but exactly one (no range covering
  // pc, or an error) counts as no location.
  if (dwarf_getlocation_addr(&attribute, pc, &ops, &count, 1) != 1) return nullptr;
  return ops;
}

// What the debugging information says of a function's frame at one program counter: the
// frame base and each named parameter's location. The expressions belong to libdw and
// live as long as the session.
struct ParameterPlan {
  // ops is null when the parameter has no location at this pc. ReadParameter then leaves the
  // argument unknown, but it still takes its place in the count.
  Dwarf_Op* ops = nullptr;
  std::size_t count = 0;
  DWORD size = 0;
};

// located is false when no module, unit or function covers the address. The cache keeps such plans
// too, so the failed lookup isn't repeated.
struct FramePlan {
  bool located = false;
  Dwarf_Addr bias = 0;
  Dwarf_Op* base_ops = nullptr;
  std::size_t base_count = 0;
  std::vector<ParameterPlan> parameters;
};

AddressCache<FramePlan>& Plans() {
  static auto* cache = new AddressCache<FramePlan>;  // also used during static construction and destruction
  return *cache;
}

// out is reset first, so an unreadable argument shows Known FALSE and zero bytes but keeps its
// declared Size. For example, a 100-byte struct in memory keeps Size 100 while only 64 bytes are
// read.
void ReadParameter(const ParameterPlan& plan, WalkedLocationFrame& frame, FrameArgument& out) {
  out.Known = FALSE;
  out.Size = plan.size;
  std::memset(out.Bytes, 0, sizeof out.Bytes);
  if (!plan.ops) return;
  Location where = EvaluateLocation(plan.ops, plan.count, frame);
  std::size_t size = out.Size < kMaxArgumentBytes ? out.Size : kMaxArgumentBytes;
  std::uint64_t value = 0;
  switch (where.kind) {
    case Location::kMemory: out.Known = ReadWalkedMemory(where.value, out.Bytes, size) ? TRUE : FALSE; return;
    case Location::kRegister:
      // Register and computed-value locations hold at most 8 bytes, so a larger argument located
      // that way stays unknown.
      if (size > sizeof value || !frame.Register(static_cast<int>(where.value), value)) return;
      break;
    case Location::kValue:
      if (size > sizeof value) return;
      value = where.value;
      break;
    case Location::kUnknown: return;
  }
  // The first size bytes of the 64-bit value are copied. On this little-endian target these are
  // its low bytes, so a 4-byte int in a register keeps its low half.
  std::memcpy(out.Bytes, &value, size);
  out.Known = TRUE;
}

bool IsArtificial(Dwarf_Die* parameter) {
  Dwarf_Attribute attribute;
  bool flag = false;
  // True only when the flag is present, readable and set. This drops compiler-made parameters such
  // as the implicit object pointer.
  return dwarf_attr_integrate(parameter, DW_AT_artificial, &attribute) && dwarf_formflag(&attribute, &flag) == 0 && flag;
}

// The function a frame runs: the outermost subprogram among the scopes of pc.
bool FindFunction(Dwarf_Die* unit, Dwarf_Addr pc, Dwarf_Die& function) {
  Dwarf_Die* scopes = nullptr;
  // dwarf_getscopes lists scopes from innermost to outermost, so walking from the end finds the
  // outermost subprogram first. On error count is negative and the loop doesn't run.
  int count = dwarf_getscopes(unit, pc, &scopes);
  bool found = false;
  for (int i = count - 1; i >= 0 && !found; --i) {
    if (dwarf_tag(&scopes[i]) != DW_TAG_subprogram) continue;
    function = scopes[i];
    found = true;
  }
  std::free(scopes);
  return found;
}

}  // namespace

}  // namespace platform::debug

using namespace platform::debug;

namespace platform::debug {
namespace {

// DWARF lookups use the address minus the module's load bias. For example, lookup 0x7f0000001234
// with bias 0x7f0000000000 queries pc 0x1234.
FramePlan MakePlan(const SymbolSession& session, Dwarf_Addr lookup) {
  FramePlan plan;
  Dwfl_Module* module = session.ModuleOf(lookup);
  Dwarf_Die* unit = module ? dwfl_module_addrdie(module, lookup, &plan.bias) : nullptr;
  Dwarf_Die function;
  if (!unit || !FindFunction(unit, lookup - plan.bias, function)) return plan;
  Dwarf_Addr pc = lookup - plan.bias;
  plan.located = true;
  plan.base_ops = LocationAt(&function, DW_AT_frame_base, pc, plan.base_count);
  Dwarf_Die child;
  // dwarf_child returns nonzero both when there are no children and on error.
  if (dwarf_child(&function, &child) != 0) return plan;  // no parameters
  do {
    int tag = dwarf_tag(&child);
    // A variadic "..." ends the named parameters. The cap of kMaxFrameArguments keeps the later
    // writes into out->Argument inside the array.
    if (tag == DW_TAG_unspecified_parameters) break;
    if (tag != DW_TAG_formal_parameter || IsArtificial(&child)) continue;
    if (plan.parameters.size() == kMaxFrameArguments) break;
    ParameterPlan parameter;
    parameter.size = ParameterSize(&child);
    parameter.ops = LocationAt(&child, DW_AT_location, pc, parameter.count);
    plan.parameters.push_back(parameter);
  } while (dwarf_siblingof(&child, &child) == 0);
  return plan;
}

}  // namespace
}  // namespace platform::debug

// Only the frame the calling thread's walk has just reached is served, because its registers are
// the ones LastWalkedFrame still holds. A cache miss builds the plan, stores it, and uses the
// local copy for this call.
BOOL platform::debug::SymGetFrameArguments(HANDLE process, DWORD64 pc, DWORD64 frame, FrameArguments* out) {
  const WalkedFrame* walked = LastWalkedFrame();
  if (process != GetCurrentProcess() || !out || !walked || walked->pc != pc || walked->frame != frame) return FALSE;
  out->Count = 0;
  SymbolSession session;
  if (!session.Get()) return FALSE;
  Dwarf_Addr lookup = LookupAddress(pc);
  FramePlan made;
  const FramePlan* plan = Plans().Find(session, lookup);
  if (!plan) {
    made = MakePlan(session, lookup);
    Plans().Store(session, lookup, made);
    plan = &made;
  }
  // A located function with no named parameters still succeeds, with Count 0.
  if (!plan->located) return FALSE;
  WalkedLocationFrame location_frame(*walked, plan->base_ops, plan->base_count, plan->bias);
  for (const ParameterPlan& parameter : plan->parameters)
    ReadParameter(parameter, location_frame, out->Argument[out->Count++]);
  return TRUE;
}
