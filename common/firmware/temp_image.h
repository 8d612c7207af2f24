// The temporary upload image of a programming step: a new file in the temporary folder
// ($TMPDIR, else /tmp) named after the tick count, the machine's id and the step. It is
// created exclusively, so a name planted in the shared folder is refused rather than
// written through, and removed when the step is done with it.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

namespace firmware {

class TempImage {
 public:
  TempImage(DWORD id, const char* baseName);
  ~TempImage();
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;

  const char* Path() const { return m_path.c_str(); }
  // The image has been written under Path(): from now on it is this step's to remove.
  void MarkCreated() { m_created = true; }
  // Removes the image if this step created it (also done by the destructor).
  void Remove();

 private:
  std::string m_path;
  bool m_created = false;
};

}  // namespace firmware
