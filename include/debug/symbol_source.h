// Where the frame formatter gets symbols and memory from. The program uses the platform's
// symbol handler and safe reads of its own memory; tests put fixture names and memory in
// their place (CDbgUtil::SetSymbolSource).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/types/wintypes.h"

namespace __dbg_util {

struct SymbolInfo {
  std::uintptr_t address = 0;  // where the symbol starts
  std::uintptr_t size = 0;
  std::string name;  // as stored (decorated)
};

// Where one argument of a frame lies, when the debugging information places each argument
// by itself.
struct ArgumentPlace {
  bool known = false;  // false: the value is not known ("=??")
  std::uintptr_t address = 0;
};

class SymbolSource {
 public:
  virtual ~SymbolSource() = default;
  // The symbol containing pc.
  virtual bool SymbolFromAddress(std::uintptr_t pc, SymbolInfo& out) = 0;
  // "module!name" to its symbol.
  virtual bool SymbolFromName(const std::string& name, SymbolInfo& out) = 0;
  // The short name of the module holding address.
  virtual bool ModuleName(std::uintptr_t address, std::string& out) = 0;
  // The undecorated text of a decorated name with the given flags (0x1000 name only,
  // 0x450C without return type and the like); false on failure.
  virtual bool Undecorate(const std::string& decorated, DWORD flags, std::string& out) = 0;
  // The source file and line of an address.
  virtual bool LineFromAddress(std::uintptr_t address, std::string& file, int& line) = 0;
  // Where a frame's first argument word lies. The original platform: two words above the
  // frame address.
  virtual std::uintptr_t FirstArgumentAddress(std::uintptr_t pc, std::uintptr_t frame) {
    (void)pc;
    return frame + 2 * sizeof(std::uintptr_t);
  }
  // Where argument index of the frame lies; nothing when the arguments simply follow one
  // another from the first argument word (the original platform's stack).
  virtual std::optional<ArgumentPlace> ArgumentLocation(std::uintptr_t pc, std::uintptr_t frame, int index) {
    (void)pc;
    (void)frame;
    (void)index;
    return std::nullopt;
  }
  // The word of a string object that points at its text (the original platform's library
  // keeps it in word 1).
  virtual int StringTextWord() { return 1; }
};

class MemoryReader {
 public:
  virtual ~MemoryReader() = default;
  // The readable prefix of [address, address + size), copied into buffer.
  virtual std::size_t ReadPrefix(std::uintptr_t address, void* buffer, std::size_t size) = 0;
  // Whether all of the range may be written (the frame-chain walk's check).
  virtual bool IsWritable(std::uintptr_t address, std::size_t size) = 0;

  bool Read(std::uintptr_t address, void* buffer, std::size_t size) { return ReadPrefix(address, buffer, size) == size; }
  bool ReadWord(std::uintptr_t address, std::uintptr_t& word) { return Read(address, &word, sizeof word); }
};

}  // namespace __dbg_util
