#include "platform/kernel/named_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/files.h"
#include "platform/kernel/pipe_peer_uid.h"

namespace platform::kernel {

PeerUid& ThePeerUid() {
  static PeerUid* peer = new PeerUid;
  return *peer;
}

namespace {

constexpr char kPipePrefix[] = "\\\\.\\pipe\\";

uid_t ExpectedPeerUid() {
  PeerUid& p = ThePeerUid();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.forced ? static_cast<uid_t>(*p.forced) : geteuid();
}

// Only processes of our own user may talk to us through a pipe.
bool PeerIsTrusted(int fd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ExpectedPeerUid();
}

std::string ErrnoText(int error_number) { return std::generic_category().message(error_number); }

// Creates the folder when missing; ERROR_SUCCESS when it is ours alone, else the error and
// in reason why not, in a few words for a log entry (which holds 127 characters).
DWORD EnsurePrivateDirectory(const std::string& path, std::string* reason) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    *reason = "cannot be created: " + ErrnoText(error);
    return error == ENOENT ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : ErrorFromErrno(error);
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    const int error = errno;
    *reason = "cannot be examined: " + ErrnoText(error);
    return ErrorFromErrno(error);
  }
  // A symbolic link, a directory of another user or one others can enter could let
  // someone else plant or watch our sockets.
  char text[48];
  if (S_ISLNK(st.st_mode)) {
    *reason = "a symbolic link";
  } else if (!S_ISDIR(st.st_mode)) {
    *reason = "not a folder";
  } else if (st.st_uid != geteuid()) {
    std::snprintf(text, sizeof text, "owned by user %u", static_cast<unsigned>(st.st_uid));
    *reason = text;
  } else if ((st.st_mode & 077) != 0) {
    std::snprintf(text, sizeof text, "open to other users, mode %04o", static_cast<unsigned>(st.st_mode & 07777));
    *reason = text;
  } else {
    return ERROR_SUCCESS;
  }
  return ERROR_ACCESS_DENIED;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Every process of ours holds this lock of the pipe directory while it takes a socket name
// or gives one up, so that no name is replaced between another's check and its bind.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory)
      : m_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (!m_fd.Valid()) {
      m_error = ErrorFromErrno(errno);
      return;
    }
    while (flock(m_fd.Get(), LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      m_error = ErrorFromErrno(errno);
      m_fd.Reset();
      return;
    }
  }
  DWORD Error() const { return m_error; }

 private:
  UniqueFd m_fd;  // closing it releases the lock
  DWORD m_error = ERROR_SUCCESS;
};

// NAME of "\\.\pipe\NAME", or empty when it is no pipe name or not a plain file name.
std::string PipeBaseName(const char* name) {
  size_t prefix = sizeof kPipePrefix - 1;
  if (!name || strncasecmp(name, kPipePrefix, prefix) != 0) return {};
  std::string base = name + prefix;
  if (base.empty() || base == "." || base == ".." || base.size() > 80) return {};
  if (base.find_first_of("/\\") != std::string::npos) return {};
  return base;
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

enum class PipeState { Listening, Connected, Broken, Disconnected };

// One end of a pipe. The server end holds the listening socket and, once a client is
// accepted, the connection; the client end (CreateFileA) holds only its connection.
class NamedPipe : public AsyncStream {
 public:
  NamedPipe(std::string name, std::string path, UniqueFd listener, UniqueFd connection);
  bool IsServer() const { return m_listener.Valid(); }
  DWORD Peek(void* buffer, DWORD size, DWORD* read, DWORD* available, DWORD* left);
  DWORD Disconnect();

 protected:
  DWORD Validate(const IoRequest& request) override;
  DWORD TryTransfer(IoRequest& request) override;
  std::uint32_t WantEvents(bool reads_pending, bool writes_pending, bool connect_pending) override;
  void CloseLocked() override;

 private:
  DWORD TryAcceptLocked();
  bool ClientWaitingLocked() const;
  DWORD ReceiveLocked(IoRequest& request);
  DWORD SendLocked(IoRequest& request);
  DWORD BrokenLocked(DWORD error);

  std::string m_name;
  std::string m_path;
  ino_t m_inode = 0;
  UniqueFd m_listener;
  UniqueFd m_connection;
  PipeState m_state;
};

// Server ends by name: one instance per name in this process.
struct Servers {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<NamedPipe>> by_name;
};

Servers& TheServers() {
  static Servers* servers = new Servers;
  return *servers;
}

NamedPipe::NamedPipe(std::string name, std::string path, UniqueFd listener, UniqueFd connection)
    : m_name(std::move(name)),
      m_path(std::move(path)),
      m_listener(std::move(listener)),
      m_connection(std::move(connection)),
      m_state(m_connection.Valid() ? PipeState::Connected : PipeState::Listening) {
  struct stat st {};
  if (IsServer() && stat(m_path.c_str(), &st) == 0) m_inode = st.st_ino;
  std::lock_guard<std::mutex> hold(m_lock);
  WatchFdLocked(IsServer() ? m_listener.Get() : m_connection.Get());
}

DWORD NamedPipe::TryAcceptLocked() {
  if (m_state == PipeState::Connected) return ERROR_SUCCESS;
  if (m_state != PipeState::Listening) return ERROR_PIPE_NOT_CONNECTED;
  for (;;) {
    int fd = accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return (errno == EAGAIN || errno == EWOULDBLOCK) ? static_cast<DWORD>(ERROR_IO_PENDING) : ErrorFromErrno(errno);
    }
    if (!PeerIsTrusted(fd)) {
      ::close(fd);  // a foreign process: refused, keep waiting for ours
      continue;
    }
    m_connection.Reset(fd);
    m_state = PipeState::Connected;
    WatchFdLocked(fd);
    return ERROR_SUCCESS;
  }
}

// Asked before accepting from a peek: an accept with no client waiting still makes and
// frees a socket in the kernel, and the machine watch peeks every listening pipe five
// times a second.
bool NamedPipe::ClientWaitingLocked() const {
  pollfd listener{m_listener.Get(), POLLIN, 0};
  return ::poll(&listener, 1, 0) > 0 && (listener.revents & POLLIN);
}

DWORD NamedPipe::BrokenLocked(DWORD error) {
  m_state = PipeState::Broken;
  return error;
}

DWORD NamedPipe::Validate(const IoRequest& request) {
  if (request.kind == IoRequest::Kind::Connect) {
    if (!IsServer()) return ERROR_INVALID_FUNCTION;
    if (m_state == PipeState::Connected) return ERROR_PIPE_CONNECTED;
    if (m_state == PipeState::Broken) return ERROR_NO_DATA;  // DisconnectNamedPipe first
    if (m_state == PipeState::Disconnected) {
      m_state = PipeState::Listening;
      WatchFdLocked(m_listener.Get());
    }
    return ERROR_SUCCESS;
  }
  switch (m_state) {
    case PipeState::Connected: return ERROR_SUCCESS;
    case PipeState::Listening: return ERROR_PIPE_LISTENING;
    case PipeState::Disconnected: return ERROR_PIPE_NOT_CONNECTED;
    case PipeState::Broken: break;
  }
  return request.kind == IoRequest::Kind::Read ? ERROR_BROKEN_PIPE : ERROR_NO_DATA;
}

DWORD NamedPipe::TryTransfer(IoRequest& request) {
  switch (request.kind) {
    case IoRequest::Kind::Connect: return TryAcceptLocked();
    case IoRequest::Kind::Read: return ReceiveLocked(request);
    case IoRequest::Kind::Write: return SendLocked(request);
  }
  return ERROR_INVALID_FUNCTION;
}

DWORD NamedPipe::ReceiveLocked(IoRequest& request) {
  if (m_state != PipeState::Connected) return Validate(request);
  if (request.length == 0) return ERROR_SUCCESS;
  // MSG_TRUNC makes recv report the whole message length even when it did not fit.
  ssize_t n = recv(m_connection.Get(), request.buffer, request.length, MSG_DONTWAIT | MSG_TRUNC);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ERROR_IO_PENDING;
    if (errno == ECONNRESET || errno == EPIPE) return BrokenLocked(ERROR_BROKEN_PIPE);
    return ErrorFromErrno(errno);
  }
  if (n == 0) return BrokenLocked(ERROR_BROKEN_PIPE);  // the peer left: never a 0-byte success
  if (static_cast<size_t>(n) > request.length) {
    request.done = request.length;  // the rest of a socket message cannot be kept
    return ERROR_MORE_DATA;
  }
  request.done = static_cast<DWORD>(n);
  return ERROR_SUCCESS;
}

DWORD NamedPipe::SendLocked(IoRequest& request) {
  if (m_state != PipeState::Connected) return Validate(request);
  // An empty message would look like the end of the connection to the peer.
  if (request.length == 0) return ERROR_SUCCESS;
  ssize_t n = send(m_connection.Get(), request.buffer, request.length, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ERROR_IO_PENDING;
    if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) return BrokenLocked(ERROR_NO_DATA);
    if (errno == EMSGSIZE) return ERROR_INVALID_PARAMETER;
    return ErrorFromErrno(errno);
  }
  request.done = static_cast<DWORD>(n);
  return ERROR_SUCCESS;
}

std::uint32_t NamedPipe::WantEvents(bool reads_pending, bool writes_pending, bool connect_pending) {
  if (m_state == PipeState::Listening) return connect_pending ? EPOLLIN : 0u;
  if (m_state != PipeState::Connected) return 0;
  return (reads_pending ? EPOLLIN : 0u) | (writes_pending ? EPOLLOUT : 0u);
}

DWORD NamedPipe::Peek(void* buffer, DWORD size, DWORD* read, DWORD* available, DWORD* left) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_closed) return ERROR_INVALID_HANDLE;
  if (m_state == PipeState::Listening && ClientWaitingLocked()) {
    // Take a waiting client now rather than when the service thread gets to it, and
    // complete a pending ConnectNamedPipe with it.
    TryAcceptLocked();
    ProgressLocked();
  }
  if (m_state == PipeState::Listening) return ERROR_PIPE_LISTENING;
  if (m_state == PipeState::Disconnected) return ERROR_PIPE_NOT_CONNECTED;
  if (m_state == PipeState::Broken) return ERROR_BROKEN_PIPE;
  ssize_t n = recv(m_connection.Get(), buffer, buffer ? size : 0, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) n = -2;
  if (n == 0 || n == -1) {
    BrokenLocked(ERROR_BROKEN_PIPE);
    UpdateWatchLocked();
    return ERROR_BROKEN_PIPE;
  }
  DWORD message = n > 0 ? static_cast<DWORD>(n) : 0;
  DWORD copied = buffer ? std::min(message, size) : 0;
  if (read) *read = copied;
  if (available) *available = message;
  if (left) *left = message - copied;
  return ERROR_SUCCESS;
}

DWORD NamedPipe::Disconnect() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_closed) return ERROR_INVALID_HANDLE;
  if (!IsServer()) return ERROR_INVALID_FUNCTION;
  AbortLocked(std::nullopt, ERROR_PIPE_NOT_CONNECTED);
  WatchFdLocked(-1);
  m_connection.Reset();
  m_state = PipeState::Disconnected;
  return ERROR_SUCCESS;
}

void NamedPipe::CloseLocked() {
  WatchFdLocked(-1);
  m_connection.Reset();
  if (!IsServer()) return;
  {
    // Remove the socket only while it is still ours, not one a newer server put there
    // after this one stopped listening.
    DirectoryLock directory(DirectoryOf(m_path));
    struct stat st {};
    if (lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == m_inode) unlink(m_path.c_str());
    m_listener.Reset();
  }
  Servers& servers = TheServers();
  std::lock_guard<std::mutex> hold(servers.lock);
  auto it = servers.by_name.find(m_name);
  if (it == servers.by_name.end()) return;
  auto current = it->second.lock();
  if (!current || current.get() == this) servers.by_name.erase(it);
}

// Socket path of a pipe name, or empty with the last error set.
std::string SocketPath(const char* name) {
  std::string base = PipeBaseName(name);
  if (base.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  std::string directory = PipeDirectory();
  if (directory.empty()) return {};
  std::string path = directory + "/" + base;
  sockaddr_un address;
  if (!MakeAddress(path, &address)) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  return path;
}

// A socket bound at path (mode 0600) and listening. ERROR_ALREADY_EXISTS when the name is
// taken. Called with the directory's lock held.
DWORD ListenOn(const std::string& path, UniqueFd* listener) {
  sockaddr_un address;
  MakeAddress(path, &address);
  UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return ErrorFromErrno(errno);
  if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return errno == EADDRINUSE ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : ErrorFromErrno(errno);
  // A deep queue: clients that come while the server is not yet serving (a program still
  // starting while others start and ask it to come forward) wait in it instead of being
  // turned away.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd.Get(), SOMAXCONN) != 0) {
    DWORD error = ErrorFromErrno(errno);
    unlink(path.c_str());
    return error;
  }
  *listener = std::move(fd);
  return ERROR_SUCCESS;
}

// Removes the socket at path when nobody listens on it any more (its server ended without
// removing it). ERROR_SUCCESS when the name is free now, ERROR_PIPE_BUSY when a server of
// ours answers (it sees the probe as a client that left at once), ERROR_ACCESS_DENIED for
// anything but a socket or for a server of another user. Called with the directory's lock
// held, so a socket just bound by another process is listening already.
DWORD FreeStaleName(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? static_cast<DWORD>(ERROR_SUCCESS) : ErrorFromErrno(errno);
  if (!S_ISSOCK(st.st_mode)) return ERROR_ACCESS_DENIED;  // never remove anything but a socket
  sockaddr_un address;
  MakeAddress(path, &address);
  UniqueFd probe(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe.Valid()) return ErrorFromErrno(errno);
  if (connect(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return PeerIsTrusted(probe.Get()) ? static_cast<DWORD>(ERROR_PIPE_BUSY) : static_cast<DWORD>(ERROR_ACCESS_DENIED);
  switch (errno) {
    case ECONNREFUSED: break;  // stale
    case ENOENT: return ERROR_SUCCESS;
    case EAGAIN: return ERROR_PIPE_BUSY;          // alive, with a full queue of clients
    case EPROTOTYPE: return ERROR_ACCESS_DENIED;  // a socket of another kind
    default: return ErrorFromErrno(errno);
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

// CreateFileA's opener for "\\.\pipe\NAME": the client end.
HANDLE OpenPipeClient(const std::string& name, DWORD, DWORD, DWORD, DWORD) {
  std::string path = SocketPath(name.c_str());
  if (path.empty()) return INVALID_HANDLE_VALUE;
  UniqueFd fd;
  if (DWORD error = ConnectSeqPacket(path, &fd)) return FailedOpen(error);
  if (!PeerIsTrusted(fd.Get())) return FailedOpen(ERROR_ACCESS_DENIED);
  return Register(std::make_shared<NamedPipe>(PipeBaseName(name.c_str()), path, UniqueFd(), std::move(fd)));
}

struct RegisterPipeOpener {
  RegisterPipeOpener() { RegisterPathOpener(kPipePrefix, OpenPipeClient); }
} register_pipe_opener;

std::shared_ptr<NamedPipe> PipeOf(HANDLE handle) { return LookupKind<NamedPipe>(handle); }

}  // namespace

PipeDirectoryCheck CheckPipeDirectory() {
  PipeDirectoryCheck check;
  if (const char* configured = std::getenv("TAVELON_PIPE_DIR"); configured && *configured) {
    check.path = configured;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    check.path = std::string(runtime) + "/tavelon-pipes";
  } else {
    // Anyone may make a folder of this name in /tmp before us: it has to be ours as well.
    check.path = "/tmp/tavelon-" + std::to_string(geteuid());
    check.error = EnsurePrivateDirectory(check.path, &check.reason);
    if (check.error != ERROR_SUCCESS) return check;
    check.path += "/pipes";
  }
  while (check.path.size() > 1 && check.path.back() == '/') check.path.pop_back();
  check.error = EnsurePrivateDirectory(check.path, &check.reason);
  return check;
}

std::string PipeDirectory() {
  PipeDirectoryCheck check = CheckPipeDirectory();
  if (check.error != ERROR_SUCCESS) {
    SetLastError(check.error);
    return {};
  }
  return check.path;
}

}  // namespace platform::kernel

using namespace platform::kernel;

HANDLE CreateNamedPipeA(LPCSTR name, DWORD open_mode, DWORD, DWORD, DWORD, DWORD, DWORD, LPSECURITY_ATTRIBUTES) {
  if ((open_mode & PIPE_ACCESS_DUPLEX) == 0) return FailedOpen(ERROR_INVALID_PARAMETER);
  std::string path = SocketPath(name);
  if (path.empty()) return INVALID_HANDLE_VALUE;
  std::string base = PipeBaseName(name);
  Servers& servers = TheServers();
  std::lock_guard<std::mutex> hold(servers.lock);
  if (!servers.by_name[base].expired()) return FailedOpen(ERROR_PIPE_BUSY);

  // Bound first: only a name that is taken is looked at, and all under the directory's
  // lock, so two processes never both take it.
  DirectoryLock directory(DirectoryOf(path));
  if (DWORD error = directory.Error()) return FailedOpen(error);
  UniqueFd listener;
  DWORD error = ListenOn(path, &listener);
  if (error == ERROR_ALREADY_EXISTS) {
    error = FreeStaleName(path);
    if (error == ERROR_SUCCESS) error = ListenOn(path, &listener);
  }
  if (error != ERROR_SUCCESS) return FailedOpen(error);
  auto pipe = std::make_shared<NamedPipe>(base, path, std::move(listener), UniqueFd());
  servers.by_name[base] = pipe;
  return Register(pipe);
}

BOOL ConnectNamedPipe(HANDLE handle, LPOVERLAPPED overlapped) {
  auto pipe = PipeOf(handle);
  if (!pipe) return FALSE;
  IoRequest request;
  request.kind = IoRequest::Kind::Connect;
  request.overlapped = overlapped;
  request.thread = std::this_thread::get_id();
  if (!overlapped) return pipe->SubmitAndWait(std::move(request), nullptr) ? TRUE : FALSE;
  DWORD started = pipe->Submit(std::move(request));
  // A client that arrived before the call counts as connected, reported as on the
  // platform (the event is set as well).
  SetLastError(started == ERROR_SUCCESS ? ERROR_PIPE_CONNECTED : started);
  return FALSE;
}

BOOL DisconnectNamedPipe(HANDLE handle) {
  auto pipe = PipeOf(handle);
  if (!pipe) return FALSE;
  DWORD error = pipe->Disconnect();
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL PeekNamedPipe(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available, LPDWORD left) {
  auto pipe = PipeOf(handle);
  if (!pipe) return FALSE;
  DWORD error = pipe->Peek(buffer, size, read, available, left);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}
