// Fixture symbols and memory for the frame formatter and the frame-chain walk: functions
// with their decorated and undecorated names, and a sparse memory of words and texts.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "debug/dbg_util.h"

namespace debug_test {

// A function covers [start, start + size). Undecorate gives back full or name_only for its
// decorated name.
struct FakeFunction {
  std::uintptr_t start;
  std::uintptr_t size;
  std::string decorated;
  std::string full;       // undecorated without return type (flags 0x450C)
  std::string name_only;  // flags 0x1000
  std::string file;       // empty: no line information
  int line = 0;
};

// One object answers both the formatter's symbol lookups and its memory reads. For every lookup by
// address, the first function in the vector whose range holds that address wins.
class FakeSymbols : public __dbg_util::SymbolSource, public __dbg_util::MemoryReader {
 public:
  std::vector<FakeFunction> functions;
  std::string module = "fixture.dll";
  // An address in [module_start, module_end) belongs to the module, and any other address has no
  // module name.
  std::uintptr_t module_start = 0x400000;
  std::uintptr_t module_end = 0x500000;

  void Add(FakeFunction f) { functions.push_back(std::move(f)); }

  // Memory: mapped ranges, all readable; writable unless marked read-only.
  void Map(std::uintptr_t start, std::size_t size, bool writable = true) {
    // Every byte of the range is zeroed, so reads anywhere inside it succeed even where nothing
    // was put.
    m_ranges.push_back({start, size, writable});
    for (std::size_t i = 0; i < size; ++i) m_bytes[start + i] = 0;
  }
  void PutWord(std::uintptr_t address, std::uintptr_t value) {
    // Writes sizeof(uintptr_t) bytes, low byte first. No range is recorded, so bytes put outside
    // Map are readable but never writable.
    for (std::size_t i = 0; i < sizeof value; ++i) m_bytes[address + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  void PutText(std::uintptr_t address, const std::string& text) {
    // The loop runs to i == size to write the terminating zero.
    for (std::size_t i = 0; i <= text.size(); ++i) m_bytes[address + i] = i < text.size() ? text[i] : 0;
  }
  void PutWide(std::uintptr_t address, const std::u16string& text) {
    // Each character takes two bytes, low byte first, followed by a zero character.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      char16_t c = i < text.size() ? text[i] : 0;
      m_bytes[address + 2 * i] = static_cast<unsigned char>(c & 0xFF);
      m_bytes[address + 2 * i + 1] = static_cast<unsigned char>(c >> 8);
    }
  }

  bool SymbolFromAddress(std::uintptr_t pc, __dbg_util::SymbolInfo& out) override {
    for (const FakeFunction& f : functions) {
      if (pc < f.start || pc >= f.start + f.size) continue;
      out = {f.start, f.size, f.decorated};
      return true;
    }
    return false;
  }
  bool SymbolFromName(const std::string& name, __dbg_util::SymbolInfo& out) override {
    // A module prefix before '!' is dropped, and the rest is matched against name_only, not the
    // decorated name.
    std::size_t bang = name.find('!');
    std::string wanted = bang == std::string::npos ? name : name.substr(bang + 1);
    for (const FakeFunction& f : functions) {
      if (f.name_only != wanted) continue;
      out = {f.start, f.size, f.decorated};
      return true;
    }
    return false;
  }
  bool ModuleName(std::uintptr_t address, std::string& out) override {
    if (address < module_start || address >= module_end) return false;
    out = module;
    return true;
  }
  bool Undecorate(const std::string& decorated, DWORD flags, std::string& out) override {
    for (const FakeFunction& f : functions) {
      if (f.decorated != decorated) continue;
      // Flag bit 0x1000 selects name_only, and any other flags give the full form.
      out = (flags & 0x1000) ? f.name_only : f.full;
      return true;
    }
    return false;
  }
  bool LineFromAddress(std::uintptr_t address, std::string& file, int& line) override {
    for (const FakeFunction& f : functions) {
      // A function with an empty file is skipped, so an address it covers has no line unless a
      // later function covers it with a file.
      if (address < f.start || address >= f.start + f.size || f.file.empty()) continue;
      file = f.file;
      line = f.line;
      return true;
    }
    return false;
  }

  std::size_t ReadPrefix(std::uintptr_t address, void* buffer, std::size_t size) override {
    // Copies bytes until the first address never written and returns that count. A read that runs
    // off the written bytes gives a short prefix, and one starting there gives 0.
    std::size_t done = 0;
    for (; done < size; ++done) {
      auto found = m_bytes.find(address + done);
      if (found == m_bytes.end()) break;
      static_cast<unsigned char*>(buffer)[done] = found->second;
    }
    return done;
  }
  bool IsWritable(std::uintptr_t address, std::size_t size) override {
    // The first range holding the whole span decides. A span in no single range, including bytes
    // put without Map, counts as not writable.
    for (const Range& r : m_ranges)
      if (address >= r.start && address + size <= r.start + r.size) return r.writable;
    return false;
  }

 private:
  struct Range {
    std::uintptr_t start;
    std::size_t size;
    bool writable;
  };
  std::vector<Range> m_ranges;
  std::map<std::uintptr_t, unsigned char> m_bytes;
};

// Puts the fixture in place of the symbol handler for one test.
class FakeSymbolsScope {
 public:
  // Registers the fixture as both the symbol and the memory source and clears both on destruction.
  // Copies are deleted so the sources are cleared only once.
  explicit FakeSymbolsScope(FakeSymbols& fake) { __dbg_util::CDbgUtil::SetSymbolSource(&fake, &fake); }
  ~FakeSymbolsScope() { __dbg_util::CDbgUtil::SetSymbolSource(nullptr, nullptr); }
  FakeSymbolsScope(const FakeSymbolsScope&) = delete;
  FakeSymbolsScope& operator=(const FakeSymbolsScope&) = delete;
};

}  // namespace debug_test
