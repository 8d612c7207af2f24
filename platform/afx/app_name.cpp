#include "platform/afx/app_name.h"

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_app_name;

}  // namespace

const char* AfxGetAppName() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_app_name.c_str();
}

void AfxSetAppName(const char* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_app_name = name ? name : "";
}
