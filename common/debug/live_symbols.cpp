/*
 * Serves the frame formatter's symbol and memory queries from the platform symbol handler through
 * one PlatformSymbols object, which LiveSymbols and LiveMemory both return. A frame's arguments
 * are fetched once per pc and frame into a thread-local area of word-rounded slots;
 * FirstArgumentAddress and ArgumentLocation hand out addresses inside kArgumentArea, and
 * ReadPrefix maps those back into the area while sending all other addresses to the platform's
 * memory read. FirstArgumentAddress clears the loaded pc so each walk reloads, and
 * ArgumentLocation then reuses that load for the same frame. Undecorated names are cached per form
 * under a try-lock.
 */
#include "common/debug/live_symbols.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/debug/imagehlp.h"
#include "platform/debug/safe_memory.h"

namespace __dbg_util {
namespace {

// Room for a name: the symbol buffer's tail and the undecorate buffer both take this many
// characters.
constexpr std::size_t kNameLength = 2000;
constexpr std::size_t kWord = sizeof(std::uintptr_t);
// The argument area lies in the kernel's half of the address space, which never holds
// memory of the program, so its addresses cannot be mistaken for real ones.
constexpr std::uintptr_t kArgumentArea = 0xFFFF800000000000ull;
// Room for the most arguments at the largest size each.
constexpr std::size_t kAreaBytes = platform::debug::kMaxFrameArguments * platform::debug::kMaxArgumentBytes;
// Undecorated names are kept; a program has few distinct functions on its stacks.
constexpr std::size_t kMaxCachedNames = 4096;

// The frame last loaded on this thread: offset and known per argument, bytes and readable per
// byte; a known argument's whole slot, padding included, is readable.
struct ArgumentArea {
  std::uintptr_t pc = 0;
  std::uintptr_t frame = 0;
  bool located = false;  // the debugging information describes the frame's function
  int count = 0;
  std::size_t offset[platform::debug::kMaxFrameArguments] = {};
  bool known[platform::debug::kMaxFrameArguments] = {};
  unsigned char bytes[kAreaBytes] = {};
  bool readable[kAreaBytes] = {};
};

// One area per thread, so concurrent walks never share it and it needs no lock.
thread_local ArgumentArea t_area;

std::size_t RoundToWords(std::size_t bytes) { return (bytes + kWord - 1) / kWord * kWord; }

void LoadArguments(std::uintptr_t pc, std::uintptr_t frame) {
  ArgumentArea& area = t_area;
  // pc 0 is never taken as loaded, which is how FirstArgumentAddress forces a reload.
  if (area.pc == pc && area.frame == frame && pc != 0) return;
  // Reset first, so a failed query leaves located false and count 0.
  area = ArgumentArea{};
  area.pc = pc;
  area.frame = frame;
  platform::debug::FrameArguments arguments{};
  if (!platform::debug::SymGetFrameArguments(GetCurrentProcess(), pc, frame, &arguments)) return;
  area.located = true;
  std::size_t offset = 0;
  for (DWORD i = 0; i < arguments.Count && offset < kAreaBytes; ++i) {
    const platform::debug::FrameArgument& argument = arguments.Argument[i];
    // Values over kMaxArgumentBytes are cut to it; a zero size still takes one word so every
    // argument has its own offset.
    std::size_t size = argument.Size < platform::debug::kMaxArgumentBytes ? argument.Size : platform::debug::kMaxArgumentBytes;
    std::size_t slot = RoundToWords(size ? size : 1);
    // An argument that does not fit ends the layout, and count covers only those placed; with
    // 8-byte words, sizes 4 and 2 go at offsets 0 and 8.
    if (offset + slot > kAreaBytes) break;
    area.offset[i] = offset;
    area.known[i] = argument.Known != FALSE;
    // An unknown argument keeps its slot but no readable bytes, so reads stop there.
    if (area.known[i]) {
      std::memcpy(area.bytes + offset, argument.Bytes, size);
      for (std::size_t b = 0; b < slot; ++b) area.readable[offset + b] = true;
    }
    offset += slot;
    area.count = static_cast<int>(i) + 1;
  }
}

class PlatformSymbols : public SymbolSource, public MemoryReader {
 public:
  bool SymbolFromAddress(std::uintptr_t pc, SymbolInfo& out) override {
    Storage storage;
    IMAGEHLP_SYMBOL* symbol = storage.Symbol();
    DWORD64 displacement = 0;
    // The displacement is discarded; Displacement computes its own from the symbol's address.
    if (!SymGetSymFromAddr(GetCurrentProcess(), pc, &displacement, symbol)) return false;
    return Fill(symbol, out);
  }
  bool SymbolFromName(const std::string& name, SymbolInfo& out) override {
    Storage storage;
    IMAGEHLP_SYMBOL* symbol = storage.Symbol();
    if (!SymGetSymFromName(GetCurrentProcess(), name.c_str(), symbol)) return false;
    return Fill(symbol, out);
  }
  bool ModuleName(std::uintptr_t address, std::string& out) override {
    IMAGEHLP_MODULE module{};
    module.SizeOfStruct = sizeof module;
    if (!SymGetModuleInfo(GetCurrentProcess(), address, &module)) return false;
    out = module.ModuleName;
    return true;
  }
  bool Undecorate(const std::string& decorated, DWORD flags, std::string& out) override {
    // Name-only and full forms differ for the same decoration, so the flag is part of the key.
    std::string key = (flags & UNDNAME_NAME_ONLY ? "N" : "F") + decorated;
    if (Cached(key, out)) return true;
    char buffer[kNameLength];
    if (UnDecorateSymbolName(decorated.c_str(), buffer, sizeof buffer, flags) == 0) return false;
    out = buffer;
    Remember(key, out);
    return true;
  }
  bool LineFromAddress(std::uintptr_t address, std::string& file, int& line) override {
    IMAGEHLP_LINE entry{};
    entry.SizeOfStruct = sizeof entry;
    DWORD displacement = 0;
    if (!SymGetLineFromAddr(GetCurrentProcess(), address, &displacement, &entry)) return false;
    file = entry.FileName;
    line = static_cast<int>(entry.LineNumber);
    return true;
  }
  std::uintptr_t FirstArgumentAddress(std::uintptr_t pc, std::uintptr_t frame) override {
    t_area.pc = 0;  // values change between walks through the same frame: read them afresh
    LoadArguments(pc, frame);
    // Reads start at the area's base, where argument 0 lies.
    return kArgumentArea;
  }
  std::optional<ArgumentPlace> ArgumentLocation(std::uintptr_t pc, std::uintptr_t frame, int index) override {
    LoadArguments(pc, frame);
    const ArgumentArea& area = t_area;
    // A frame without located arguments, or an index past count, yields a default place rather
    // than no value.
    if (!area.located || index < 0 || index >= area.count) return ArgumentPlace{};
    return ArgumentPlace{area.known[index], kArgumentArea + area.offset[index]};
  }
  // The standard library here keeps a string's text pointer in its first word.
  int StringTextWord() override { return 0; }

  std::size_t ReadPrefix(std::uintptr_t address, void* buffer, std::size_t size) override {
    // Addresses in the area are served from the thread's copy, others from the process's memory;
    // both return how many leading bytes were read.
    if (address >= kArgumentArea) return ReadArgumentArea(address - kArgumentArea, buffer, size);
    return platform::debug::ReadMemoryPrefix(address, buffer, size);
  }
  bool IsWritable(std::uintptr_t address, std::size_t size) override {
    return !IsBadWritePtr(reinterpret_cast<LPVOID>(address), size);
  }

 private:
  struct Storage {
    // Zeroed storage with kNameLength bytes after the struct, so the handler can write a name
    // longer than the struct's own name field.
    alignas(IMAGEHLP_SYMBOL) unsigned char bytes[sizeof(IMAGEHLP_SYMBOL) + kNameLength] = {};
    IMAGEHLP_SYMBOL* Symbol() {
      auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL*>(bytes);
      symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
      symbol->MaxNameLength = kNameLength;
      return symbol;
    }
  };

  static bool Fill(const IMAGEHLP_SYMBOL* symbol, SymbolInfo& out) {
    out.address = symbol->Address;
    out.size = symbol->Size;
    out.name = symbol->Name;
    return true;
  }

  static std::size_t ReadArgumentArea(std::uintptr_t offset, void* buffer, std::size_t size) {
    const ArgumentArea& area = t_area;
    std::size_t done = 0;
    // Stops at the first unreadable byte or the end of the area: with 8-byte words, a 16-byte read
    // at a known argument followed by an unknown one returns 8.
    while (done < size && offset + done < kAreaBytes && area.readable[offset + done]) {
      static_cast<unsigned char*>(buffer)[done] = area.bytes[offset + done];
      ++done;
    }
    return done;
  }

  // A crash report must not wait for a stopped thread that holds the lock: without the
  // lock the name is simply undecorated again.
  bool Cached(const std::string& key, std::string& out) {
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (!hold) return false;
    auto found = m_names.find(key);
    if (found == m_names.end()) return false;
    out = found->second;
    return true;
  }
  void Remember(const std::string& key, const std::string& name) {
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (!hold) return;
    if (m_names.size() >= kMaxCachedNames) m_names.clear();
    m_names.emplace(key, name);
  }

  std::mutex m_lock;
  std::unordered_map<std::string, std::string> m_names;
};

PlatformSymbols& Live() {
  static PlatformSymbols* live = new PlatformSymbols;  // outlives static destructors that still trace
  return *live;
}

}  // namespace

SymbolSource& LiveSymbols() { return Live(); }
MemoryReader& LiveMemory() { return Live(); }

}  // namespace __dbg_util
