#include "platform/debug/unwinder.h"

#include <dlfcn.h>

namespace platform::debug {
namespace {

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

const Unwinder* Load() {
  // RTLD_LOCAL: the library's symbols do not join the program's, so nothing else binds to them.
  void* library = ::dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static Unwinder unwinder{};
  using CachingPolicy = int (*)(unw_addr_space_t, unw_caching_policy_t);
  CachingPolicy set_caching_policy = nullptr;
  auto* address_space = static_cast<unw_addr_space_t*>(::dlsym(library, "_ULx86_64_local_addr_space"));
  bool bound = Bind(library, "_ULx86_64_init_local2", unwinder.init_local2) && Bind(library, "_ULx86_64_step", unwinder.step) &&
               Bind(library, "_ULx86_64_get_reg", unwinder.get_reg) &&
               Bind(library, "_ULx86_64_is_signal_frame", unwinder.is_signal_frame) &&
               Bind(library, "_ULx86_64_set_caching_policy", set_caching_policy) && address_space;
  if (!bound) return nullptr;
  // Each thread keeps its own cache of unwinding rules, so a step takes no process-wide lock.
  set_caching_policy(*address_space, UNW_CACHE_PER_THREAD);
  return &unwinder;
}

}  // namespace

const Unwinder* LoadUnwinder() {
  static const Unwinder* unwinder = Load();
  return unwinder;
}

}  // namespace platform::debug
