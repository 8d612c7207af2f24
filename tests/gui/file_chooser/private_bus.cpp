/*
 * Starts a dbus-daemon as a child process, configured by a file written into a scratch folder, and
 * takes as the bus address the first line the daemon prints. The destructor stops the daemon with
 * SIGTERM and reaps it. If any step fails before that line is read, the address stays empty.
 */
#include "private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "support/find_program.h"

namespace file_chooser_test {
namespace {

// A session bus on a unix socket in the given folder, with peer-credential authentication and a
// policy that lets any connection own any name and send anywhere; it names no service directories.
std::string Config(const std::string& folder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" + folder + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

PrivateBus::PrivateBus() {
  std::string daemon = test_support::FindProgram("dbus-daemon");
  if (m_dir.Path().empty() || daemon.empty()) return;
  std::string config = m_dir / "bus.conf";
  test_support::ScratchDir::Write(config, Config(m_dir.Path()));
  std::string config_arg = "--config-file=" + config;
  std::vector<char*> argv{daemon.data(), config_arg.data(), const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"),
                          const_cast<char*>("--print-address"), nullptr};
  // O_CLOEXEC keeps both pipe ends out of the daemon's exec, while the dup2 copy on its stdout
  // survives, since dup2 clears that flag.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Taken before the fork so the child can tell whether its parent already died before prctl was
  // in place.
  pid_t parent = getpid();
  m_pid = fork();
  if (m_pid == 0) {
    // The daemon ends with the test, also when the test is killed, and holds none of the
    // test's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent had already exited, the death signal would never come, so the child gives up.
    if (getppid() != parent) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Without closing the parent's write end, the read below would never see end of file if the
  // daemon died before printing, and it would block forever.
  close(out[1]);
  if (null >= 0) close(null);
  // The daemon prints its address once it listens.
  char c;
  while (m_pid > 0 && read(out[0], &c, 1) == 1 && c != '\n') m_address += c;
  close(out[0]);
}

PrivateBus::~PrivateBus() {
  // m_pid stays -1 when the constructor returned early or fork failed.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
}

}  // namespace file_chooser_test
