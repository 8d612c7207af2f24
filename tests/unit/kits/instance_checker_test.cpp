// Two instances of a program meet through the checker: objects in one process, and a
// second process started from this test program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_pipe.h"
#include "platform/kits/instance_checker.h"
#include "platform/types/winerror.h"
#include "platform/user/winuser.h"
#include "tests/support/kernel/kernel_test_support.h"

// The child processes below get a copy of this environment.
extern char** environ;

namespace {

// The window that the first instance registers; requests must hand back this same value.
const HWND kMainWindow = reinterpret_cast<HWND>(0x4242);

// One handler call as recorded: kind is "activate" or "close", and only the fields of that kind
// are filled.
struct Request {
  std::string kind;
  HWND window = nullptr;
  std::string command_line;
  WPARAM data = 0;
  int exit_code = 0;
};

class InstanceCheckerTest : public ::testing::Test {
 protected:
  // Each test gets its own directory for channels through TAVELON_PIPE_DIR, so the names used here
  // meet only the checkers of the same test.
  void SetUp() override {
    char pattern[] = "/tmp/tavelon-kits-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_base = pattern;
    setenv("TAVELON_PIPE_DIR", (m_base + "/pipes").c_str(), 1);
  }
  // The test overrides of the peer uid and the clock are reset, so a failed test cannot pass them
  // on to the next one.
  void TearDown() override {
    platform::kernel::SetPipePeerUidForTesting(std::nullopt);
    platform::clock::ResetTestMode();
    unsetenv("TAVELON_PIPE_DIR");
    std::filesystem::remove_all(m_base);
  }

  // A first instance whose handlers record what it is asked.
  void Record(CInstanceChecker& first) {
    first.SetActivateHandler([this](HWND w, const std::string& line, WPARAM data) {
      m_requests.push_back({"activate", w, line, data, 0});
    });
    first.SetCloseHandler([this](HWND w, int code) { m_requests.push_back({"close", w, "", 0, code}); });
  }

  // The socket of an instance name's channel.
  sockaddr_un AddressOf(const std::string& name) const {
    // The path is built as the checker's channel is laid out under the pipe directory. The zeroed
    // address and the length minus one keep sun_path terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = m_base + "/pipes/CInstanceChecker_MMF_" + name;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }

  // A client that skips every check of ours and sends raw bytes (empty: none).
  int RawClient(const std::string& name, const std::string& bytes) {
    // SOCK_SEQPACKET keeps each send as one message. The caller owns the returned descriptor and
    // keeps the connection open until it closes it.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address = AddressOf(name);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!bytes.empty()) {
      // MSG_NOSIGNAL turns a server that has already gone into an error instead of SIGPIPE.
      EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    return fd;
  }

  std::string m_base;
  std::vector<Request> m_requests;
};

TEST_F(InstanceCheckerTest, AloneNothingAnswers) {
  CInstanceChecker second("Alone");
  // The name keeps the Windows pipe form, though the channel itself is the socket built by
  // AddressOf.
  EXPECT_EQ(second.ChannelName(), "\\\\.\\pipe\\CInstanceChecker_MMF_Alone");
  EXPECT_FALSE(second.IsOtherInstanceRunning());
  // A checker that finds no other instance takes the channel itself, which is why a later checker
  // of the same name finds it running.
  EXPECT_TRUE(second.HoldsChannel()) << "finding none took the channel";
  EXPECT_FALSE(second.ActivateOtherInstance()) << "there is no other instance to ask";
  EXPECT_FALSE(second.QuitOtherInstance(0));
  EXPECT_TRUE(CInstanceChecker("Alone").IsOtherInstanceRunning());
}

TEST_F(InstanceCheckerTest, RequestsWaitUntilTheFirstInstanceRegisters) {
  CInstanceChecker first("Early");
  Record(first);
  ASSERT_FALSE(first.IsOtherInstanceRunning());
  // The request is accepted before the first instance has a window, and it is held until that
  // instance registers.
  ASSERT_TRUE(CInstanceChecker("Early").ActivateOtherInstance("/deals/a.bri", 0));
  // ServeRequests returns how many requests reached a handler.
  EXPECT_EQ(first.ServeRequests(), 0) << "no window to bring forward yet";
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  EXPECT_EQ(first.ServeRequests(), 1);
  ASSERT_EQ(m_requests.size(), 1u);
  EXPECT_EQ(m_requests[0].window, kMainWindow);
  EXPECT_EQ(m_requests[0].command_line, "/deals/a.bri");
}

// Many starts at once while the first instance is still starting: each asks it to come
// forward (after a probe of its own), and the last start asks it to close. None of it is
// lost, however many came before it.
TEST_F(InstanceCheckerTest, RequestsOfManyStartsWaitForAFirstInstanceStillStarting) {
  constexpr int kStarts = 12;
  CInstanceChecker first("Crowd");
  Record(first);
  ASSERT_FALSE(first.IsOtherInstanceRunning());
  for (int i = 0; i < kStarts; ++i) {
    CInstanceChecker other("Crowd");
    // Each start probes first, as a real start does, and then sends its request; neither may be
    // refused while the first instance is still starting.
    ASSERT_TRUE(other.IsOtherInstanceRunning()) << i;
    ASSERT_TRUE(other.ActivateOtherInstance(nullptr, i)) << i;
  }
  ASSERT_TRUE(CInstanceChecker("Crowd").QuitOtherInstance(4));
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  int handled = 0;
  // A call may serve only part of the queue, so serving repeats until all 13 requests are handled.
  // The limit of ten calls makes a lost request fail the test instead of hanging it.
  for (int serve = 0; serve < 10 && handled < kStarts + 1; ++serve) handled += first.ServeRequests();
  EXPECT_EQ(handled, kStarts + 1);
  ASSERT_FALSE(m_requests.empty());
  // Requests are handled in the order they were sent, so the quit comes last.
  EXPECT_EQ(m_requests.back().kind, "close");
}

TEST_F(InstanceCheckerTest, SecondInstanceActivatesOrClosesTheFirst) {
  CInstanceChecker first("Tavelon");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  // After registering, its own channel does not count as another instance.
  EXPECT_FALSE(first.IsOtherInstanceRunning()) << "the first instance does not find itself";

  CInstanceChecker second("Tavelon");
  EXPECT_TRUE(second.IsOtherInstanceRunning());
  EXPECT_TRUE(second.ActivateOtherInstance());
  EXPECT_TRUE(second.ActivateOtherInstance("-x \"a b\"\nmore", 7));
  EXPECT_TRUE(second.QuitOtherInstance(3));
  // Sending only queues the requests; nothing reaches the handlers until the first instance calls
  // ServeRequests.
  EXPECT_TRUE(m_requests.empty()) << "requests wait for the first instance's turn";
  EXPECT_EQ(first.ServeRequests(), 3) << "the probe of IsOtherInstanceRunning is no request";

  ASSERT_EQ(m_requests.size(), 3u);
  EXPECT_EQ(m_requests[0].kind, "activate");
  EXPECT_EQ(m_requests[0].window, kMainWindow);
  // Without arguments, an activation carries an empty command line and data 0.
  EXPECT_EQ(m_requests[0].command_line, "");
  EXPECT_EQ(m_requests[0].data, 0u);
  EXPECT_EQ(m_requests[1].command_line, "-x \"a b\"\nmore");
  EXPECT_EQ(m_requests[1].data, 7u);
  EXPECT_EQ(m_requests[2].kind, "close");
  EXPECT_EQ(m_requests[2].exit_code, 3);
  // The queue is empty once served.
  EXPECT_EQ(first.ServeRequests(), 0);
}

TEST_F(InstanceCheckerTest, OnlyOneFirstInstanceAndTheNameIsFreedAfterIt) {
  auto first = std::make_unique<CInstanceChecker>("Once");
  ASSERT_TRUE(first->RegisterFirstInstance(kMainWindow));
  // A second registration by the holder succeeds, here with a null window.
  EXPECT_TRUE(first->RegisterFirstInstance(HWND{})) << "registering again only changes the window";

  CInstanceChecker second("Once");
  EXPECT_FALSE(second.RegisterFirstInstance(kMainWindow));
  // The refusal is reported through the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // Destroying the first checker frees the name: the probe then finds nobody, and registering
  // succeeds.
  first.reset();
  EXPECT_FALSE(second.IsOtherInstanceRunning());
  EXPECT_TRUE(second.RegisterFirstInstance(kMainWindow)) << "the name is free again";
}

TEST_F(InstanceCheckerTest, SocketLeftByADeadInstanceIsReplaced) {
  // The stale socket must be made in the same directory the checker uses.
  ASSERT_NE(platform::kernel::PipeDirectory(), "");
  // A socket bound and then closed leaves its file behind with nobody listening, as a crashed
  // instance would.
  int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address = AddressOf("Stale");
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);  // the socket file stays, nobody listens

  CInstanceChecker first("Stale");
  Record(first);
  EXPECT_FALSE(first.IsOtherInstanceRunning());
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  EXPECT_TRUE(CInstanceChecker("Stale").QuitOtherInstance(1));
  EXPECT_EQ(first.ServeRequests(), 1);
}

TEST_F(InstanceCheckerTest, ForeignPeersAreRefusedBothWays) {
  CInstanceChecker first("Guarded");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  // A fixed uid different from ours makes every peer look foreign in both directions.
  platform::kernel::SetPipePeerUidForTesting(getuid() + 4242);  // every peer looks foreign now

  // As a client: the first instance runs as another user, so it is not ours to ask.
  CInstanceChecker second("Guarded");
  EXPECT_FALSE(second.QuitOtherInstance(0));
  // As the server: a client of another user is turned away unread.
  int stranger = RawClient("Guarded", "CLOSE 0");
  EXPECT_EQ(first.ServeRequests(), 0);
  close(stranger);
  EXPECT_TRUE(m_requests.empty());

  // With the override removed, the same checker succeeds, so the refusals did not break the
  // channel.
  platform::kernel::SetPipePeerUidForTesting(std::nullopt);
  EXPECT_TRUE(second.QuitOtherInstance(0));
  EXPECT_EQ(first.ServeRequests(), 1);
}

TEST_F(InstanceCheckerTest, MalformedRequestsAreDroppedAndTheChannelStaysOpen) {
  CInstanceChecker first("Strict");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  // Each is close to a request but wrong: an unknown verb, a missing, extra, non-numeric, negative
  // or overflowing number, a missing or broken line part, a lowercase verb, or an oversized
  // message.
  const std::string bad[] = {
      "HELLO", "CLOSE", "CLOSE ", "CLOSE abc", "CLOSE 1 2", "CLOSE 99999999999", "ACTIVATE 1", "ACTIVATE x\nline",
      "ACTIVATE -1\n", "close 1", std::string(5000, 'A'),
  };
  // Every client stays connected until the end, so each malformed request is dropped while its
  // sender still holds the connection.
  std::vector<int> clients;
  for (const std::string& request : bad) {
    clients.push_back(RawClient("Strict", request));
    EXPECT_EQ(first.ServeRequests(), 0) << request.substr(0, 20);
  }
  for (int fd : clients) close(fd);
  EXPECT_TRUE(m_requests.empty());

  // A well-formed request afterwards is still served.
  EXPECT_TRUE(CInstanceChecker("Strict").ActivateOtherInstance("ok", 1));
  EXPECT_EQ(first.ServeRequests(), 1);
  ASSERT_EQ(m_requests.size(), 1u);
  EXPECT_EQ(m_requests[0].command_line, "ok");
}

TEST_F(InstanceCheckerTest, SilentClientDoesNotHoldTheChannel) {
  CInstanceChecker first("Patient");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  // The silent client connects before the real request and sends nothing, so the server must give
  // up on it to reach the request queued behind it.
  int silent = RawClient("Patient", "");
  EXPECT_TRUE(CInstanceChecker("Patient").QuitOtherInstance(2));
  int handled = 0;
  // The wait is bounded by 50 calls, so a server stuck on the silent client fails the test instead
  // of hanging it.
  for (int poll = 0; poll < 50 && handled == 0; ++poll) handled = first.ServeRequests();
  EXPECT_EQ(handled, 1) << "served once the silent client was given up";
  close(silent);
}

TEST_F(InstanceCheckerTest, RequestsAreServedFromTheMessageLoop) {
  CInstanceChecker first("Looped");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));
  ASSERT_TRUE(CInstanceChecker("Looped").ActivateOtherInstance());
  // With the test clock at rate 0 and moved on by 1000, the checker's timer comes due without any
  // real waiting.
  platform::clock::SetRate(0.0);
  platform::clock::Advance(1000);
  MSG msg;
  // Only dispatching queued messages runs the timer; no ServeRequests call is made here.
  for (int i = 0; i < 10 && m_requests.empty(); ++i)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_EQ(m_requests.size(), 1u) << "the checker's thread timer served it";
  EXPECT_EQ(m_requests[0].kind, "activate");
}

// The descriptors of an instance started by the race test below: it waits for the start
// signal (end of file), writes its verdict and holds on until told to end (end of file).
constexpr int kRaceGoFd = 3;
constexpr int kRaceVerdictFd = 4;
constexpr int kRaceHoldFd = 5;

// Run by the test below as one of the instances started at the same moment.
TEST(InstanceCheckerChild, StartsAtTheSignal) {
  // Without the variable set by the parent, this test skips, so an ordinary run of the suite does
  // nothing here.
  const char* name = getenv("KITS_RACE_INSTANCE");
  if (!name) GTEST_SKIP() << "only run as the child of another test";
  char byte = 0;
  // read returns 0 only when the parent closes its end of the pipe, which releases every child at
  // once.
  ASSERT_EQ(read(kRaceGoFd, &byte, 1), 0);
  CInstanceChecker instance(name);
  // As the program starts: the check, then its main window registers when it is first.
  const bool first = !instance.IsOtherInstanceRunning();
  if (first) {
    EXPECT_TRUE(instance.RegisterFirstInstance(kMainWindow));
  }
  char verdict = first ? 'F' : 'S';
  ASSERT_EQ(write(kRaceVerdictFd, &verdict, 1), 1);
  // The instance stays alive until the parent releases it, so no first instance can end and free
  // the name while the others are still deciding.
  EXPECT_EQ(read(kRaceHoldFd, &byte, 1), 0);
}

TEST_F(InstanceCheckerTest, OfInstancesStartedAtOnceExactlyOneIsTheFirst) {
  constexpr int kInstances = 8;
  constexpr int kRounds = 10;
  // The children rerun this same test program, filtered to the child test.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=InstanceCheckerChild.StartsAtTheSignal";
  // The pipe directory of this test goes first, and any inherited value of it is left out so there
  // is only one.
  std::vector<std::string> env = {"KITS_RACE_INSTANCE=Race", "TAVELON_PIPE_DIR=" + m_base + "/pipes"};
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("TAVELON_PIPE_DIR=")) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};

  for (int round = 0; round < kRounds; ++round) {
    int go[2], verdicts[2], hold[2];
    // With O_CLOEXEC, only the copies moved onto descriptors 3 to 5 survive in the children,
    // because dup2 clears the flag on the copy. No child holds an end that would stop the parent
    // from seeing end of file.
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(verdicts, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], kRaceGoFd);
    posix_spawn_file_actions_adddup2(&actions, verdicts[1], kRaceVerdictFd);
    posix_spawn_file_actions_adddup2(&actions, hold[0], kRaceHoldFd);
    // Children write to /dev/null, so their test output does not mix with this test's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
      pid_t child = 0;
      // A failed spawn is left out here and caught by the size check after every child has been
      // waited for.
      if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        children.push_back(child);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the children's ends. Otherwise, reads from the verdict pipe
    // would never reach end of file, and the children would never see it on the go and hold pipes.
    close(go[0]);
    close(verdicts[1]);
    close(hold[0]);
    close(go[1]);  // all start now

    int firsts = 0;
    int answers = 0;
    char verdict = 0;
    // Reading stops at end of file if a child dies before answering, and the answer count below
    // then fails.
    while (answers < kInstances && read(verdicts[0], &verdict, 1) == 1) {
      ++answers;
      firsts += verdict == 'F';
    }
    close(verdicts[0]);
    close(hold[1]);  // every instance has decided: all may end
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    // The size is checked only after waiting, so every spawned child is reaped even when a spawn
    // failed.
    ASSERT_EQ(children.size(), static_cast<size_t>(kInstances));
    ASSERT_EQ(answers, kInstances) << "round " << round;
    EXPECT_EQ(firsts, 1) << "round " << round;
  }
}

// Run by the test below as the second instance's process.
TEST(InstanceCheckerChild, SendsTheRequestGiven) {
  const char* name = getenv("KITS_CHILD_INSTANCE");
  if (!name) GTEST_SKIP() << "only run as the child of another test";
  // The first instance lives in the parent process, so this request crosses processes.
  CInstanceChecker second(name);
  ASSERT_TRUE(second.IsOtherInstanceRunning());
  ASSERT_TRUE(second.QuitOtherInstance(5));
}

TEST_F(InstanceCheckerTest, SecondProcessClosesTheFirst) {
  CInstanceChecker first("Process");
  Record(first);
  ASSERT_TRUE(first.RegisterFirstInstance(kMainWindow));

  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=InstanceCheckerChild.SendsTheRequestGiven";
  std::vector<std::string> env = {"KITS_CHILD_INSTANCE=Process", "TAVELON_PIPE_DIR=" + m_base + "/pipes"};
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("TAVELON_PIPE_DIR=")) env.push_back(*e);
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // The parent waits for the child to exit before serving, so the request must be kept after its
  // sender has ended.
  int spawned = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(first.ServeRequests(), 1);
  ASSERT_EQ(m_requests.size(), 1u);
  EXPECT_EQ(m_requests[0].kind, "close");
  EXPECT_EQ(m_requests[0].exit_code, 5);
}

}  // namespace
