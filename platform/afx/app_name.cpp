#include "platform/afx/app_name.h"

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;  // constant-initialised: ready before any constructor runs

// Made on first use and never destroyed: the application object names itself while the
// program's global objects are still being constructed, in whatever order the linker
// chose, and message boxes may ask for the name while they are destroyed.
std::string& AppName() {
  static std::string* name = new std::string;
  return *name;
}

}  // namespace

const char* AfxGetAppName() {
  std::lock_guard<std::mutex> hold(g_lock);
  return AppName().c_str();
}

void AfxSetAppName(const char* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  AppName() = name ? name : "";
}
