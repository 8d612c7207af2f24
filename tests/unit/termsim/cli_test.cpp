// The command-line program: serves a machine a person can reach with
// TAVELON_DEVICE_ROOT, prints one line per command, and cleans up when it is stopped.
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"

namespace termsim {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The program with its standard output and error in pipes.
struct Program {
  // Both pipes are close-on-exec, so the child keeps only the copies placed on its descriptors 1
  // and 2. If a pipe cannot be made, pid stays -1 and nothing is started.
  explicit Program(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // argv[0] is the program path, and the strings in all must live until posix_spawn has copied
    // them.
    std::vector<std::string> all{TERMSIM_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A failed spawn leaves pid at -1, which keeps the destructor from signalling.
    if (posix_spawn(&pid, TERMSIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed just above, so reads see end of file once the program has
    // exited.
    stdout_fd = UniqueFd(out[0]);
    stderr_fd = UniqueFd(err[0]);
  }
  ~Program() {
    // A test that fails before stopping the program still kills and reaps it.
    if (pid > 0) Stop(SIGKILL);
  }

  // Reads standard output until it holds want; false when it ends or a generous real
  // bound passes first (the program starts in real time, however loaded the machine).
  bool OutputHas(const std::string& want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // output keeps everything read so far, so asking for text that has already arrived succeeds at
    // once.
    while (output.find(want) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= until) return false;
      pollfd fd{stdout_fd.Get(), POLLIN, 0};
      // The 50 ms poll keeps the deadline checked while no output comes.
      if (::poll(&fd, 1, 50) <= 0) continue;
      char buffer[512];
      ssize_t n = ::read(stdout_fd.Get(), buffer, sizeof buffer);
      // End of file or a read error means the wanted text can no longer arrive.
      if (n <= 0) return false;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // The read blocks until the program closes standard error, so the tests call this only after the
  // program has exited.
  std::string Errors() {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(stderr_fd.Get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  int Stop(int signal) {
    ::kill(pid, signal);
    return Wait();
  }

  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    // A program ended by a signal gives -1, so Stop returning 0 shows the program caught the
    // signal and exited with status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid = -1;
  UniqueFd stdout_fd;
  UniqueFd stderr_fd;
  std::string output;
};

// Names starting with a dot are not counted, which skips . and .. as well as hidden files. A
// folder that cannot be opened does not count as empty.
bool EmptyFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  int entries = 0;
  while (dirent* e = dir ? ::readdir(dir) : nullptr) entries += e->d_name[0] != '.';
  if (dir) ::closedir(dir);
  return dir && entries == 0;
}

TEST(TermsimProgram, ServesAMachineUntilStopped) {
  // SIGHUP comes when the terminal it runs in is closed.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    test::TempDir root;
    Program program({"--device-root", root.Path(), "--hid", "--serial", "0000BEEF"});
    ASSERT_TRUE(program.OutputHas("termsim: machine 0000BEEF on " + root.Path() + "/dev/hidraw0\n"));
    auto pc = test::PcClient::Open(root.Path() + "/dev/hidraw0", Framing::Hid);
    EXPECT_EQ(pc.Command(1, "SERVICEINFO").Text(), "00 12345,1200,87,0,0,0");
    EXPECT_TRUE(program.OutputHas("\nSERVICEINFO\n"));
    EXPECT_EQ(program.Stop(signal), 0);
    // The device nodes the program created must be gone after each kind of stop.
    EXPECT_TRUE(EmptyFolder(root.Path())) << "signal " << signal;
  }
}

TEST(TermsimProgram, OnThePipeItSaysWhetherAProgramServesIt) {
  test::TempDir dir;
  const std::string pipes = dir.Path() + "/pipes";
  const std::string pipe = pipes + "/tppipe03";
  ::setenv("TAVELON_PIPE_DIR", pipes.c_str(), 1);
  Program program({"--pipe", "tppipe03", "--serial", "0000BEEF"});
  ::unsetenv("TAVELON_PIPE_DIR");
  ASSERT_TRUE(program.OutputHas("termsim: machine 0000BEEF waits for a program to serve " + pipe + "\n"));
  {
    test::PipeServer server(pipes, "tppipe03");
    test::PcClient pc = server.Accept(60000);
    ASSERT_TRUE(pc.Valid());
    EXPECT_TRUE(program.OutputHas("connected to the program's pipe " + pipe + "\n"));
    EXPECT_EQ(pc.Command(1, "SERVICEINFO").Text(), "00 12345,1200,87,0,0,0");
  }
  EXPECT_TRUE(program.OutputHas("no program serves " + pipe + "; waiting for one\n"));
  // When serving the pipe, the program never announces a device node.
  EXPECT_THAT(program.output, Not(HasSubstr("machine 0000BEEF on")));
  EXPECT_EQ(program.Stop(SIGTERM), 0);
}

TEST(TermsimProgram, RefusesBadArguments) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "--device-root DIR is needed"},
      {{"--device-root"}, "--device-root needs a value"},
      {{"--device-root", "/tmp/x", "--bulk", "--pipe", "tppipe00"}, "only one of"},
      {{"--device-root", "/tmp/x", "--fast"}, "unknown argument \"--fast\""},
  };
  for (const auto& [args, message] : cases) {
    Program program(args);
    // Argument errors exit with 2 and print the usage, while a bad serial number below exits with
    // 1.
    EXPECT_EQ(program.Wait(), 2);
    std::string errors = program.Errors();
    EXPECT_THAT(errors, HasSubstr(message));
    EXPECT_THAT(errors, HasSubstr("usage: termsim"));
  }
  test::TempDir root;
  Program bad_serial({"--device-root", root.Path(), "--serial", "XYZ"});
  EXPECT_EQ(bad_serial.Wait(), 1);
  EXPECT_THAT(bad_serial.Errors(), HasSubstr("eight hexadecimal digits"));
}

}  // namespace
}  // namespace termsim
