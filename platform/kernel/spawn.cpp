/*
 * Starts a program with posix_spawn once a SpawnSetup has recorded the child's descriptors and
 * signal state. Its file actions put /dev/null on the standard three when detached and close
 * everything from 3 up. Its attributes clear the signal mask and reset every signal to its default
 * handling. The string overload builds a null-ended char* array and calls the pointer overload.
 */
#include "platform/kernel/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>

extern char** environ;

namespace platform::kernel {
namespace {

// The spawn settings: the standard descriptors asked for, nothing else open, default
// signal handling.
class SpawnSetup {
 public:
  explicit SpawnSetup(SpawnStdio stdio) {
    m_error = ::posix_spawn_file_actions_init(&m_actions);
    if (m_error == 0) m_error = ::posix_spawnattr_init(&m_attributes);
    // m_ready is set only once both inits have succeeded, and the destructor checks it.
    if (m_error != 0) return;
    m_ready = true;
    if (stdio == SpawnStdio::Detached) {
      Add(::posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0));
      Add(::posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0));
      Add(::posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0));
    }
    // Whatever a library opened without close-on-exec stays with this process.
    Add(::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3));
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    Add(::posix_spawnattr_setsigmask(&m_attributes, &none));
    Add(::posix_spawnattr_setsigdefault(&m_attributes, &all));
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A new session detaches the child from this process's controlling terminal.
    if (stdio == SpawnStdio::Detached) flags |= POSIX_SPAWN_SETSID;
    Add(::posix_spawnattr_setflags(&m_attributes, flags));
  }
  ~SpawnSetup() {
    if (!m_ready) return;
    ::posix_spawnattr_destroy(&m_attributes);
    ::posix_spawn_file_actions_destroy(&m_actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0, or the first error of setting it up.
  int Error() const { return m_error; }
  const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
  const posix_spawnattr_t* Attributes() const { return &m_attributes; }

 private:
  void Add(int result) {
    // Keeps the first failure: later calls still run, but their results no longer replace it.
    if (m_error == 0) m_error = result;
  }

  posix_spawn_file_actions_t m_actions;
  posix_spawnattr_t m_attributes;
  bool m_ready = false;
  int m_error = 0;
};

}  // namespace

int SpawnProgram(const char* path, char* const argv[], SpawnStdio stdio, pid_t* child) {
  if (!path || !*path || !argv || !argv[0] || !child) return EINVAL;
  SpawnSetup setup(stdio);
  if (setup.Error() != 0) return setup.Error();
  // posix_spawn (not posix_spawnp): no search of PATH and no fall-back to a shell.
  return ::posix_spawn(child, path, setup.Actions(), setup.Attributes(), argv, environ);
}

int SpawnProgram(const std::string& path, const std::vector<std::string>& argv, SpawnStdio stdio, pid_t* child) {
  // The copy gives writable strings, since posix_spawn takes char* const[], and it lives until the
  // call returns.
  std::vector<std::string> words = argv;
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  return SpawnProgram(path.c_str(), arguments.data(), stdio, child);
}

}  // namespace platform::kernel
