/*
 * Holds path helpers that work on the text alone, file tests built on OpenRegularFileA handles
 * held in ScopedHandle objects, the log trimmer that opens through OpenWorkingFile, and a vector
 * angle. ReadAll is the shared reader: it sizes a vector from the file's size and fills it in one
 * ReadFile call. ReadWholeFile, CompareFiles and TrimFileToTail all use it, and the first two
 * catch the allocation failure its resize can throw.
 */
#include "common/fileutil/fileutil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "common/fileutil/working_file.h"
#include "common/log/log.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace {

using platform::kernel::ScopedHandle;

// Refuses a file of 4 GiB or more, shown by a nonzero high size word, with
// ERROR_NOT_ENOUGH_MEMORY. The vector is cut to the bytes actually read, so a short read still
// succeeds.
bool ReadAll(HANDLE file, std::vector<BYTE>* bytes) {
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // All ones is also a valid low size word, so failure is taken only together with a set last
  // error.
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
  if (high != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  bytes->resize(size);
  DWORD done = 0;
  if (!ReadFile(file, bytes->data(), size, &done, nullptr)) return false;
  bytes->resize(done);
  return true;
}

}  // namespace

const char* StripPath(const char* path) {
  if (!path) return "";
  // Every log entry cuts its file name: the library's searches, not a loop of our own.
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  // The later of the two separators wins; for "a/b\c" the result is "c".
  const char* last = slash > backslash ? slash : backslash;
  // A separator in front of everything else is kept.
  return last && last > path ? last + 1 : path;
}

const char* GetFileExtension(const char* path) {
  if (!path) return "";
  const char* dot = std::strrchr(path, '.');
  // Without a dot the result is the empty string at the end, never null. The dot may lie in a
  // folder name: "dir.d/file" gives "d/file".
  return dot ? dot + 1 : path + std::strlen(path);
}

char* GetFileBaseName(const char* path, char* out) {
  const char* name = StripPath(path);
  size_t length = std::strlen(name);
  const char* dot = std::strrchr(name, '.');
  // Only the name part is searched, so "dir.d/file" keeps "file" whole, and "a.b.c" gives "a.b".
  if (dot) length = static_cast<size_t>(dot - name);
  std::memcpy(out, name, length);
  out[length] = '\0';
  return out;
}

int FileExists(const char* name) {
  // Both share modes are allowed, so a file that another process holds open for writing still
  // counts.
  ScopedHandle file(OpenRegularFileA(name, FILE_SHARE_READ | FILE_SHARE_WRITE));
  return file.IsOpen() ? 1 : 0;
}

DWORD GetFileSizeByName(const char* name) {
  ScopedHandle file(OpenRegularFileA(name, 0));
  if (!file.IsOpen()) {
    LOG_I("Could not open %s\n", name);
    return 0;
  }
  DWORD size = GetFileSize(file.Get(), nullptr);
  return size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS ? 0 : size;
}

bool ReadWholeFile(const char* name, DWORD share, std::vector<BYTE>* bytes) {
  ScopedHandle file(OpenRegularFileA(name, share));
  if (!file.IsOpen()) return false;
  // ReadAll's resize can throw; that failure becomes a false result with the last error set.
  try {
    return ReadAll(file.Get(), bytes);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

int CompareFiles(const char* a, const char* b) {
  ScopedHandle first(OpenRegularFileA(a, 0));
  if (!first.IsOpen()) {
    LOG_I("Could not open %s\n", a);
    return 0;
  }
  ScopedHandle second(OpenRegularFileA(b, 0));
  if (!second.IsOpen()) {
    LOG_I("Could not open %s\n", b);
    return 0;
  }
  LARGE_INTEGER size_a{}, size_b{};
  // Sizes are compared first, so files of different length are never read whole.
  if (!GetFileSizeEx(first.Get(), &size_a) || !GetFileSizeEx(second.Get(), &size_b) ||
      size_a.QuadPart != size_b.QuadPart) {
    LOG_I("Filesizes differs\n");
    return 0;
  }
  std::vector<BYTE> bytes_a, bytes_b;
  try {
    if (!ReadAll(first.Get(), &bytes_a) || !ReadAll(second.Get(), &bytes_b)) return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return bytes_a == bytes_b ? 1 : 0;
}

// Measures the file through one handle and closes it, then reads and rewrites it through separate
// handles; the CREATE_ALWAYS open truncates the file before the tail is written back. Example:
// size 1000, max_size 800, keep 300: bytes 700 to 999 become the whole file.
int TrimFileToTail(const char* name, DWORD max_size, DWORD keep) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD size = 0;
  {
    ScopedHandle file(OpenWorkingFile(name, GENERIC_READ, share, OPEN_EXISTING));
    if (!file.IsOpen()) {
      LOG_W("Could not open the file %u\n", GetLastError());
      LOG_W("Could not open the file %s\n", name);
      return 0;
    }
    size = GetFileSize(file.Get(), nullptr);
    LOG_T("%s is %i\n", name, size);
  }
  if (size <= max_size) return 1;

  std::vector<BYTE> bytes;
  try {
    bytes.reserve(size);
  } catch (const std::bad_alloc&) {
    // Opening with CREATE_ALWAYS and closing at once truncates the file to zero bytes.
    ScopedHandle emptied(OpenWorkingFile(name, GENERIC_WRITE, share, CREATE_ALWAYS));
    LOG_W("Could allocate mem for file %s\n", name);
    return 0;
  }
  {
    ScopedHandle file(OpenWorkingFile(name, GENERIC_READ, share, OPEN_EXISTING));
    // When the file cannot be reopened, bytes stays empty, tail becomes 0 and the rewrite below
    // leaves an empty file.
    if (file.IsOpen()) ReadAll(file.Get(), &bytes);
  }
  LOG_T("Read %u from %s\n", static_cast<DWORD>(bytes.size()), name);
  // Never read before the buffer when the file holds fewer bytes than are to be kept.
  DWORD tail = std::min<DWORD>(keep, static_cast<DWORD>(bytes.size()));
  ScopedHandle file(OpenWorkingFile(name, GENERIC_WRITE, share, CREATE_ALWAYS));
  DWORD written = 0;
  // bytes.size() - tail is the tail's offset; with tail 0 nothing is written.
  if (file.IsOpen()) WriteFile(file.Get(), bytes.data() + (bytes.size() - tail), tail, &written, nullptr);
  LOG_T("Wrote %u to %s\n", written, name);
  return 1;
}

// Normalises both vectors, takes acos of their dot product for the unsigned angle from 0 to 180,
// and uses the cross product's sign to turn clockwise angles into 360 minus it. Example: (1,0) to
// (0,-1) gives a dot product of 0, so 90, and a cross product of -1, so 270.
double VectorAngle(double x1, double y1, double x2, double y2) {
  double length1 = std::hypot(x1, y1);
  double length2 = std::hypot(x2, y2);
  if (length1 == 0.0 || length2 == 0.0) return 0.0;
  x1 /= length1;
  y1 /= length1;
  x2 /= length2;
  y2 /= length2;
  // Rounding can push the product of parallel vectors just past 1, where acos has no value.
  double dot = std::clamp(x1 * x2 + y1 * y2, -1.0, 1.0);
  double angle = std::acos(dot) * 180.0 / 3.14159;
  return x1 * y2 - x2 * y1 < 0.0 ? 360.0 - angle : angle;
}
