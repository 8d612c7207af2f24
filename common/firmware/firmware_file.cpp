/*
 * InputFile holds one regular-file handle and reads it either in exact runs (Read) or byte by byte
 * through a 64 KiB buffer (Get). Get reads ahead, so a Read after Get continues after the buffered
 * bytes, not after the last byte Get returned. WriteImageFile writes an image in pieces of at most
 * 1 MiB and deletes the file when a write fails; PutLe32 fills the header fields of such images.
 */
#include "common/firmware/firmware_file.h"

#include <algorithm>

#include "common/log/log.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace firmware {
namespace {

constexpr DWORD kChunk = 65536;

}  // namespace

InputFile::InputFile(const char* name) {
  if (!name || !*name) return;
  // A firmware file is a file on disk: a device such as /dev/zero would never end, and a
  // FIFO would be waited on.
  HANDLE handle = OpenRegularFileA(name, FILE_SHARE_READ);
  // On failure m_handle stays null, which IsOpen and every reader test.
  if (handle == INVALID_HANDLE_VALUE) return;
  m_handle = handle;
}

InputFile::~InputFile() {
  if (m_handle) CloseHandle(m_handle);
}

std::uint64_t InputFile::Size() const {
  LARGE_INTEGER size{};
  if (!m_handle || !GetFileSizeEx(m_handle, &size) || size.QuadPart < 0) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool InputFile::Read(BYTE* dest, DWORD n) {
  if (!m_handle) return false;
  DWORD done = 0;
  while (done < n) {
    DWORD got = 0;
    // A zero count means end of file, so a file shorter than n gives false instead of looping
    // forever.
    if (!ReadFile(m_handle, dest + done, n - done, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

int InputFile::Get() {
  // Refills only after every buffered byte has been handed out; m_pos then restarts at 0.
  if (m_pos == m_buffer.size()) {
    if (!m_handle) return -1;
    m_buffer.resize(kChunk);
    DWORD got = 0;
    if (!ReadFile(m_handle, m_buffer.data(), kChunk, &got, nullptr)) got = 0;
    m_buffer.resize(got);
    m_pos = 0;
    if (got == 0) return -1;
  }
  // Returned as an int from 0 to 255, so -1 stays distinct from the byte 0xFF.
  return m_buffer[m_pos++];
}

bool WriteImageFile(const char* name, const std::vector<BYTE>& image, ImageCreation creation) {
  // CREATE_NEW fails when anything already exists under the name.
  DWORD disposition = creation == ImageCreation::Exclusive ? CREATE_NEW : CREATE_ALWAYS;
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LOG_W("Could not open destfile %s\n", name);
    return false;
  }
  bool ok = true;
  for (std::size_t at = 0; ok && at < image.size();) {
    // Example: a 2.5 MiB image is written as 1 MiB, 1 MiB, then 0.5 MiB.
    DWORD n = static_cast<DWORD>(std::min<std::size_t>(image.size() - at, 1u << 20));
    DWORD done = 0;
    ok = WriteFile(file, image.data() + at, n, &done, nullptr) && done == n;
    at += n;
  }
  CloseHandle(file);
  if (!ok) {
    // A partial image must never reach the machine.
    LOG_W("Error writing %s\n", name);
    DeleteFileA(name);
  }
  return ok;
}

void PutLe32(std::vector<BYTE>& bytes, std::size_t offset, DWORD value) {
  // Byte i takes bits 8i to 8i+7, so 0x11114242 is stored as 42 42 11 11; offset + 3 must lie
  // inside the vector.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace firmware
