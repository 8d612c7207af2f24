// The program's built-in bitmaps and icons, registered at start-up; maps to an in-memory
// table keyed by kind and id or name.
#include "platform/gdi/resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

#include "platform/gdi/user_draw.h"

namespace platform::gdi {
namespace {

using Key = std::pair<int, std::string>;  // kind, "#id" or the lower-cased name

// One mutex guards both the entry map and the icon loader; entries are keyed by the kind as an int
// plus the id or name key string.
struct Resources {
  std::mutex mutex;
  std::map<Key, std::vector<std::uint8_t>> entries;
  IconLoader icon_loader;
};

Resources& TheResources() {
  // Allocated once and never freed, so registrations and lookups made during static destruction
  // still find the table.
  static Resources* resources = new Resources;
  return *resources;
}

// Numeric ids share the string key space, for example id 42 becomes "#42".
std::string IdKey(WORD id) { return std::string("#").append(std::to_string(id)); }

std::string NameKey(const std::string& name) {
  std::string key = name;
  // Names are lower-cased byte by byte, so "Logo" and "LOGO" reach the same entry.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "#123" names the numeric id 123, as on the platform.
  if (key.size() > 1 && key[0] == '#' && std::all_of(key.begin() + 1, key.end(), ::isdigit) && key.size() < 7) {
    // At most five digits reach here, so stoul cannot overflow. "#0123" becomes "#123", matching
    // MAKEINTRESOURCE(123), while "#70000" exceeds a WORD and stays a plain name key.
    unsigned long id = std::stoul(key.substr(1));
    if (id <= 0xFFFF) return IdKey(static_cast<WORD>(id));
  }
  return key;
}

}  // namespace

void RegisterResource(ResourceKind kind, WORD id, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(TheResources().mutex);
  // operator[] creates the entry or overwrites the bytes already held under the same kind and key.
  TheResources().entries[Key{static_cast<int>(kind), IdKey(id)}] = std::move(bytes);
}

void RegisterResource(ResourceKind kind, const std::string& name, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(TheResources().mutex);
  TheResources().entries[Key{static_cast<int>(kind), NameKey(name)}] = std::move(bytes);
}

const std::vector<std::uint8_t>* FindResourceBytes(ResourceKind kind, LPCSTR name) {
  if (!name) return nullptr;
  // An IS_INTRESOURCE value carries the id in the pointer itself and is never read as a string.
  // The key is built before the lock is taken.
  std::string key = IS_INTRESOURCE(name) ? IdKey(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))) : NameKey(name);
  std::lock_guard lock(TheResources().mutex);
  auto it = TheResources().entries.find(Key{static_cast<int>(kind), key});
  // The pointer outlives the lock and is read unguarded. ClearResources erases the entry, and
  // re-registering the same key overwrites the vector it points to.
  return it == TheResources().entries.end() ? nullptr : &it->second;
}

void ClearResources() {
  std::lock_guard lock(TheResources().mutex);
  TheResources().entries.clear();
}

void SetIconLoader(IconLoader loader) {
  std::lock_guard lock(TheResources().mutex);
  TheResources().icon_loader = std::move(loader);
}

IconLoader CurrentIconLoader() {
  std::lock_guard lock(TheResources().mutex);
  // Returns a copy, so callers invoke the loader without holding the mutex.
  return TheResources().icon_loader;
}

}  // namespace platform::gdi
