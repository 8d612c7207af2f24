/*
 * Reports the system directory, taken from the environment or defaulting to /usr/bin.
 */
#include "platform/kernel/system_directory.h"

#include <cstdlib>
#include <cstring>
#include <string>

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  const char* setting = std::getenv("TAVELON_SYSTEM_DIRECTORY");
  std::string directory = setting && *setting ? setting : "/usr/bin";
  // The terminator must fit too: "/usr/bin" (8 characters) with size 8 returns 9 and writes
  // nothing.
  if (!buffer || directory.size() >= size) return static_cast<UINT>(directory.size() + 1);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return static_cast<UINT>(directory.size());
}
