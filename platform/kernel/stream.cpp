/*
 * Gives StreamObject its file-only operations, which fail with ERROR_INVALID_FUNCTION unless a
 * subclass overrides them. It also keeps the registry of path openers, which RegisterPathOpener
 * fills and FindPathOpener searches under one mutex.
 */
#include "platform/kernel/stream.h"

#include <mutex>
#include <strings.h>
#include <vector>

#include "platform/kernel/path_openers.h"

namespace platform::kernel {
namespace {

struct Openers {
  std::mutex lock;
  std::vector<std::pair<std::string, PathOpener>> list;
};

Openers& TheOpeners() {
  // Never deleted, so the registry stays usable through static destruction.
  static Openers* openers = new Openers;
  return *openers;
}

bool NotAFile() {
  SetLastError(ERROR_INVALID_FUNCTION);
  return false;
}

}  // namespace

bool StreamObject::Seek(LONGLONG, DWORD, ULONGLONG*) { return NotAFile(); }
bool StreamObject::Size(ULONGLONG*) { return NotAFile(); }
bool StreamObject::SetEnd() { return NotAFile(); }
bool StreamObject::Flush() { return NotAFile(); }

void RegisterPathOpener(const std::string& prefix, PathOpener opener) {
  Openers& o = TheOpeners();
  std::lock_guard<std::mutex> hold(o.lock);
  for (auto& entry : o.list) {
    if (strcasecmp(entry.first.c_str(), prefix.c_str()) == 0) {
      entry.second = std::move(opener);
      return;
    }
  }
  o.list.emplace_back(prefix, std::move(opener));
}

PathOpener FindPathOpener(const std::string& path) {
  Openers& o = TheOpeners();
  std::lock_guard<std::mutex> hold(o.lock);
  const PathOpener* best = nullptr;
  size_t best_length = 0;
  for (const auto& [prefix, opener] : o.list) {
    // The longest matching prefix wins; on equal length the later entry replaces the earlier one,
    // because only shorter prefixes are skipped.
    if (prefix.empty() || prefix.size() < best_length || path.size() < prefix.size()) continue;
    if (strncasecmp(path.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    best = &opener;
    best_length = prefix.size();
  }
  // The opener is copied out under the lock; an empty function means that no prefix matched.
  return best ? *best : PathOpener();
}

}  // namespace platform::kernel
