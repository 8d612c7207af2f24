// Named pipes over SOCK_SEQPACKET sockets: the private directory, message boundaries, the
// life of a connection, and the peer check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include "pipe_fixture.h"
#include "platform/kernel/overlapped.h"
#include "tests/support/kernel/kernel_test_support.h"

namespace {

TEST_F(PipeTest, DirectoryIsCreatedPrivateAndRefusedWhenOthersCanEnter) {
  HANDLE pipe = CreateServer();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct stat st {};
  ASSERT_EQ(stat(m_dir.c_str(), &st), 0);
  // Only the owner may enter the folder; all group and other bits are clear.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((m_dir + "/tppipe00").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The socket itself is readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CloseHandle(pipe);
  EXPECT_NE(stat((m_dir + "/tppipe00").c_str(), &st), 0) << "the socket goes with the pipe";

  // Opening the folder to group and others makes later server creation fail, rather than reuse the
  // folder.
  chmod(m_dir.c_str(), 0755);
  EXPECT_EQ(CreateServer(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(PipeTest, OnlyASocketIsEverReplaced) {
  ASSERT_EQ(mkdir(m_dir.c_str(), 0700), 0);
  std::ofstream(m_dir + "/tppipe00") << "keep me";
  // A regular file at the socket's path is not taken over: creation fails and the file keeps its
  // text.
  EXPECT_EQ(CreateServer(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  std::ifstream kept(m_dir + "/tppipe00");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");

  // A socket left by an earlier run is stale and replaced; a live one of ours is busy.
  HANDLE first = CreateServer("\\\\.\\pipe\\tppipe01");
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // While the first server is open its socket is live, so a second server of that name is busy.
  EXPECT_EQ(CreateServer("\\\\.\\pipe\\tppipe01"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
  CloseHandle(first);
  // Once the first handle is closed, the same name can be created again.
  HANDLE second = CreateServer("\\\\.\\pipe\\tppipe01");
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(second);
}

TEST_F(PipeTest, ALiveServerOfAnotherProcessKeepsItsName) {
  // Another process's server, as far as the pipe layer of this one can tell.
  ASSERT_NE(platform::kernel::PipeDirectory(), "");
  const std::string path = m_dir + "/tppipe00";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most size-1 bytes leaves the zeroed last byte, so sun_path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // Non-blocking, so accept4 below returns at once instead of hanging the test if no connection is
  // queued.
  int live = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(live, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(live, 8), 0);
  // The inode is recorded so that a replaced socket file shows up as a changed st_ino.
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  struct Case {
    std::optional<DWORD> peer_uid;
    DWORD error;
  };
  // With no uid override, the live peer counts as this user's own and the name is busy. With a uid
  // 4242 above ours it is foreign and access is denied. In both cases the socket must stay in
  // place.
  for (const Case& c : {Case{std::nullopt, ERROR_PIPE_BUSY}, Case{getuid() + 4242, ERROR_ACCESS_DENIED}}) {
    platform::kernel::SetPipePeerUidForTesting(c.peer_uid);
    EXPECT_EQ(CreateServer(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The override is cleared so that Connect below, and later tests, see the real uid.
  platform::kernel::SetPipePeerUidForTesting(std::nullopt);

  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the live server's socket was replaced";
  int client = Connect();
  ASSERT_GE(client, 0);
  // The client's connection must be queued on the original listener, not on a socket made by
  // CreateServer.
  int accepted = accept4(live, nullptr, nullptr, SOCK_CLOEXEC);
  EXPECT_GE(accepted, 0) << "clients still reach the live server";
  if (accepted >= 0) close(accepted);
  close(client);
  close(live);
}

TEST_F(PipeTest, RefusedDirectorySaysWhichAndWhy) {
  const std::string other = m_base + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;
    // Each case expects ERROR_ACCESS_DENIED unless it names its own error.
    DWORD error = ERROR_ACCESS_DENIED;
  };
  std::vector<Case> cases = {
      {"open to others", [&] { mkdir(m_dir.c_str(), 0700); chmod(m_dir.c_str(), 0755); },
       "open to other users, mode 0755"},
      {"a symbolic link to a private folder",
       [&] {
         // The target folder is private, so only the link itself can be why the folder is refused.
         mkdir(other.c_str(), 0700);
         ASSERT_EQ(symlink(other.c_str(), m_dir.c_str()), 0);
       },
       "a symbolic link"},
      {"a file", [&] { std::ofstream(m_dir) << "x"; }, "not a folder"},
      {"under a missing folder", [&] { setenv("TAVELON_PIPE_DIR", (m_base + "/none/pipes").c_str(), 1); },
       "cannot be created: No such file or directory", ERROR_PATH_NOT_FOUND},
  };
  // Handing the folder to uid 4242 needs root, so this case runs only then.
  if (geteuid() == 0) {
    cases.push_back({"of another user",
                     [&] {
                       mkdir(m_dir.c_str(), 0700);
                       ASSERT_EQ(chown(m_dir.c_str(), 4242, 4242), 0);
                     },
                     "owned by user 4242"});
  }
  for (const Case& c : cases) {
    setenv("TAVELON_PIPE_DIR", m_dir.c_str(), 1);
    // remove_all on a symbolic link removes the link, not its target, so the target is cleared on
    // the next line.
    std::filesystem::remove_all(m_dir);
    std::filesystem::remove_all(other);
    c.make();
    platform::kernel::PipeDirectoryCheck check = platform::kernel::CheckPipeDirectory();
    EXPECT_EQ(check.path, std::getenv("TAVELON_PIPE_DIR")) << c.what;
    EXPECT_EQ(check.error, c.error) << c.what;
    EXPECT_EQ(check.reason, c.reason) << c.what;
    EXPECT_EQ(platform::kernel::PipeDirectory(), "") << c.what;
    EXPECT_EQ(CreateServer(), INVALID_HANDLE_VALUE) << c.what;
  }
  // With the variable restored and the folder gone, the check creates the folder itself and
  // reports success with an empty reason.
  setenv("TAVELON_PIPE_DIR", m_dir.c_str(), 1);
  std::filesystem::remove_all(m_dir);
  platform::kernel::PipeDirectoryCheck made = platform::kernel::CheckPipeDirectory();
  EXPECT_EQ(made.error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(made.path, m_dir);
  EXPECT_EQ(made.reason, "");
}

TEST_F(PipeTest, NamesOutsideThePipeSpaceAreRefused) {
  // Refused names are: an empty name, "..", a slash or backslash inside the name, a missing
  // prefix, and a wrong prefix.
  for (const char* name : {"\\\\.\\pipe\\", "\\\\.\\pipe\\..", "\\\\.\\pipe\\a/b", "\\\\.\\pipe\\a\\b", "tppipe00",
                           "\\\\.\\pipes\\x"}) {
    EXPECT_EQ(CreateServer(name), INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << name;
  }
  // The prefix is matched without regard to case.
  HANDLE mixed_case = CreateServer("\\\\.\\PIPE\\tppipe09");
  EXPECT_NE(mixed_case, INVALID_HANDLE_VALUE);
  CloseHandle(mixed_case);
}

TEST_F(PipeTest, ConnectionLifeAsThePeekSeesIt) {
  HANDLE pipe = CreateServer();
  OVERLAPPED ov{};
  ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // With no client yet, an overlapped connect is left pending, and a peek reports the pipe as
  // still listening.
  EXPECT_FALSE(ConnectNamedPipe(pipe, &ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  EXPECT_FALSE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));

  int client = Connect();
  ASSERT_GE(client, 0);
  // The connect's event is set once Connect reaches the server.
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  // Connecting an already connected pipe reports ERROR_PIPE_CONNECTED rather than pending again.
  EXPECT_FALSE(ConnectNamedPipe(pipe, &ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));

  SendMessage(client, 65, 0x10);
  BYTE peeked[10];
  DWORD read = 0, available = 0, left = 0;
  // A 10-byte peek copies 10 bytes, reports all 65 as available and 55 as left in this message,
  // and consumes nothing.
  ASSERT_TRUE(PeekNamedPipe(pipe, peeked, sizeof peeked, &read, &available, &left));
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(available, 65u);
  EXPECT_EQ(left, 55u);

  // The client leaves: reads fail with a broken pipe (never 0 bytes of success), writes
  // with no data, and the peek fails.
  close(client);
  BYTE buffer[6500];
  DWORD done = 0;
  OVERLAPPED rov{};
  rov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // After the client closes, the message it queued is still delivered first, and the call
  // completes at once despite the OVERLAPPED.
  ASSERT_TRUE(ReadFile(pipe, buffer, sizeof buffer, &done, &rov));  // the queued message
  EXPECT_EQ(done, 65u);
  EXPECT_FALSE(ReadFile(pipe, buffer, sizeof buffer, &done, &rov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_FALSE(WriteFile(pipe, buffer, 65, &done, &rov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  EXPECT_FALSE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));

  // Disconnect, then wait for and take the next client.
  ASSERT_TRUE(DisconnectNamedPipe(pipe));
  // After the disconnect the pipe reads as not connected rather than broken.
  EXPECT_FALSE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_NOT_CONNECTED));
  // The event was made manual-reset and is still set from the first connection. Without this
  // reset, the zero wait at 768 would pass without a new client.
  ResetEvent(ov.hEvent);
  EXPECT_FALSE(ConnectNamedPipe(pipe, &ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  int again = Connect();
  // The peek succeeds once the waiting client is taken, and by then the connect's event is already
  // set.
  EXPECT_TRUE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
  close(again);
  CloseHandle(rov.hEvent);
  CloseHandle(ov.hEvent);
  CloseHandle(pipe);
}

TEST_F(PipeTest, EachReadReturnsOneMessage) {
  HANDLE pipe = CreateServer();
  int client = Connect();
  ASSERT_TRUE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  SendMessage(client, 65, 1);
  SendMessage(client, 65, 2);
  // The third message is 100 bytes, longer than the 65-byte buffer used below.
  SendMessage(client, 100, 3);
  BYTE buffer[6500];
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(pipe, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 65u);
  EXPECT_EQ(buffer[0], 1);
  ASSERT_TRUE(ReadFile(pipe, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 65u);
  EXPECT_EQ(buffer[0], 2);
  // A message longer than the buffer: the part that fits and ERROR_MORE_DATA.
  EXPECT_FALSE(ReadFile(pipe, buffer, 65, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(done, 65u);

  // Writes arrive as one message each.
  BYTE packet[65];
  std::memset(packet, 7, sizeof packet);
  // The 65-byte and 10-byte writes come out as two separate recv results, not one 75-byte stream.
  ASSERT_TRUE(WriteFile(pipe, packet, sizeof packet, &done, nullptr));
  ASSERT_TRUE(WriteFile(pipe, packet, 10, &done, nullptr));
  BYTE received[200];
  EXPECT_EQ(recv(client, received, sizeof received, 0), 65);
  EXPECT_EQ(recv(client, received, sizeof received, 0), 10);
  close(client);
  CloseHandle(pipe);
}

TEST_F(PipeTest, ForeignPeerIsTurnedAway) {
  HANDLE pipe = CreateServer();
  // Every connecting peer now looks foreign to the server's uid check.
  platform::kernel::SetPipePeerUidForTesting(getuid() + 4242);  // we look foreign now
  int stranger = Connect();
  ASSERT_GE(stranger, 0);
  // The stranger is dropped, so the server is still listening rather than connected.
  EXPECT_FALSE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
  BYTE byte;
  EXPECT_EQ(recv(stranger, &byte, 1, 0), 0) << "the stranger's connection is closed";
  close(stranger);

  // With the override cleared, the next client is taken as the server's own.
  platform::kernel::SetPipePeerUidForTesting(std::nullopt);
  int friendly = Connect();
  EXPECT_TRUE(PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr));
  close(friendly);
  CloseHandle(pipe);
}

TEST_F(PipeTest, CreateFileOpensTheClientEnd) {
  HANDLE server = CreateServer();
  // Opening the pipe name with CreateFileA gives the client end of the server created above.
  HANDLE client = CreateFileA("\\\\.\\pipe\\tppipe00", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(PeekNamedPipe(server, nullptr, 0, nullptr, nullptr, nullptr));
  BYTE packet[65] = {0, 0x06, 0x10};
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(client, packet, sizeof packet, &done, nullptr));
  BYTE buffer[6500];
  // The client's 65-byte write arrives at the server as one 65-byte message.
  ASSERT_TRUE(ReadFile(server, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 65u);
  EXPECT_EQ(buffer[1], 0x06);
  CloseHandle(client);
  CloseHandle(server);
  // Once the server is closed the name no longer exists, so the open fails with
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(CreateFileA("\\\\.\\pipe\\tppipe00", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
