/*
 * Wraps raw POSIX calls used to build and tear down a file tree and to open AF_UNIX SOCK_SEQPACKET
 * listening and client sockets. UniqueFd closes its descriptor on reset, reassignment and
 * destruction, and the socket functions hand their descriptors back inside one. Failures become
 * messages through ErrnoMessage, which must run while errno still holds the failing call's code.
 */
#include "tools/termsim/lib/fs_util.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace termsim {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Self-move does nothing; otherwise the current descriptor is closed and other's is taken over.
  if (this != &other) Reset(other.Release());
  return *this;
}

int UniqueFd::Release() {
  int fd = m_fd;
  m_fd = -1;
  return fd;
}

void UniqueFd::Reset(int fd) {
  // Any error from close is ignored.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

std::string ErrnoMessage(const std::string& what, const std::string& path) {
  // errno is read here, so this must be called before another call can change it.
  return what + " " + path + ": " + std::strerror(errno);
}

bool MakeDirs(const std::string& path, std::vector<std::string>& created, std::string& error) {
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" yields "/a", then "/a/b" once find
    // returns npos and substr takes the whole path.
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) == 0) {
      created.push_back(partial);
      continue;
    }
    struct stat st {};
    // An existing entry passes only if stat finds a folder, and stat follows links. On failure,
    // created keeps the folders made before it.
    if (errno == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    error = ErrnoMessage("cannot create folder", partial);
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& content, std::string& error) {
  // O_NOFOLLOW refuses a symlink as the final component, and O_TRUNC drops any existing content.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.Valid()) {
    error = ErrnoMessage("cannot create", path);
    return false;
  }
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd.Get(), content.data() + done, content.size() - done);
    // Short writes loop on; an interrupted call retries, and any other zero or negative return
    // fails.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = ErrnoMessage("cannot write", path);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool MakeSymlink(const std::string& target, const std::string& link, std::string& error) {
  if (::symlink(target.c_str(), link.c_str()) == 0) return true;
  error = ErrnoMessage("cannot create link", link);
  return false;
}

void RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat is used so a link is removed itself rather than followed; a missing path returns
  // quietly.
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  // Depth first, never following links out of the tree.
  ::nftw(
      path.c_str(),
      [](const char* p, const struct stat*, int flag, struct FTW*) {
        // FTW_DEPTH reports a folder as FTW_DP after its contents, and every other entry, links
        // included, is unlinked. Errors are ignored and the walk goes on.
        if (flag == FTW_DP) ::rmdir(p);
        else ::unlink(p);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// sun_path also needs room for the terminating NUL, so the length must stay below its size.
bool SocketPathFits(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

namespace {

bool FillAddress(const std::string& path, sockaddr_un& addr, std::string& error) {
  if (!SocketPathFits(path)) {
    error = "socket path too long (" + std::to_string(path.size()) + " characters, at most " +
            std::to_string(sizeof addr.sun_path - 1) + "): " + path;
    return false;
  }
  addr = {};
  addr.sun_family = AF_UNIX;
  // The terminating NUL is copied too; SocketPathFits guarantees there is room for it.
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

UniqueFd ListenSeqpacket(const std::string& path, std::string& error) {
  sockaddr_un addr{};
  if (!FillAddress(path, addr, error)) return {};
  struct stat st {};
  // A link at the path is not a socket for lstat, so it is refused rather than followed.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "refusing to replace " + path + ": it is not a socket";
      return {};
    }
    ::unlink(path.c_str());
  }
  // The socket is non-blocking, and close-on-exec keeps the descriptor out of child processes.
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.Valid()) {
    error = ErrnoMessage("cannot create socket for", path);
    return {};
  }
  if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = ErrnoMessage("cannot bind", path);
    return {};
  }
  // chmod after bind narrows access to the owner. On failure the socket file just bound is removed
  // so no stale node stays behind.
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.Get(), 8) != 0) {
    error = ErrnoMessage("cannot listen on", path);
    ::unlink(path.c_str());
    return {};
  }
  return fd;
}

UniqueFd ConnectSeqpacket(const std::string& path, std::string& error) {
  sockaddr_un addr{};
  if (!FillAddress(path, addr, error)) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.Valid()) {
    error = ErrnoMessage("cannot create socket for", path);
    return {};
  }
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // errno is saved around ErrnoMessage so the caller can still inspect the connect failure, e.g.
    // ENOENT or ECONNREFUSED.
    int saved = errno;
    error = ErrnoMessage("cannot connect to", path);
    errno = saved;
    return {};
  }
  return fd;
}

}  // namespace termsim
