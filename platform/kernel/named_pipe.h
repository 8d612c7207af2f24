// Named pipes "\\.\pipe\NAME" as AF_UNIX SOCK_SEQPACKET sockets named NAME in a private
// per-user directory: TAVELON_PIPE_DIR if set, else $XDG_RUNTIME_DIR/tavelon-pipes, else
// /tmp/tavelon-<uid>/pipes. The directory (and /tmp/tavelon-<uid> in the last case) is
// created with mode 0700 and refused when it is a symbolic link or no directory, belongs to
// another user or is open to group or others; every peer's uid is checked (SO_PEERCRED) and
// a foreign peer is turned away. One socket message is one pipe message, so message
// boundaries hold. One server instance per name, across processes as well.
#pragma once

#include <string>

#include "platform/kernel/overlapped.h"
#include "platform/kernel/security_attributes.h"

#define PIPE_ACCESS_INBOUND 0x1u
#define PIPE_ACCESS_OUTBOUND 0x2u
#define PIPE_ACCESS_DUPLEX 0x3u
#define PIPE_TYPE_BYTE 0x0u
#define PIPE_TYPE_MESSAGE 0x4u
#define PIPE_READMODE_BYTE 0x0u
#define PIPE_READMODE_MESSAGE 0x2u
#define PIPE_WAIT 0x0u
#define PIPE_NOWAIT 0x1u
#define PIPE_UNLIMITED_INSTANCES 255u
#define NMPWAIT_USE_DEFAULT_WAIT 0u

namespace platform::kernel {

// What became of the pipe directory: its path, or when it cannot be used safely, the
// folder that was refused (the directory itself or the /tmp folder above it), the error
// (ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND ...) and why, in words for a log entry.
struct PipeDirectoryCheck {
  std::string path;
  DWORD error = 0;
  std::string reason;
};
// Creates the directory when missing and checks it.
PipeDirectoryCheck CheckPipeDirectory();
// The pipe directory, created when missing; empty with the last error set when it cannot
// be used safely.
std::string PipeDirectory();

}  // namespace platform::kernel

// bind + listen on the pipe's socket (mode 0600) in one step under a lock of the directory
// shared by all processes: when the name is taken, the socket there is replaced only when a
// connect to it is refused (a server that died left it); a live server's socket is never
// touched, and anything but a socket is refused with ERROR_ACCESS_DENIED. ERROR_INVALID_NAME
// for a name outside "\\.\pipe\", ERROR_PIPE_BUSY while this or another process of ours
// serves the name. Sizes and the default time-out are accepted and ignored.
HANDLE CreateNamedPipeA(LPCSTR name, DWORD open_mode, DWORD pipe_mode, DWORD max_instances, DWORD out_size,
                        DWORD in_size, DWORD default_timeout, LPSECURITY_ATTRIBUTES attributes);
// accept4 of a client with our uid. With an OVERLAPPED: FALSE with ERROR_IO_PENDING (its
// event is set when a client arrives) or ERROR_PIPE_CONNECTED when one is connected
// already; without one it blocks until a client arrives.
BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
// Drops the client (its pending transfers fail with ERROR_PIPE_NOT_CONNECTED); the pipe
// waits for a new ConnectNamedPipe.
BOOL DisconnectNamedPipe(HANDLE pipe);
// recv(MSG_PEEK) of the next message. Succeeds only while a client is connected (one that
// is waiting is accepted here); ERROR_PIPE_LISTENING without a client, ERROR_BROKEN_PIPE
// once it left, ERROR_PIPE_NOT_CONNECTED after DisconnectNamedPipe. A zero-length message
// cannot be told from the peer leaving, so peers never send one.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available, LPDWORD left_this_message);
