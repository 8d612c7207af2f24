// Small file-system and socket helpers over raw Linux calls: the fake device tree and the
// SOCK_SEQPACKET nodes. Every function reports failure with a message that names the path.
#pragma once

#include <string>
#include <vector>

namespace termsim {

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

// "<what> <path>: <strerror(errno)>".
std::string ErrnoMessage(const std::string& what, const std::string& path);

// mkdir -p; appends each folder it created to created (outermost first).
bool MakeDirs(const std::string& path, std::vector<std::string>& created, std::string& error);
bool WriteFile(const std::string& path, const std::string& content, std::string& error);
bool MakeSymlink(const std::string& target, const std::string& link, std::string& error);
// Removes a file, link or folder tree; a missing path is not an error.
void RemoveTree(const std::string& path);
bool PathExists(const std::string& path);  // lstat: links count as present

// A listening AF_UNIX SOCK_SEQPACKET socket at path, readable and writable by its owner
// only. A stale socket at the path is replaced; anything else there is an error.
UniqueFd ListenSeqpacket(const std::string& path, std::string& error);
// A connected AF_UNIX SOCK_SEQPACKET client; errno is left set on failure.
UniqueFd ConnectSeqpacket(const std::string& path, std::string& error);
bool SocketPathFits(const std::string& path);

}  // namespace termsim
