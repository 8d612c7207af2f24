// The platform pieces under the tracer: undecorated names from the demangler, exception
// codes of signals, DWARF locations, and safe reads of the process's memory.
#include <dwarf.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>

#include "platform/debug/dwarf_location.h"
#include "platform/debug/exception_codes.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/process_info.h"
#include "platform/debug/safe_memory.h"
#include "platform/debug/undecorate.h"

namespace {

using namespace platform::debug;

// NormaliseDemangledName rewrites demangler output into the formatter's shape. It drops the blanks
// after commas, writes "char const*" as "const char*", and removes std::__cxx11, return types,
// lambda parameter lists, clone suffixes and abi tags. It maps long to __int64, unsigned int to
// unsigned long and long double to __float80, except inside a conversion operator's name. With
// true it keeps only the name, without the parameter list.
TEST(UndecorateTest, DemangledNamesInTheFormattersShape) {
  struct Case {
    const char* demangled;
    const char* full;
    const char* name_only;
  };
  const Case cases[] = {
      {"ns::Foo::Bar(char const*, int, unsigned char)", "ns::Foo::Bar(const char*,int,unsigned char)", "ns::Foo::Bar"},
      {"Log(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)",
       "Log(std::basic_string<char,std::char_traits<char>,std::allocator<char> > const&)", "Log"},
      {"Sizes(long, unsigned long, long long, unsigned long long, unsigned int, long double)",
       "Sizes(__int64,unsigned __int64,__int64,unsigned __int64,unsigned long,__float80)", "Sizes"},
      {"int Max<int>(int, int)", "Max<int>(int,int)", "Max<int>"},
      {"std::vector<int, std::allocator<int> > Make<int>()", "Make<int>()", "Make<int>"},
      {"(anonymous namespace)::Helper(int)", "`anonymous namespace'::Helper(int)", "`anonymous namespace'::Helper"},
      {"Outer(int)::{lambda(char)#1}::operator()(char) const", "Outer::{lambda#1}::operator()(char) const",
       "Outer::{lambda#1}::operator()"},
      {"Stream::operator<<(char const*)", "Stream::operator<<(const char*)", "Stream::operator<<"},
      {"bool operator< <int>(Box<int> const&, Box<int> const&)", "operator< <int>(Box<int> const&,Box<int> const&)",
       "operator< <int>"},
      {"Widget::operator unsigned int() const", "Widget::operator unsigned int() const", "Widget::operator unsigned int"},
      {"Cold(int) [clone .cold]", "Cold(int)", "Cold"},
      {"Name[abi:cxx11](int)", "Name(int)", "Name"},
      {"plain_c_function", "plain_c_function", "plain_c_function"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseDemangledName(c.demangled, false), c.full) << c.demangled;
    EXPECT_EQ(NormaliseDemangledName(c.demangled, true), c.name_only) << c.demangled;
  }
}

TEST(UndecorateTest, ThroughThePlatformCall) {
  char out[64];
  // The result is the length written: "foo::bar" is 8 characters plus 17 for "(int,const char*)",
  // which makes 25.
  EXPECT_EQ(UnDecorateSymbolName("_ZN3foo3barEiPKc", out, sizeof out, UNDNAME_COMPLETE), 25u);
  EXPECT_STREQ(out, "foo::bar(int,const char*)");
  UnDecorateSymbolName("_ZN3foo3barEiPKc", out, sizeof out, UNDNAME_NAME_ONLY);
  EXPECT_STREQ(out, "foo::bar");
  UnDecorateSymbolName("main", out, sizeof out, 0);
  EXPECT_STREQ(out, "main") << "a name that is not mangled stays as it is";
  // A name that fails to demangle is copied unchanged, just like one that is not mangled.
  UnDecorateSymbolName("_Zbroken", out, sizeof out, 0);
  EXPECT_STREQ(out, "_Zbroken");
  // With a five-byte buffer, four characters and the terminator are written, and the count is 4.
  EXPECT_EQ(UnDecorateSymbolName("_ZN3foo3barEiPKc", out, 5, 0), 4u);
  EXPECT_STREQ(out, "foo:");
  EXPECT_EQ(UnDecorateSymbolName(nullptr, out, sizeof out, 0), 0u);
}

TEST(ExceptionCodeTest, SignalsMapToTheOriginalCodes) {
  constexpr std::uintptr_t sp = 0x7FFF0000;
  struct Case {
    int signal_number;
    int code;
    std::uintptr_t address;
    DWORD expected;
  };
  // The two SIGSEGV cases with addresses differ in both code and distance. SEGV_ACCERR 8 bytes
  // below sp counts as stack overflow, while SEGV_MAPERR 0x20000 below sp stays an access
  // violation. A SIGTRAP from the kernel is taken as a breakpoint.
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0, EXCEPTION_ACCESS_VIOLATION},
      {SIGSEGV, SEGV_ACCERR, sp - 8, EXCEPTION_STACK_OVERFLOW},
      {SIGSEGV, SEGV_MAPERR, sp - 0x20000, EXCEPTION_ACCESS_VIOLATION},
      {SIGBUS, BUS_ADRALN, 0, EXCEPTION_DATATYPE_MISALIGNMENT},
      {SIGBUS, BUS_ADRERR, 0, EXCEPTION_IN_PAGE_ERROR},
      {SIGFPE, FPE_INTDIV, 0, EXCEPTION_INT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_INTOVF, 0, EXCEPTION_INT_OVERFLOW},
      {SIGFPE, FPE_FLTDIV, 0, EXCEPTION_FLT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_FLTINV, 0, EXCEPTION_FLT_INVALID_OPERATION},
      {SIGILL, ILL_PRVOPC, 0, EXCEPTION_PRIV_INSTRUCTION},
      {SIGILL, ILL_ILLOPC, 0, EXCEPTION_ILLEGAL_INSTRUCTION},
      {SIGTRAP, TRAP_BRKPT, 0, EXCEPTION_BREAKPOINT},
      {SIGTRAP, TRAP_TRACE, 0, EXCEPTION_SINGLE_STEP},
      {SIGTRAP, SI_KERNEL, 0, EXCEPTION_BREAKPOINT},
      {SIGABRT, SI_TKILL, 0, EXCEPTION_FATAL_APP_EXIT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExceptionCodeForSignal(c.signal_number, c.code, c.address, sp), c.expected)
        << c.signal_number << "/" << c.code;
}

// A frame of fixture registers and memory.
class FixtureFrame : public LocationFrame {
 public:
  // Register values keyed by DWARF register number. A number that is missing makes Register fail.
  std::map<int, std::uint64_t> registers;
  // Eight-byte words keyed by address. Read succeeds only for an exact address and an eight-byte
  // size, so every other read counts as unreadable memory.
  std::map<std::uint64_t, std::uint64_t> words;
  bool Register(int number, std::uint64_t& value) override {
    auto found = registers.find(number);
    if (found == registers.end()) return false;
    value = found->second;
    return true;
  }
  bool Read(std::uint64_t address, void* buffer, std::size_t size) override {
    auto found = words.find(address);
    if (found == words.end() || size != sizeof(std::uint64_t)) return false;
    std::memcpy(buffer, &found->second, size);
    return true;
  }
  bool FrameBase(std::uint64_t& value) override {
    value = 0x9000;
    return true;
  }
  bool CanonicalFrameAddress(std::uint64_t& value) override {
    value = 0x8000;
    return true;
  }
  // Added to DW_OP_addr, so 0x2000 becomes 0x102000.
  std::uint64_t LoadBias() override { return 0x100000; }
};

TEST(DwarfLocationTest, CommonExpressions) {
  FixtureFrame frame;
  frame.registers = {{6, 0x7000}, {3, 42}};
  frame.words = {{0x7ff0, 0x5000}};
  struct Case {
    const char* title;
    std::vector<Dwarf_Op> ops;
    Location::Kind kind;
    std::uint64_t value;
  };
  // Builds one operation with its atom, two operands and offset 0.
  auto op = [](std::uint8_t atom, std::uint64_t number = 0, std::uint64_t number2 = 0) {
    return Dwarf_Op{atom, number, number2, 0};
  };
  // Worked values: fbreg -20 gives 0x9000 - 20, and breg6 16 gives 0x7000 + 16 = 0x7010. For
  // "indirect", the CFA 0x8000 - 16 = 0x7ff0, and deref reads the word 0x5000 there. lit16 deref
  // reads address 16, which holds no word, so the result is unknown.
  const Case cases[] = {
      {"frame base relative", {op(DW_OP_fbreg, static_cast<std::uint64_t>(-20))}, Location::kMemory, 0x9000 - 20},
      {"canonical frame address", {op(DW_OP_call_frame_cfa)}, Location::kMemory, 0x8000},
      {"register relative", {op(DW_OP_breg6, 16)}, Location::kMemory, 0x7010},
      {"in a register", {op(DW_OP_reg3)}, Location::kRegister, 3},
      {"register by number", {op(DW_OP_regx, 3)}, Location::kRegister, 3},
      {"value on the stack", {op(DW_OP_lit7), op(DW_OP_stack_value)}, Location::kValue, 7},
      {"indirect", {op(DW_OP_call_frame_cfa), op(DW_OP_const1s, static_cast<std::uint64_t>(-16)), op(DW_OP_plus), op(DW_OP_deref)},
       Location::kMemory, 0x5000},
      {"static address moved with its module", {op(DW_OP_addr, 0x2000)}, Location::kMemory, 0x102000},
      {"one piece", {op(DW_OP_reg3), op(DW_OP_piece, 8)}, Location::kRegister, 3},
      {"several pieces", {op(DW_OP_reg3), op(DW_OP_piece, 4), op(DW_OP_reg6), op(DW_OP_piece, 4)}, Location::kUnknown, 0},
      {"register the frame does not know", {op(DW_OP_breg1, 0)}, Location::kUnknown, 0},
      {"unreadable memory", {op(DW_OP_lit16), op(DW_OP_deref)}, Location::kUnknown, 0},
      {"entry value", {op(DW_OP_entry_value, 1)}, Location::kUnknown, 0},
      {"empty", {}, Location::kUnknown, 0},
  };
  for (const Case& c : cases) {
    Location where = EvaluateLocation(c.ops.data(), c.ops.size(), frame);
    EXPECT_EQ(where.kind, c.kind) << c.title;
    // The value is compared only when the kind matched and is known, so the value of a location of
    // unknown kind is never checked.
    if (where.kind == c.kind && c.kind != Location::kUnknown) {
      EXPECT_EQ(where.value, c.value) << c.title;
    }
  }
}

TEST(SafeMemoryTest, ReadsStopAtTheFirstUnreadablePage) {
  long page = ::sysconf(_SC_PAGESIZE);
  // Two pages, the second made inaccessible below, so a read can cross from readable memory into a
  // fault.
  auto* pages = static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  std::memset(pages, 'x', page);
  ::mprotect(pages + page, page, PROT_NONE);
  char buffer[64];
  auto near_end = reinterpret_cast<std::uintptr_t>(pages + page - 10);
  // Starting 10 bytes before the boundary, the prefix read copies those 10 bytes and stops. A
  // whole read of 64 bytes fails, while one of 10 bytes succeeds.
  EXPECT_EQ(ReadMemoryPrefix(near_end, buffer, sizeof buffer), 10u);
  EXPECT_FALSE(ReadMemory(near_end, buffer, sizeof buffer));
  EXPECT_TRUE(ReadMemory(near_end, buffer, 10));
  EXPECT_EQ(ReadMemoryPrefix(0, buffer, 8), 0u);
  EXPECT_FALSE(IsBadWritePtr(pages, 16));
  // The 16 bytes reach 8 bytes into the inaccessible page.
  EXPECT_TRUE(IsBadWritePtr(pages + page - 8, 16));
  ::mprotect(pages, page, PROT_READ);
  EXPECT_TRUE(IsBadWritePtr(pages, 16)) << "read-only";
  EXPECT_FALSE(IsBadReadPtr(pages, 16));
  ::munmap(pages, 2 * page);
}

TEST(ProcessInfoTest, EnvironmentAndModuleNames) {
  ::setenv("TAVELON_DEBUG_TEST_VALUE", "abcdef", 1);
  char buffer[8];
  EXPECT_EQ(GetEnvironmentVariableA("TAVELON_DEBUG_TEST_VALUE", buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "abcdef");
  // With a buffer too small, the result is the size needed including the terminator: 6 characters
  // + 1 = 7.
  EXPECT_EQ(GetEnvironmentVariableA("TAVELON_DEBUG_TEST_VALUE", buffer, 6), 7u) << "the size needed";
  ::unsetenv("TAVELON_DEBUG_TEST_VALUE");
  EXPECT_EQ(GetEnvironmentVariableA("TAVELON_DEBUG_TEST_VALUE", buffer, sizeof buffer), 0u);
  char module[4096];
  DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  ASSERT_GT(length, 0u);
  // "/debug_tests" is 12 characters, so the path must end with it.
  EXPECT_STREQ(module + length - 12, "/debug_tests");
  char cut[8];
  // A path longer than the buffer is cut to size - 1 characters plus the terminator, and the
  // buffer size is returned.
  EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), sizeof cut);
  EXPECT_EQ(std::strlen(cut), sizeof cut - 1);
  OSVERSIONINFOA version{};
  ASSERT_TRUE(GetVersionExA(&version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_LINUX);
  EXPECT_GT(version.dwMajorVersion, 2u);
}

}  // namespace
