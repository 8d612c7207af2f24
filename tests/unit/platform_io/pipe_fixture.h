// A private pipe directory per test and a raw-socket client that plays the other end of a
// pipe, the way the simulated machine does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/named_pipe.h"
#include "platform/kernel/sync.h"
#include "tests/support/kernel/kernel_test_support.h"

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavelon-pipe-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_base = pattern;
    m_dir = m_base + "/pipes";
    setenv("TAVELON_PIPE_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    platform::kernel::SetPipePeerUidForTesting(std::nullopt);
    platform::clock::ResetTestMode();
    unsetenv("TAVELON_PIPE_DIR");
    std::filesystem::remove_all(m_base);
  }

  HANDLE CreateServer(const char* name = "\\\\.\\pipe\\tppipe00") {
    return CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096,
                            4096, 100, nullptr);
  }

  // A client socket connected to the pipe's socket, or -1.
  int Connect(const std::string& name = "tppipe00") {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = m_dir + "/" + name;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  static void SendMessage(int fd, size_t length, unsigned char fill) {
    std::vector<unsigned char> message(length, fill);
    ASSERT_EQ(send(fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(length));
  }

  std::string m_base;
  std::string m_dir;
};

// A server end with a raw-socket client connected, on the frozen clock: a wait's time-out
// passes only once nothing else can happen.
class ConnectedPipeTest : public PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    platform::clock::SetRate(0.0);
    Reconnect();
  }
  void TearDown() override {
    if (m_client >= 0) close(m_client);
    CloseHandle(m_pipe);
    SleepEx(0, TRUE);  // leave no routine of this test queued for the next
    PipeTest::TearDown();
  }

  // A fresh pipe with a connected client.
  void Reconnect() {
    if (m_client >= 0) close(m_client);
    CloseHandle(m_pipe);
    m_pipe = CreateServer();
    ASSERT_NE(m_pipe, INVALID_HANDLE_VALUE);
    m_client = Connect();
    ASSERT_GE(m_client, 0);
    ASSERT_TRUE(PeekNamedPipe(m_pipe, nullptr, 0, nullptr, nullptr, nullptr));
  }

  HANDLE m_pipe = INVALID_HANDLE_VALUE;
  int m_client = -1;
};

// Completion routines record what they saw here.
struct Completion {
  DWORD error = 0xFFFFFFFF;
  DWORD bytes = 0;
  int calls = 0;
};
inline Completion g_completion;
inline void RecordCompletion(DWORD error, DWORD bytes, LPOVERLAPPED) {
  g_completion.error = error;
  g_completion.bytes = bytes;
  ++g_completion.calls;
}
