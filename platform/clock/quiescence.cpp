#include "platform/clock/quiescence.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::clock {
namespace {

struct ThreadReading {
  pid_t tid;
  unsigned long long switches;  // voluntary + involuntary: grows whenever the thread ran
};

// The state letter and switch counts of /proc/self/task/<tid>/status. False when the
// thread is gone or not asleep; a thread gone meanwhile is left out.
enum class Seen { Asleep, Busy, Gone };

Seen ReadThread(pid_t tid, unsigned long long* switches) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/status", static_cast<int>(tid));
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Seen::Gone;
  char text[4096];
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return Seen::Gone;
  text[n] = '\0';
  const char* state = std::strstr(text, "\nState:");
  if (!state) return Seen::Busy;
  state += 7;
  while (*state == ' ' || *state == '\t') ++state;
  // S: interruptible sleep (futex, poll, epoll, read, nanosleep); T and t: stopped by a
  // signal or a debugger. Anything else (running, runnable, disk wait) may still act.
  if (*state != 'S' && *state != 'T' && *state != 't') return *state == 'Z' || *state == 'X' ? Seen::Gone : Seen::Busy;
  unsigned long long total = 0;
  for (const char* key : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
    const char* at = std::strstr(text, key);
    if (!at) return Seen::Busy;
    total += std::strtoull(at + std::strlen(key), nullptr, 10);
  }
  *switches = total;
  return Seen::Asleep;
}

// Every other thread asleep, with its switch count; false as soon as one is not.
bool ReadAll(pid_t except, std::vector<ThreadReading>* out) {
  out->clear();
  DIR* dir = ::opendir("/proc/self/task");
  if (!dir) return false;
  bool quiet = true;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    auto tid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (tid == except) continue;
    unsigned long long switches = 0;
    Seen seen = ReadThread(tid, &switches);
    if (seen == Seen::Gone) continue;
    if (seen == Seen::Busy) {
      quiet = false;
      break;
    }
    out->push_back({tid, switches});
  }
  ::closedir(dir);
  std::sort(out->begin(), out->end(), [](const ThreadReading& a, const ThreadReading& b) { return a.tid < b.tid; });
  return quiet;
}

}  // namespace

bool OtherThreadsQuiescent(pid_t except) {
  // One reading is not a snapshot: a thread read as asleep may be woken by one read later
  // that then goes back to sleep. A second reading with equal switch counts rules that out,
  // since whichever thread did the waking ran between its two readings.
  std::vector<ThreadReading> first, second;
  if (!ReadAll(except, &first) || !ReadAll(except, &second)) return false;
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i)
    if (first[i].tid != second[i].tid || first[i].switches != second[i].switches) return false;
  return true;
}

}  // namespace platform::clock
