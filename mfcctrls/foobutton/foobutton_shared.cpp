/*
 * Holds the state every FooButton shares in one function-local static. The first AddInstance loads
 * the module and looks up its gradient entry. The RemoveInstance that brings the count back to
 * zero empties the group map and frees the module, clearing both pointers so that GradientEntry
 * gives null again.
 */
#include "mfcctrls/foobutton/foobutton_shared.h"

#include "platform/afx/afx_debug.h"
#include "platform/kernel/modules.h"

namespace foobutton {
namespace {

struct Shared {
  int instances = 0;
  HMODULE library = nullptr;
  GradientFillProc gradient = nullptr;
};

Shared& State() {
  static Shared shared;
  return shared;
}

}  // namespace

void AddInstance() {
  Shared& s = State();
  if (s.instances == 0) {
    ASSERT(s.library == nullptr);
    s.library = ::LoadLibraryA("msimg32.dll");
    if (s.library) {
      s.gradient = reinterpret_cast<GradientFillProc>(::GetProcAddress(s.library, "GradientFill"));
      ASSERT(s.gradient != nullptr);
    }
  }
  ++s.instances;
}

void RemoveInstance() {
  Shared& s = State();
  // With no live buttons a remove does nothing, so the count never goes below zero.
  if (s.instances <= 0 || --s.instances > 0) return;
  FooButtonGroups().clear();
  if (s.library) {
    VERIFY(::FreeLibrary(s.library));
    s.library = nullptr;
    s.gradient = nullptr;
  }
}

int InstanceCount() { return State().instances; }

GradientFillProc GradientEntry() { return State().gradient; }

GroupMap& FooButtonGroups() {
  // Kept for the whole run: a button destroyed during exit may still look its group up.
  static GroupMap* groups = new GroupMap;
  return *groups;
}

}  // namespace foobutton
