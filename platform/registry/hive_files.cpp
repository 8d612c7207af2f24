// Hive files on Linux: open(O_NOFOLLOW) + fstat checks, mkstemp + fsync + rename for the
// rewrite, flock(LOCK_EX) on a separate lock file (the hive file itself is replaced),
// link or an O_EXCL copy to keep a damaged file aside while the rename replaces it.
#include "platform/registry/hive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/registry/registry.h"

namespace platform::registry {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

std::string ModeText(mode_t mode) {
  char text[8];
  // Only the permission bits are kept, printed as four octal digits: mode 0100664 prints "0664".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Empty when owner and mode are safe for a file or directory we trust.
std::string OwnershipProblem(const std::string& path, const struct stat& st) {
  // Only a file or directory the effective user owns is accepted; ownership is checked before the
  // group and other write bits.
  if (st.st_uid != ::geteuid()) {
    return path + " is owned by user " + std::to_string(st.st_uid) + ", not by this user (" +
           std::to_string(::geteuid()) + ")";
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    return path + " is writable by group or others (mode " + ModeText(st.st_mode) + "); make it private (chmod " +
           (S_ISDIR(st.st_mode) ? "700" : "600") + ")";
  }
  return "";
}

// Maps an errno from creating, writing or renaming to the code a writer returns. Anything not
// listed becomes ERROR_CANTWRITE.
LONG WriteError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    default: return ERROR_CANTWRITE;
  }
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // Examples: "hive" gives ".", "/hive" gives "/", and "/a/b/hive" gives "/a/b".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A write cut short by a signal is retried, and a short write carries on with the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero-byte write sets no errno, so EIO is set to give the caller a message.
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename or a new name in path's directory last.
void SyncDirectoryOf(const std::string& path) {
  // If opening or syncing the directory fails, that is ignored; nothing is reported to the caller.
  int dir_fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

// A new file of text at aside, synced: 0 or the error (EEXIST when the name is taken).
int CopyAside(const std::string& text, const std::string& aside) {
  // With O_EXCL a name that exists fails with EEXIST, and O_NOFOLLOW refuses a symbolic link
  // there, so no existing file is written through.
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  // A close error counts only when writing and syncing succeeded, so the first error is the one
  // returned.
  if (::close(fd) != 0 && written) error = errno;
  // A partly written copy is removed, so no half file is left under the aside name.
  if (error != 0) ::unlink(aside.c_str());
  return error;
}

}  // namespace

std::string DirectoryProblem(const std::string& dir) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory is judged by the directory it points to.
  if (::stat(dir.c_str(), &st) != 0) return dir + ": " + ErrnoText(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
  return OwnershipProblem(dir, st);
}

bool CreateDirectories(const std::string& dir) {
  // Searching starts at 1 so that a leading '/' makes no empty first part: "/a/b" makes "/a", then
  // "/a/b". EEXIST is accepted at each level, so existing parents are passed over.
  for (std::size_t pos = dir.find('/', 1);; pos = dir.find('/', pos + 1)) {
    std::string part = dir.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) return true;
  }
}

ReadResult ReadHiveFile(const std::string& path, std::string* text, std::string* problem, LONG* error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, which fstat then refuses as not regular.
  // O_NOFOLLOW makes a symbolic link fail with ELOOP.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return ReadResult::kMissing;
  *error = ERROR_ACCESS_DENIED;
  // error was just set to ERROR_ACCESS_DENIED, so each refusal below that does not change it
  // reports that code.
  if (fd < 0) {
    *problem = errno == ELOOP ? path + " is a symbolic link" : path + ": " + ErrnoText(errno);
    return ReadResult::kRefused;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *problem = path + " is not a regular file";
    return ReadResult::kRefused;
  }
  *problem = OwnershipProblem(path, st);
  // The size is checked only when ownership is fine, so an ownership problem is the one reported.
  if (problem->empty() && static_cast<std::size_t>(st.st_size) > kMaxHiveFileBytes) {
    *problem = path + " is larger than " + std::to_string(kMaxHiveFileBytes) + " bytes";
    *error = ERROR_DISK_FULL;
  }
  if (!problem->empty()) {
    ::close(fd);
    return ReadResult::kRefused;
  }
  text->clear();
  char buffer[65536];
  // The file may grow after fstat, so reading stops once the text passes the limit. At most one 64
  // KiB buffer beyond it is held before the check below refuses it.
  while (text->size() <= kMaxHiveFileBytes) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *problem = path + ": " + ErrnoText(errno);
      *error = ERROR_READ_FAULT;
      ::close(fd);
      return ReadResult::kRefused;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (text->size() > kMaxHiveFileBytes) {
    *problem = path + " is larger than " + std::to_string(kMaxHiveFileBytes) + " bytes";
    *error = ERROR_DISK_FULL;
    return ReadResult::kRefused;
  }
  return ReadResult::kRead;
}

HiveLock::~HiveLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the flock
}

LONG HiveLock::Acquire(const std::string& hive_path, std::string* problem) {
  // The lock is on a separate file because PutInPlace renames a new file over the hive, and a
  // flock on the old file would not carry over to its replacement.
  std::string lock_path = hive_path + ".lock";
  m_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    *problem = lock_path + ": " + ErrnoText(errno);
    return WriteError(errno);
  }
  // flock blocks until other holders close their descriptors, and it is retried when a signal
  // interrupts it.
  while (::flock(m_fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    *problem = lock_path + ": cannot lock: " + ErrnoText(errno);
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

void RemoveStaleTemporaries(const std::string& hive_path) {
  std::string dir = DirectoryOf(hive_path);
  // The prefix is the hive's base name plus ".tmp-", matching the names NewFile::Write makes. The
  // lock keeps a temporary that a live writer is still using from being taken.
  std::string prefix = hive_path.substr(hive_path.rfind('/') + 1) + ".tmp-";
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    // readdir gives bare names, so the directory is put in front before unlinking; failures are
    // ignored.
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) ::unlink((dir + "/" + entry->d_name).c_str());
  }
  ::closedir(listing);
}

NewFile::~NewFile() {
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

LONG NewFile::Write(const std::string& path, const std::string& text, std::string* problem) {
  m_path = path;
  std::string temp = path + ".tmp-XXXXXX";
  // mkstemp replaces the six X's in temp's buffer, so temp then holds the real file name.
  int fd = ::mkstemp(temp.data());  // mode 0600, O_EXCL
  if (fd < 0) {
    *problem = "cannot create a file beside " + path + ": " + ErrnoText(errno);
    return WriteError(errno);
  }
  // Recorded at once so that the destructor removes the file if anything after this fails.
  m_temp = temp;
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
    *problem = "cannot write " + path + ": " + ErrnoText(error);
    return WriteError(error);
  }
  return ERROR_SUCCESS;
}

LONG NewFile::PutInPlace(std::string* problem) {
  // rename replaces path in one step, so a reader sees either the old file or the whole new one.
  if (::rename(m_temp.c_str(), m_path.c_str()) != 0) {
    int error = errno;
    *problem = "cannot write " + m_path + ": " + ErrnoText(error);
    return WriteError(error);  // the destructor removes the temporary
  }
  // Cleared so that the destructor does not unlink the name that is now the hive file.
  m_temp.clear();
  SyncDirectoryOf(m_path);
  return ERROR_SUCCESS;
}

std::string KeepAside(const std::string& path, const std::string& text, std::string* problem) {
  for (int n = 0; n < 1000; ++n) {
    // Tries "<path>.corrupt", then "<path>.corrupt.1", and so on up to ".corrupt.999".
    std::string aside = path + ".corrupt" + (n ? "." + std::to_string(n) : "");
    // Neither way replaces an existing file.
    int error = ::link(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
    // A taken name moves on to the next number. Any other link failure, such as a file system
    // without hard links, falls back to a copy of text.
    if (error != 0 && error != EEXIST) error = CopyAside(text, aside);
    if (error == 0) {
      SyncDirectoryOf(aside);
      return aside;
    }
    // Any error other than a taken name ends the search.
    if (error != EEXIST) {
      *problem = "cannot create " + aside + ": " + ErrnoText(error);
      return "";
    }
  }
  *problem = "every name " + path + ".corrupt.N up to 999 is taken";
  return "";
}

void TakeBackAside(const std::string& aside) { ::unlink(aside.c_str()); }

}  // namespace platform::registry
