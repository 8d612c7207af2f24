#include "common/firmware/temp_image.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock/clock.h"
#include "platform/kernel/files.h"

namespace firmware {
namespace {

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

TempImage::TempImage(DWORD id, const char* baseName) {
  char name[64];
  std::snprintf(name, sizeof name, "%u_%08X_", GetTickCount(), id);
  m_path = TempFolder() + name + baseName;
}

TempImage::~TempImage() { Remove(); }

void TempImage::Remove() {
  // A file found under the name that this step did not create is not touched.
  if (!m_created) return;
  DeleteFileA(m_path.c_str());
  m_created = false;
}

}  // namespace firmware
