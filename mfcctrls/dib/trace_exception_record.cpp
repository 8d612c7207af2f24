/*
 * Writes an exception record to the trace field by field. When the record carries at least two
 * parameters, they are read as an access fault: the first is the read or write flag and the second
 * is the address. The memory manager is then asked about that address, and its answer is printed
 * with the protection spelled out in words. The query result lives in one file-level structure
 * that the helpers read after TraceExceptionRecord fills it.
 */
#include <cstdint>

#include "mfcctrls/dib/my_trace.h"
#include "platform/kernel/virtual_query.h"

namespace {

// Filled by VirtualQuery in TraceExceptionRecord and read only afterwards by
// TraceMemoryInformation.
MEMORY_BASIC_INFORMATION g_info;

// One protection value with its name line and up to four explanation lines. Slots left out of the
// initialiser are null.
struct ProtectionWords {
  DWORD value;
  const char* name;
  const char* lines[4];
};

// The quote marks open the first explanation line and close the last, except on the
// write-copy entry, whose opening mark has always been missing.
const ProtectionWords kProtections[] = {
    {PAGE_NOACCESS, "AllocationProtect = PAGE_NOACCESS\n",
     {"\"Attempts to read from, writ to, or excute code in\n", "this page raise an access violation.\"\n"}},
    {PAGE_READONLY, "AllocationProtect = PAGE_READONLY\n",
     {"\"Attempts to write to or execut code in this page\n", "raize an acess violation.\"\n"}},
    {PAGE_READWRITE, "AllocationProtect = PAGE_READWRITE\n",
     {"\"Attemps to execute code in this page raise an acess\n", "violation.\"\n"}},
    {PAGE_WRITECOPY, "AllocationProtect = PAGE_WRITECOPY\n",
     {"Attemps to execute code in this page raise an access\n", "violation. Attempts to write to memory in this page\n",
      "cause the system to give the process its own private\n", "copy of the page (backed byt the paging file).\"\n"}},
    {PAGE_EXECUTE, "AllocationProtect = PAGE_EXECUTE\n",
     {"\"Attempts to read or write memory in this page raise\n", "an access violation.\"\n"}},
    {PAGE_EXECUTE_READ, "AllocationProtect = PAGE_EXECUTE_READ\n",
     {"\"Attemps to write to memory in this page raise an\n", "access violation.\"\n"}},
    {PAGE_EXECUTE_READWRITE, "AllocationProtect = PAGE_EXECUTE_READWRITE\n",
     {"\"There is nothin you can do to this page to raise an\n", "access violation.\"\n"}},
    {PAGE_EXECUTE_WRITECOPY, "AllocationProtect = PAGE_EXECUTE_WRITECOPY\n",
     {"\"There is nothing you can do to this region to raise an\n",
      "access violation. Attempt to write to memory in this\n", "page cause the system to give the process its own\n",
      "private copy of the page (backed by the paging file).\"\n"}},
    {PAGE_GUARD, "AllocationProtect = PAGE_GUARD\n", {}},
    {PAGE_NOCACHE, "AllocationProtect = PAGE_NOCACHE\n", {}},
};

void* AsPointer(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

// Only an exact match prints anything. A combined value, such as a protection with a guard flag
// added, matches no entry and prints nothing.
void TraceProtection(DWORD value) {
  for (const ProtectionWords& p : kProtections) {
    if (p.value != value) continue;
    MyTrace(0, "%s", p.name);
    for (const char* line : p.lines) {
      // The null slots at the end of a shorter entry are skipped.
      if (line) MyTrace(0, "%s", line);
    }
    return;
  }
}

void TraceMemoryInformation() {
  MyTrace(0, "BaseAddress       = %p\n", g_info.BaseAddress);
  MyTrace(0, "AllocationBase    = %p\n", g_info.AllocationBase);
  TraceProtection(g_info.AllocationProtect);
  // Sizes of the 64-bit address space do not fit %d.
  MyTrace(0, "RegionSize        = %zu\n", g_info.RegionSize);
  switch (g_info.State) {
    case MEM_COMMIT: MyTrace(0, "State             = MEM_COMMIT\n"); break;
    case MEM_RESERVE: MyTrace(0, "State             = MEM_RESERVE\n"); break;
    case MEM_FREE: MyTrace(0, "State             = MEM_FREE\n"); break;
    default: break;
  }
  // Unlike the allocation protection, the current protection is printed only as a number.
  MyTrace(0, "Protect           = %d\n", static_cast<int>(g_info.Protect));
  switch (g_info.Type) {
    case MEM_PRIVATE: MyTrace(0, "Type              = MEM_PRIVATE\n"); break;
    case MEM_MAPPED: MyTrace(0, "Type              = MEM_MAPPED\n"); break;
    case MEM_IMAGE: MyTrace(0, "Type              = MEM_IMAGE\n"); break;
    default: break;
  }
}

}  // namespace

void TraceExceptionRecord(const EXCEPTION_RECORD* record) {
  if (!record) return;
  // The fields are widened to a pointer so that %p prints them in hex at pointer width.
  MyTrace(0, "ExceptionCode            = 0x%p\n", AsPointer(record->ExceptionCode));
  MyTrace(0, "ExceptionFlags           = 0x%p\n", AsPointer(record->ExceptionFlags));
  MyTrace(0, "ExceptionAddress         = 0x%p\n", record->ExceptionAddress);
  MyTrace(0, "NumberParameters         = 0x%p\n", AsPointer(record->NumberParameters));
  // A record never holds more than its array, whatever its count says.
  DWORD count = record->NumberParameters < EXCEPTION_MAXIMUM_PARAMETERS ? record->NumberParameters
                                                                         : EXCEPTION_MAXIMUM_PARAMETERS;
  for (DWORD i = 0; i < count; ++i) {
    MyTrace(0, "ExceptionInformation[%d]  = 0x%p\n", static_cast<int>(i), AsPointer(record->ExceptionInformation[i]));
  }
  // With fewer than two parameters there is no address to look up.
  if (count <= 1) return;
  const void* address = AsPointer(record->ExceptionInformation[1]);
  MyTrace(0, "Attempt to %s data at address %p\n", record->ExceptionInformation[0] ? "WRITE" : "READ", address);
  // VirtualQuery returns the number of bytes it wrote. Anything short of the whole structure is
  // taken as no information, and the memory lines are skipped.
  if (VirtualQuery(address, &g_info, sizeof g_info) != sizeof g_info) return;
  TraceMemoryInformation();
}
