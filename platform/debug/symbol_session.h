// The libdw session behind the symbol handler, shared by the lookups and the argument
// locator. Lookups of several threads are serialised; inside a crash report the lock is
// only waited for briefly, since its holder may be one of the stopped threads.
#pragma once

#include <elfutils/libdwfl.h>

#include <cstddef>
#include <unordered_map>

namespace platform::debug {

class SymbolSession {
 public:
  SymbolSession();
  ~SymbolSession();
  SymbolSession(const SymbolSession&) = delete;
  SymbolSession& operator=(const SymbolSession&) = delete;

  // Null before SymInitialize and after SymCleanup.
  Dwfl* Get() const { return m_dwfl; }
  Dwfl_Module* ModuleOf(Dwarf_Addr address) const;
  // Whether this session holds the lock: caches may be used only then.
  bool Locked() const { return m_locked; }
  // Changes with every SymInitialize and SymCleanup, so caches of an older session are dropped.
  unsigned Generation() const;

 private:
  Dwfl* m_dwfl;
  bool m_locked;
};

// Lookups are cached by address: libdw searches a module's symbol table from its start for
// every lookup, and a trace looks the same frames up again and again. A cache is emptied
// when it reaches its bound or the session changes.
template <class Value>
class AddressCache {
 public:
  static constexpr std::size_t kBound = 16384;
  const Value* Find(const SymbolSession& session, Dwarf_Addr address) {
    if (!session.Locked()) return nullptr;
    Refresh(session);
    auto found = m_entries.find(address);
    return found == m_entries.end() ? nullptr : &found->second;
  }
  void Store(const SymbolSession& session, Dwarf_Addr address, Value value) {
    if (!session.Locked()) return;
    Refresh(session);
    if (m_entries.size() >= kBound) m_entries.clear();
    m_entries[address] = std::move(value);
  }

 private:
  void Refresh(const SymbolSession& session) {
    if (m_generation == session.Generation()) return;
    m_entries.clear();
    m_generation = session.Generation();
  }
  std::unordered_map<Dwarf_Addr, Value> m_entries;
  unsigned m_generation = 0;
};

}  // namespace platform::debug
