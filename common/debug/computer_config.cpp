// The report's texts about the exception and the computer: exception names, the system's
// version and processors, and the processor's identification and features.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debug/dbg_util.h"
#include "platform/debug/exception_codes.h"
#include "platform/debug/process_info.h"

namespace __dbg_util {
namespace {

// Appends after the current terminator, looked for within size; a buffer that is already full is
// left as it is, and vsnprintf cuts longer text to fit.
void Append(char* out, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Append(char* out, std::size_t size, const char* fmt, ...) {
  std::size_t length = strnlen(out, size);
  if (length + 1 >= size) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(out + length, size - length, fmt, args);
  va_end(args);
}

// Removes the ", " left by the last listed feature, e.g. "FPU, MMX, " becomes "FPU, MMX"; a line
// with no feature set keeps its ": ".
void DropTrailingSeparator(char* out) {
  std::size_t length = std::strlen(out);
  if (length >= 2 && std::strcmp(out + length - 2, ", ") == 0) out[length - 2] = '\0';
}

struct FeatureBit {
  int bit;
  const char* name;
};

// The name of each set bit is appended with a trailing ", ", which DropTrailingSeparator removes
// later.
void AppendBits(char* out, std::size_t size, DWORD word, const FeatureBit* bits, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (word & (1u << bits[i].bit)) Append(out, size, "%s, ", bits[i].name);
}

template <std::size_t N>
void AppendBits(char* out, std::size_t size, DWORD word, const FeatureBit (&bits)[N]) {
  AppendBits(out, size, word, bits, N);
}

}  // namespace

// The names are the platform's exception codes without their EXCEPTION_ prefix; any other code
// gives UNKNOWN TYPE.
const char* GetExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "ACCESS_VIOLATION";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "DATATYPE_MISALIGNMENT";
    case EXCEPTION_BREAKPOINT: return "BREAKPOINT";
    case EXCEPTION_SINGLE_STEP: return "SINGLE_STEP";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_FLT_DENORMAL_OPERAND: return "FLT_DENORMAL_OPERAND";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "FLT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INEXACT_RESULT: return "FLT_INEXACT_RESULT";
    case EXCEPTION_FLT_INVALID_OPERATION: return "FLT_INVALID_OPERATION";
    case EXCEPTION_FLT_OVERFLOW: return "FLT_OVERFLOW";
    case EXCEPTION_FLT_STACK_CHECK: return "FLT_STACK_CHECK";
    case EXCEPTION_FLT_UNDERFLOW: return "FLT_UNDERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW: return "INT_OVERFLOW";
    case EXCEPTION_PRIV_INSTRUCTION: return "PRIV_INSTRUCTION";
    case EXCEPTION_IN_PAGE_ERROR: return "IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "ILLEGAL_INSTRUCTION";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "NONCONTINUABLE_EXCEPTION";
    case EXCEPTION_STACK_OVERFLOW: return "STACK_OVERFLOW";
    case EXCEPTION_INVALID_DISPOSITION: return "INVALID_DISPOSITION";
    case EXCEPTION_GUARD_PAGE: return "GUARD_PAGE";
    case EXCEPTION_INVALID_HANDLE: return "INVALID_HANDLE";
    default: return "UNKNOWN TYPE";
  }
}

// Writes the system lines from the start of out, then lets GetProcessorInfo fill what is left
// after them; a zero size writes nothing.
void GetComputerConfiguration(char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // The result is not checked; on failure the zero-initialised fields print as zeros.
  GetVersionExA(&version);
  const char* type = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "WIN32 NT"
                     : version.dwPlatformId == VER_PLATFORM_LINUX  ? "Linux"
                                                                    : "WINDOWS";
  Append(out, size, "        OS type: %s\r\n", type);
  Append(out, size, "        OS version: major %u, minor %u, build %u\r\n", version.dwMajorVersion,
         version.dwMinorVersion, version.dwBuildNumber);
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  Append(out, size, "        Number of processors: %u\r\n", system.dwNumberOfProcessors);
  std::size_t length = std::strlen(out);
  GetProcessorInfo(out + length, size - length, platform::debug::Cpuid);
}

// cpuid is passed in, so the caller picks the source; it fills r with EAX, EBX, ECX and EDX for
// the given leaf.
void GetProcessorInfo(char* out, std::size_t size, CpuidFunction cpuid) {
  if (size == 0) return;
  out[0] = '\0';
  std::uint32_t r[4];
  cpuid(0, r);
  std::uint32_t highest = r[0];
  char vendor[13] = {};
  // The vendor string is held in EBX, EDX, ECX order, hence r[1], r[3], r[2].
  std::memcpy(vendor, &r[1], 4);
  std::memcpy(vendor + 4, &r[3], 4);
  std::memcpy(vendor + 8, &r[2], 4);
  cpuid(0x80000000, r);
  std::uint32_t highest_extended = r[0];
  bool not_amd = std::strcmp(vendor, "AuthenticAMD") != 0;
  DWORD signature = 0, features = 0, extended = 0;
  if (highest >= 1) {
    cpuid(1, r);
    signature = r[0];
    features = r[3];
  }
  // Any vendor but AMD reuses the leaf-1 feature word as its extended word; AMD reads leaf
  // 0x80000001, and the word stays 0 when that leaf is absent.
  if (not_amd) {
    extended = features;
  } else if (highest_extended >= 0x80000001) {
    cpuid(0x80000001, r);
    extended = r[3];
  }
  char name[49] = {};
  // The 48-byte brand string comes 16 bytes per leaf from 0x80000002 to 0x80000004; the 49th byte
  // stays the terminator.
  bool has_name = highest_extended >= 0x80000004;
  for (std::uint32_t leaf = 0; has_name && leaf < 3; ++leaf) {
    cpuid(0x80000002 + leaf, r);
    std::memcpy(name + 16 * leaf, r, 16);
  }
  // Stepping, model and family are the signature's lowest three nibbles: 0x306A9 gives stepping 9,
  // model 10, family 6.
  Append(out, size, "        Processor type: %s, stepping %u, model %u, instruction family %u\r\n", vendor,
         signature & 0xF, (signature >> 4) & 0xF, (signature >> 8) & 0xF);
  if (has_name) Append(out, size, "        Processor name: %s\r\n", name);
  std::size_t length = std::strlen(out);
  GetProcessorFeatures(out + length, size - length, not_amd, features, extended);
}

// Builds two lines, the main and the further features; notAmd picks which bit tables read
// extendedFeatures, which for non-AMD is the same word as features.
void GetProcessorFeatures(char* out, std::size_t size, bool notAmd, DWORD features, DWORD extendedFeatures) {
  if (size == 0) return;
  out[0] = '\0';
  static const FeatureBit kFirst[] = {{0, "FPU"}, {23, "MMX"}, {25, "SSE"}};
  static const FeatureBit kIntel[] = {{26, "SSE2"}, {19, "CLFLUSH"}};
  static const FeatureBit kAmd[] = {{22, "MMX extensions"}, {31, "3DNow"}, {30, "3DNow extensions"}};
  static const FeatureBit kLast[] = {{4, "RDTSC"}, {8, "CMPXCHG8B"}, {15, "CMOV"}};
  static const FeatureBit kMore[] = {{1, "VME"},   {2, "DE"},   {3, "PSE"},  {5, "MSR"},  {6, "PAE"},
                                     {7, "MCE"},   {9, "APIC"}, {11, "SEP"}, {12, "MTRR"}, {13, "PGE"},
                                     {14, "MCA"},  {16, "PAT"}, {17, "PSE36"}, {24, "FXSR"}};
  static const FeatureBit kMoreIntel[] = {{21, "DS"}, {27, "SS"}, {29, "TM"}};
  static const FeatureBit kMoreAmd[] = {{19, "MP"}};
  Append(out, size, "        Processor features: ");
  AppendBits(out, size, features, kFirst);
  if (notAmd) AppendBits(out, size, extendedFeatures, kIntel);
  else AppendBits(out, size, extendedFeatures, kAmd);
  AppendBits(out, size, features, kLast);
  DropTrailingSeparator(out);
  Append(out, size, "\r\n        More processor features: ");
  AppendBits(out, size, features, kMore);
  if (notAmd) AppendBits(out, size, extendedFeatures, kMoreIntel);
  else AppendBits(out, size, extendedFeatures, kMoreAmd);
  DropTrailingSeparator(out);
  Append(out, size, "\r\n");
}

}  // namespace __dbg_util
