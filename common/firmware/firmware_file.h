// File access of the firmware conversions: a firmware file read whole or byte by byte,
// and an upload image written in one piece. Files are reached through the platform's
// Windows-style calls, so machine-style paths with '\' work as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types/wintypes.h"

namespace firmware {

// A firmware file opened for reading (shared for reading); regular files only, so that a
// device or other endless source is not read as one.
class InputFile {
 public:
  explicit InputFile(const char* name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return m_handle != nullptr; }
  // The file's size in bytes (0 when it cannot be measured).
  std::uint64_t Size() const;
  // Reads the next n bytes into dest; false when fewer are there.
  bool Read(BYTE* dest, DWORD n);
  // The next byte, or -1 at the end of the file (or on a read error).
  int Get();

 private:
  HANDLE m_handle = nullptr;
  std::vector<BYTE> m_buffer;
  std::size_t m_pos = 0;
};

// How an image file is created: replacing a file of that name, or only as a new file
// (never through an existing name or a link planted under it).
enum class ImageCreation { Replace, Exclusive };

// Writes the whole image; on any failure nothing is left under the name ('W' "Could not
// open destfile %s\n" when it cannot be created, "Error writing %s\n" when a write fails).
bool WriteImageFile(const char* name, const std::vector<BYTE>& image, ImageCreation creation);

// Little-endian 32-bit field at offset.
void PutLe32(std::vector<BYTE>& bytes, std::size_t offset, DWORD value);

}  // namespace firmware
