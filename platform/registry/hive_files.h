// The file-system side of the hive files: where they live, the ownership and permission
// checks, the atomic rewrite and the lock that serialises writers across processes.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

namespace platform::registry {

// A hive file larger than this is refused on reading, and a change that would make one is
// refused on writing, so that the program never writes a file it will not read back.
constexpr std::size_t kMaxHiveFileBytes = 32u << 20;

// Empty when safe to use; otherwise why not ("... is writable by group or others").
// Safe: owned by this user and not writable by group or others.
std::string DirectoryProblem(const std::string& dir);
// Creates the directory and its missing parents with mode 0700.
bool CreateDirectories(const std::string& dir);

enum class ReadResult { kMissing, kRead, kRefused };
// Reads a hive file without following a symbolic link. kRefused with a problem text when
// it is not a regular file, not owned by this user, writable by group or others, too
// large or unreadable (error then holds the error code to give a writer).
ReadResult ReadHiveFile(const std::string& path, std::string* text, std::string* problem, LONG* error);

// Holds an exclusive flock on "<hive file>.lock" while alive.
class HiveLock {
 public:
  HiveLock() = default;
  ~HiveLock();
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  // Waits for the lock; ERROR_SUCCESS or an error code with a problem text.
  LONG Acquire(const std::string& hive_path, std::string* problem);

 private:
  int m_fd = -1;
};

// Removes temporary files that a writer stopped mid-way left behind. Call only under the lock.
void RemoveStaleTemporaries(const std::string& hive_path);
// A new file of text beside its destination, written and synced but not yet in place; it
// is removed again unless put in place. Until then the file it replaces is untouched.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Writes text to a new temporary file (mode 0600) beside path and syncs it. On failure
  // nothing is left; returns the error code with a problem text ("cannot write ...").
  LONG Write(const std::string& path, const std::string& text, std::string* problem);
  // Renames it over path and syncs the directory. On failure it is removed and the file at
  // path is as it was.
  LONG PutInPlace(std::string* problem);

 private:
  std::string m_path;
  std::string m_temp;  // empty once put in place or removed
};

// Keeps the file at path, whose bytes are text, also as "<path>.corrupt" (or ".corrupt.N"),
// never over an existing file: as a hard link, or where the file system has none as a
// synced copy; the directory is synced, so the name lasts before the file at path is
// replaced. The file at path stays. Returns the new name, or empty with a problem text.
std::string KeepAside(const std::string& path, const std::string& text, std::string* problem);
// Takes back a name made by KeepAside while the file it keeps is still in place.
void TakeBackAside(const std::string& aside);

}  // namespace platform::registry
